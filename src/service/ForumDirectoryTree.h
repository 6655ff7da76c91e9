#pragma once

#include "model/Records.h"
#include "service/ServiceResponses.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ResultsDatabase;
class ServiceClient;

// The forum directory as a tree: every city, under each city every category, under each of those the forums of
// that city and category.
struct DirectoryTree {
    struct Category {
        QString name;
        QStringList forums;
        bool operator==(const Category&) const = default;
    };
    struct City {
        QString name;
        QList<Category> categories;
        bool operator==(const City&) const = default;
    };
    QList<City> cities;

    bool operator==(const DirectoryTree&) const = default;
};

// The site editor's directory tree. It is built once per run, at the first opening, from the lists of a download
// made in this run or else from the tables; only a new download builds it again.
class ForumDirectoryTree final {
public:
    ForumDirectoryTree(ResultsDatabase& database, ServiceClient& service, ForumDirectory& lists);

    // True when this call built the tree. Throws DatabaseError; the next call then tries again.
    bool buildOnce();
    // "更新数据": the directory is downloaded again in place of the three tables' rows and the tree rebuilt.
    // Throws FetchError or DatabaseError: the tree and the tables then stay as they were.
    void update();
    const DirectoryTree& tree() const { return m_tree; }
    // The stored forum a leaf of the tree names.
    std::optional<DirectoryForum> forum(const QString& name);

private:
    // drawtree: the forums come from the table; the lists are emptied once the tree stands.
    void drawtree();

    ResultsDatabase& m_database;
    ServiceClient& m_service;
    ForumDirectory& m_lists;
    DirectoryTree m_tree;
    bool m_built = false;
};
