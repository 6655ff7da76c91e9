#pragma once

#include "model/Records.h"
#include "store/StoreEngine.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

class DatabaseError final : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& what, QString engineCode = {})
        : std::runtime_error(what)
        , m_engineCode(std::move(engineCode))
    {}
    // The engine's own code of the failure (SQLite's result code, PostgreSQL's SQLSTATE); empty when none was given.
    const QString& engineCode() const { return m_engineCode; }

private:
    QString m_engineCode;
};

// Dates of the display window: one day (from == to, queried with "=") or a range of days.
struct DateWindow {
    QDate from;
    QDate to;
    bool singleDay() const { return from == to; }
};

// How a grid row finds its stored hit: by link, and a microblog row by link and title together, since the
// messages of one page share its link. The first match (by ID) is the row's record.
struct HitKey {
    QString link;
    std::optional<QString> title;
};

// The number of hits stored for one site.
struct SiteHitCount {
    QString site;
    int count = 0;

    bool operator==(const SiteHitCount&) const = default;
};

// One row of a ranking of users by their posts in personr.
struct UserPostCount {
    QString user;
    int count = 0;

    bool operator==(const UserPostCount&) const = default;
};

// One row of a ranking of keywords by their hits in data.
struct KeywordCount {
    QString keyword;
    int count = 0;

    bool operator==(const KeywordCount&) const = default;
};

// The posts of one user, or the hits of one keyword, that fall on one month of the year, or one day of the month.
struct DatePartCount {
    int part = 0; // the month (1 to 12) or the day (1 to 31)
    int count = 0;

    bool operator==(const DatePartCount&) const = default;
};

// The results database: the SQLite file zxly.dat, or a PostgreSQL store that several watchers share. One
// connection, used on the UI thread only; every statement goes through the dialect of its engine.
// Every method throws DatabaseError when a statement fails.
class ResultsDatabase final {
public:
    struct OpenResult {
        bool created = false; // a new file was made with all nine tables (a file without tables counts as new)
        bool cityTableExisted = false;
        bool directoryTablesAdded = false; // city, cityleibie or citybase was created now
    };

    explicit ResultsDatabase(QString connectionName = QStringLiteral("zxly"));
    ~ResultsDatabase();
    ResultsDatabase(const ResultsDatabase&) = delete;
    ResultsDatabase& operator=(const ResultsDatabase&) = delete;

    static QString fileName() { return QStringLiteral("zxly.dat"); }
    // The store of a run: the one at the database address when one is given, else the data directory's file.
    static QString location(const QString& dataDir, const QString& databaseAddress);
    // PRAGMA user_version (a PostgreSQL store's schema_version) with every schema step of this build.
    static constexpr int latestSchemaVersion = 4;

    // Opens the store at location (a file path or a DatabaseAddress), creating it with every table, or adds the
    // tables an older or half-made one lacks; then brings its schema to the latest version.
    OpenResult openOrCreate(const QString& location);
    bool isOpen() const;
    QSqlDatabase connection() const;
    // A PostgreSQL store holds the hits of every watcher that shares it; the SQLite file is this watcher's own.
    bool isShared() const;

    // Runs one statement of the program's dialect with its :pk1, :pk2 ... values bound in order;
    // QDate and QTime values are bound as their stored text, a null QString as an empty text.
    void exec(const QString& statement, const QList<QVariant>& values = {});

    // 参数 of the first run row := parameter, adding the row when the table is empty.
    void storeRunParameter(const QString& parameter);
    std::optional<QString> firstRunParameter(); // "select * from run"
    QList<WatchedUser> watchedUsers();          // "select * from person"
    QList<WatchedUserPost> watchedUserPosts(DateWindow window);
    // The newest IDs of data and personr (0 for an empty table), and the rows stored after an ID, oldest first:
    // what other watchers of a shared store have stored since.
    qint64 lastHitId();
    qint64 lastWatchedUserPostId();
    QList<StoredHit> hitsAfter(qint64 id);
    QList<StoredWatchedUserPost> watchedUserPostsAfter(qint64 id);
    // Adds 读取否 to data when missing; true when it was added.
    bool ensureReadMarkColumn();
    // Hands each hit of the window to take, newest first, without keeping the rows.
    void forEachHit(DateWindow window, const std::function<void(const FoundPost&)>& take);
    // The hits of data counted by keyword, most first: all of them, those of one site, and those from one day to
    // another (both included).
    QList<KeywordCount> hitCountsByKeyword();
    QList<KeywordCount> hitCountsByKeywordOnSite(const QString& site);
    QList<KeywordCount> hitCountsByKeywordBetween(QDate from, QDate to);
    // The distinct keyword texts and site names of data, trimmed.
    QStringList hitKeywords();
    QStringList hitSites();
    // The hits of one keyword text: their number, and their number by month of the year, whatever the year.
    int hitCountOfKeyword(const QString& keyword);
    QList<DatePartCount> keywordHitCountsByMonth(const QString& keyword);
    std::optional<QString> smsPhone(); // 手机号码 of the first sj row, untrimmed
    // The one sj row gets the number; it is added when the table is empty.
    void storeSmsPhone(const QString& phone);

    // The stored hit with this link, if any ("select * from data where 帖子链接=:pk1").
    std::optional<FoundPost> findHitByLink(const QString& link);
    // Stores the hit unless its post is stored already (by this watcher or another one sharing the store): false
    // then, with nothing changed.
    bool insertHit(const FoundPost& post);

    std::optional<FoundPost> findHit(const HitKey& key);
    // 读取否 := "1" on the key's stored hit; false when there is none.
    bool markHitRead(const HitKey& key);
    // The keyword texts of the hits stored on one day, most hits first; each distinct stored text counts on its own.
    QList<KeywordCount> keywordCountsOn(QDate day);

    // The records browser and the keyword view: hits with their IDs, newest first, and what is done to one by its ID.
    QList<SiteHitCount> hitCountsBySite();
    QList<StoredHit> hitsBetween(QDate from, QDate to);
    // Hits of the days whose title matches a LIKE pattern.
    QList<StoredHit> hitsWithTitleLike(const QString& pattern, QDate from, QDate to);
    // Hits whose 关键字 is exactly this text: those of one day, and all of them.
    QList<StoredHit> hitsOfKeywordOn(const QString& keyword, QDate day);
    QList<StoredHit> hitsOfKeyword(const QString& keyword);
    std::optional<FoundPost> findHitById(qint64 id);
    // False when no row has the ID (any more).
    bool markHitReadById(qint64 id);
    bool deleteHitById(qint64 id);
    // Empties data and personr together; the watched users, the briefing material and the rest stay. A shared
    // store is left as it is (DatabaseError): its hits are not this watcher's alone.
    void wipeHits();

    // Posts found for watched users (table personr): one is stored once per user and link; the insert gives false
    // when the post is stored already.
    std::optional<WatchedUserPost> findWatchedUserPost(const QString& user, const QString& link);
    bool insertWatchedUserPost(const WatchedUserPost& post);
    // 读取否 := "1" on the first stored post with this link, whoever wrote it; false when there is none.
    bool markWatchedUserPostRead(const QString& link);
    void insertBriefingItem(const BriefingItem& item);
    // The briefing material, newest first, its texts trimmed; and the deletion of one item by its ID, false when no
    // row has the ID (any more).
    QList<StoredBriefingItem> briefingItems();
    bool deleteBriefingItemById(qint64 id);

    // The forum directory tables city, cityleibie and citybase.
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

    // The watched users of table person, as the watched-users window changes them.
    void insertWatchedUser(const WatchedUser& user);
    // Deletes the first row with this 用户 and 所在网站; false when there is none.
    bool deleteWatchedUser(const QString& user, const QString& site);
    // The posts of personr counted by user, most first: all of them, those of one month of one year, those from
    // one day to another (both included) and those of one day.
    QList<UserPostCount> postCountsByUser();
    QList<UserPostCount> postCountsByUserInMonth(int month, int year);
    QList<UserPostCount> postCountsByUserBetween(QDate from, QDate to);
    QList<UserPostCount> postCountsByUserOn(QDate day);
    // One user's posts counted by month of the year and by day of the month, whatever the year or month.
    QList<DatePartCount> userPostCountsByMonth(const QString& user);
    QList<DatePartCount> userPostCountsByDay(const QString& user);
    // Every post of one user, newest first.
    QList<WatchedUserPost> postsOfUser(const QString& user);

private:
    QSqlDatabase connectionFor(StoreEngine engine);

    QString m_connectionName;
};
