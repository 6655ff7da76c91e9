#pragma once

#include "model/Records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ResultsDatabase;

// The forum directory tables city, cityleibie and citybase. On the store's connection, on the UI thread; every
// method throws DatabaseError when a statement fails.
class StoredForumDirectory final {
public:
    explicit StoredForumDirectory(ResultsDatabase& database);

    void insertCity(const QString& city);
    void insertForumCategory(const QString& category);
    void insertDirectoryForum(const DirectoryForum& forum);
    // The site editor's reads of the directory, each value trimmed, and its "更新数据" emptying all three tables.
    QStringList cities();
    QStringList forumCategories();
    QStringList directoryForumNames(const QString& city, const QString& category);
    std::optional<DirectoryForum> findDirectoryForum(const QString& name);
    void clearForumDirectory();
    // A download replaces the three tables' rows in one transaction: after a failure they hold the old ones.
    void replaceForumDirectory(const QStringList& cities, const QStringList& categories,
                               const QList<DirectoryForum>& forums);

private:
    ResultsDatabase& m_database;
};
