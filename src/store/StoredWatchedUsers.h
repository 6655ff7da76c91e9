#pragma once

#include "model/Records.h"
#include "store/ResultsDatabase.h"

#include <QList>
#include <QString>
#include <optional>

// The watched users (table person) and the posts found for them (table personr). On the store's connection, on the
// UI thread; every method throws DatabaseError when a statement fails.
class StoredWatchedUsers final {
public:
    explicit StoredWatchedUsers(ResultsDatabase& database);

    QList<WatchedUser> watchedUsers(); // "select * from person"
    QList<WatchedUserPost> watchedUserPosts(DateWindow window);
    // The newest ID of personr (0 for an empty table), and the rows stored after an ID, oldest first: what other
    // watchers of a shared store have stored since.
    qint64 lastWatchedUserPostId();
    QList<StoredWatchedUserPost> watchedUserPostsAfter(qint64 id);

    // One post is stored once per user and link; the insert gives false when the post is stored already.
    std::optional<WatchedUserPost> findWatchedUserPost(const QString& user, const QString& link);
    bool insertWatchedUserPost(const WatchedUserPost& post);
    // 读取否 := "1" on the first stored post with this link, whoever wrote it; false when there is none.
    bool markWatchedUserPostRead(const QString& link);

    // The watched users, as the watched-users window changes them.
    void insertWatchedUser(const WatchedUser& user);
    // Deletes the first row with this 用户 and 所在网站; false when there is none.
    bool deleteWatchedUser(const QString& user, const QString& site);
    // Every post of one user, newest first.
    QList<WatchedUserPost> postsOfUser(const QString& user);

private:
    ResultsDatabase& m_database;
};
