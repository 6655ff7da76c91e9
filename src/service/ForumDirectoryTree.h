#pragma once

#include "model/Records.h"
#include "service/ServiceResponses.h"
#include "store/StoredForumDirectory.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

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
class ForumDirectoryTree final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ForumDirectoryTree)

public:
    ForumDirectoryTree(StoredForumDirectory tables, const ServiceClient& service, ForumDirectory& lists,
                       QObject* parent = nullptr);

    // True when this call built the tree. Throws DatabaseError; the next call then tries again.
    bool buildOnce();
    // "更新数据": the directory is downloaded off this thread. Its answer is taken on this object's thread: it takes
    // the place of the three tables' rows in one transaction and the tree is rebuilt, then updated(). A failed
    // download or store gives updateFailed(): the tree and the tables stay as they were. A call while a download
    // is under way does nothing.
    void update();
    bool isUpdating() const { return m_download != nullptr; }
    const DirectoryTree& tree() const { return m_tree; }
    // The stored forum a leaf of the tree names.
    std::optional<DirectoryForum> forum(const QString& name);

signals:
    void updated();
    void updateFailed();

private:
    void takeDownload();
    // The tables are emptied even when the download failed, as they were when it ran on the UI thread.
    bool storeDownload(const std::optional<ForumDirectory>& directory);
    // drawtree: the forums come from the table; the lists are emptied once the tree stands.
    void drawtree();

    StoredForumDirectory m_tables;
    const ServiceClient& m_service;
    ForumDirectory& m_lists;
    DirectoryTree m_tree;
    bool m_built = false;
    QFutureWatcher<std::optional<ForumDirectory>>* m_download = nullptr; // while a download is under way
};
