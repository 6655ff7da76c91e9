/*
 * Reads and writes the watched users (person) and the posts found for them (personr). Post rows
 * are built through WatchedUserPostColumns, which looks up column positions once per query, and a
 * StoredDates parser shared by all rows of that query; person rows are read by column name.
 * Inserts of posts rely on "on conflict do nothing" and report a duplicate as false. Read marks
 * and user deletes first select the lowest-ID matching row, then act on that row's ID only.
 */
#include "store/StoredWatchedUsers.h"

#include "store/RowReading.h"
#include "store/Statement.h"

using namespace Qt::StringLiterals;
using namespace RowReading;

namespace {
struct WatchedUserPostColumns {
    // Positions come from QSqlRecord::indexOf, which gives -1 for a column the result does not
    // have.
    int id, user, title, link, site, foundTime, foundDate, readMark, key;

    explicit WatchedUserPostColumns(const QSqlRecord& record)
        : id(record.indexOf(u"ID"_s))
        , user(record.indexOf(u"用户"_s))
        , title(record.indexOf(u"帖子标题"_s))
        , link(record.indexOf(u"帖子链接"_s))
        , site(record.indexOf(u"所在网站"_s))
        , foundTime(record.indexOf(u"发现时间"_s))
        , foundDate(record.indexOf(u"发现日期"_s))
        , readMark(record.indexOf(u"读取否"_s))
        , key(record.indexOf(u"重点"_s))
    {}
};

// Unlike watchedUser, this trims 重点.
WatchedUserPost watchedUserPost(const QSqlQuery& query, const WatchedUserPostColumns& at, StoredDates& dates)
{
    return {
        .user = trimmed(query, at.user),
        .title = trimmed(query, at.title),
        .link = trimmed(query, at.link),
        .site = trimmed(query, at.site),
        .foundTime = trimmed(query, at.foundTime),
        .foundDate = dates.parse(text(query, at.foundDate)),
        .readMark = trimmed(query, at.readMark),
        .key = trimmed(query, at.key),
    };
}

QList<WatchedUserPost> readWatchedUserPosts(QSqlQuery query)
{
    QList<WatchedUserPost> posts;
    forEachRow<WatchedUserPostColumns>(std::move(query), watchedUserPost,
                                       [&posts](WatchedUserPost&& post) { posts.append(std::move(post)); });
    return posts;
}

// 重点 is kept as stored: the program compares it with "1" only.
WatchedUser watchedUser(const QSqlQuery& query)
{
    return {.user = trimmed(query, u"用户"_s), .site = trimmed(query, u"所在网站"_s), .key = text(query, u"重点"_s)};
}
} // namespace

StoredWatchedUsers::StoredWatchedUsers(ResultsDatabase& database)
    : m_database(database)
{}

// Users come back in ID order, so the oldest entry comes first.
QList<WatchedUser> StoredWatchedUsers::watchedUsers()
{
    return readRows<WatchedUser>(runStatement(m_database.connection(), u"select * from person order by ID"_s),
                                 watchedUser);
}

// runForWindow picks the one-day statement or the from-to statement by the window; both list the
// newest posts first.
QList<WatchedUserPost> StoredWatchedUsers::watchedUserPosts(DateWindow window)
{
    return readWatchedUserPosts(runForWindow(
        m_database.connection(), u"select * from personr where 发现日期=:pk1 order by 发现日期 desc,发现时间 desc"_s,
        u"select * from personr where (发现日期>=:pk1) and (发现日期<=:pk2) order by 发现日期 desc,发现时间 desc"_s,
        window));
}

qint64 StoredWatchedUsers::lastWatchedUserPostId()
{
    return lastId(m_database.connection(), u"personr"_s);
}

QList<StoredWatchedUserPost> StoredWatchedUsers::watchedUserPostsAfter(qint64 id)
{
    QList<StoredWatchedUserPost> posts;
    // The row builder pairs each post with its numeric ID; the strict ID > comparison leaves out
    // the row whose ID was passed.
    forEachRow<WatchedUserPostColumns>(
        runStatement(m_database.connection(), u"select * from personr where ID>:pk1 order by ID"_s, {id}),
        [](const QSqlQuery& query, const WatchedUserPostColumns& at, StoredDates& dates) {
            return StoredWatchedUserPost{query.value(at.id).toLongLong(), watchedUserPost(query, at, dates)};
        },
        [&posts](StoredWatchedUserPost&& post) { posts.append(std::move(post)); });
    return posts;
}

std::optional<WatchedUserPost> StoredWatchedUsers::findWatchedUserPost(const QString& user, const QString& link)
{
    QSqlQuery query = runStatement(m_database.connection(),
                                   u"select * from personr where (用户=:pk1) and (帖子链接=:pk2)"_s, {user, link});
    if (!query.next())
        return std::nullopt;
    StoredDates dates;
    return watchedUserPost(query, WatchedUserPostColumns(query.record()), dates);
}

bool StoredWatchedUsers::insertWatchedUserPost(const WatchedUserPost& post)
{
    // Here 发现日期 comes before 发现时间, unlike the hit insert; the values follow the same order, so the
    // two lists must change together.
    return runStatement(
               m_database.connection(),
               u"insert into personr(用户,帖子链接,帖子标题,所在网站,发现日期,发现时间,重点,读取否) "
               u"values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6,:pk7,:pk8) on conflict do nothing"_s,
               {post.user, post.link, post.title, post.site, post.foundDate, post.foundTime, post.key, post.readMark})
               .numRowsAffected() > 0;
}

bool StoredWatchedUsers::markWatchedUserPostRead(const QString& link)
{
    QSqlQuery query =
        runStatement(m_database.connection(), u"select * from personr where 帖子链接=:pk1 order by ID"_s, {link});
    if (!query.next())
        return false;
    // Only the row with the lowest ID among those with this link is marked, whichever user it
    // belongs to.
    m_database.exec(u"update personr set 读取否=:pk1 where ID=:pk2"_s, {u"1"_s, query.value(u"ID"_s)});
    return true;
}

void StoredWatchedUsers::insertWatchedUser(const WatchedUser& user)
{
    // No lookup comes before the insert, so whether a repeated user-and-site pair is refused rests
    // on the table alone.
    m_database.exec(u"insert into person(用户,所在网站,重点) values(:pk1,:pk2,:pk3)"_s,
                    {user.user, user.site, user.key});
}

bool StoredWatchedUsers::deleteWatchedUser(const QString& user, const QString& site)
{
    QSqlQuery query =
        runStatement(m_database.connection(),
                     u"select * from person where (用户=:pk1) and (所在网站=:pk2) order by ID"_s, {user, site});
    if (!query.next())
        return false;
    // The delete targets one ID: with two rows for the same user and site, the first call removes
    // the older row and a second call removes the other.
    m_database.exec(u"delete * from person where ID=:pk1"_s, {query.value(u"ID"_s)});
    return true;
}

QList<WatchedUserPost> StoredWatchedUsers::postsOfUser(const QString& user)
{
    // Newest first by date, then by time within a day.
    return readWatchedUserPosts(
        runStatement(m_database.connection(),
                     u"select * from personr where 用户=:pk1 order by 发现日期 desc,发现时间 desc"_s, {user}));
}
