#include "store/ResultsDatabase.h"

#include "base/log/LogCategories.h"
#include "base/platform/DateFormats.h"
#include "base/text/Text.h"
#include "store/AnalysisStatements.h"
#include "store/DatabaseAddress.h"
#include "store/Dialect.h"
#include "store/PushOutbox.h"
#include "store/ScopedTransaction.h"
#include "store/Statement.h"
#include "store/StoreEngine.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {
const QString createData =
    u"create table data(ID Counter Primary Key,帖子标题 char(255),帖子链接 char(255),所在网站 char(255),发现时间 datetime,发现日期 datetime,标志 char(1),关键字 char(255),读取否 char(1))"_s;
const QString createSj = u"create table sj(ID Counter Primary Key,手机号码 char(11))"_s;
const QString createPersonrNew =
    u"create table personr(ID Counter Primary Key,用户 char(255),帖子标题 char(255),帖子链接 char(255),所在网站 char(255),发现时间 datetime,发现日期 datetime,标志 char(1),读取否 char(1),重点 char(1))"_s;
const QString createPersonrOlder =
    u"create table personr(ID Counter Primary Key,用户 char(255),帖子标题 char(255),帖子链接 char(255),所在网站 char(255),发现时间 datetime,发现日期 datetime,标志 char(1),网站标题 char(255),读取否 char(1),重点 char(1))"_s;
const QString createPersonNew =
    u"create table person(ID Counter Primary Key,用户 char(255),所在网站 char(255),重点 char(1))"_s;
const QString createPersonOlder =
    u"create table person(ID Counter Primary Key,用户 char(255),所在网站 char(255),网站标题 char(255),重点 char(1))"_s;
const QString createJbzl =
    u"create table jbzl(ID Counter Primary Key,标题 char(255),所在网站 char(255),链接 char(255),发现时间 datetime,发现日期 datetime)"_s;
const QString createRun = u"create table run(ID Counter Primary Key,参数 char(10))"_s;
const QString createCity = u"create table city(ID Counter Primary Key,城市 char(50))"_s;
const QString createCityleibie = u"create table cityleibie(ID Counter Primary Key,类别 char(50))"_s;
const QString createCitybase =
    u"create table citybase(ID Counter Primary Key,名称 char(255),网址 char(255),省份 char(50),类别 char(20))"_s;

// A new file's tables, in the order they are made.
struct NewFileTable {
    QString name;
    QString statement;
};
const NewFileTable newFileTables[] = {
    {u"data"_s, createData},          {u"sj"_s, createSj},
    {u"personr"_s, createPersonrNew}, {u"person"_s, createPersonNew},
    {u"jbzl"_s, createJbzl},          {u"run"_s, createRun},
    {u"city"_s, createCity},          {u"cityleibie"_s, createCityleibie},
    {u"citybase"_s, createCitybase},
};
const QStringList directoryTables = {u"city"_s, u"cityleibie"_s, u"citybase"_s};

// What an older file may lack, in the order it is added; person and personr then carry 网站标题.
struct OlderFileAddition {
    QString table;
    QStringList statements;
};
const OlderFileAddition olderFileAdditions[] = {
    {u"jbzl"_s, {createJbzl}},
    {u"person"_s, {createPersonOlder}},
    {u"personr"_s, {createPersonrOlder}},
    {u"run"_s, {createRun}},
    {u"city"_s, {createCity, createCityleibie, createCitybase}},
};

// The project's own schema changes, in order: step n brings a file from user_version n-1 to n. A step is never
// changed once released; a later change is a new step.
const QStringList schemaSteps[] = {
    // Every hit is looked up by its link, and lists are read by day: these must not scan the tables.
    {
        u"create index if not exists data_link on data(帖子链接)"_s,
        u"create index if not exists data_found_date on data(发现日期)"_s,
        u"create index if not exists data_keywords on data(关键字)"_s,
        u"create index if not exists personr_link on personr(帖子链接)"_s,
        u"create index if not exists personr_user on personr(用户)"_s,
    },
    // The keyword charts count one keyword's hits by month and one site's hits by keyword from an index alone; the
    // index on the keyword by itself is the first one's prefix and goes.
    {
        u"create index if not exists data_keyword_dates on data(关键字,发现日期)"_s,
        u"create index if not exists data_site_keywords on data(所在网站,关键字)"_s,
        u"drop index if exists data_keywords"_s,
    },
    // One row per post, however many watchers store it at once: a forum post once per link and kind, a microblog
    // text once per page link and text, a watched user's post once per user and link (the intakes' own lookups).
    // The duplicates an older file may hold go first, the oldest row of each staying. The index on the user alone
    // is the last one's prefix and goes.
    {
        u"delete from data where 标志<>'2' and exists(select 1 from data as older where "
        u"older.帖子链接=data.帖子链接 and older.标志=data.标志 and older.ID<data.ID)"_s,
        u"delete from data where 标志='2' and exists(select 1 from data as older where older.标志='2' and "
        u"older.帖子链接=data.帖子链接 and older.帖子标题=data.帖子标题 and older.ID<data.ID)"_s,
        u"delete from personr where exists(select 1 from personr as older where "
        u"older.用户=personr.用户 and older.帖子链接=personr.帖子链接 and older.ID<personr.ID)"_s,
        u"create unique index if not exists data_post on data(帖子链接,标志) where 标志<>'2'"_s,
        u"create unique index if not exists data_microblog_text on data(帖子链接,帖子标题) where 标志='2'"_s,
        u"create unique index if not exists personr_post on personr(用户,帖子链接)"_s,
        u"drop index if exists personr_user"_s,
    },
    // The alerts waiting for their channels stand beside the program's own tables.
    PushOutbox::schemaStep(),
};
static_assert(std::size(schemaSteps) == ResultsDatabase::latestSchemaVersion);

QSqlQuery run(const QSqlDatabase& db, const QString& statement, const QList<QVariant>& values = {})
{
    return runStatement(db, statement, values);
}

void runAll(const QSqlDatabase& db, const QStringList& statements)
{
    for (const QString& statement : statements)
        run(db, statement);
}

// The rows that the deletions among the statements removed.
int runAllCountingDeleted(const QSqlDatabase& db, const QStringList& statements)
{
    int deleted = 0;
    for (const QString& statement : statements) {
        const QSqlQuery query = run(db, statement);
        if (statement.startsWith(u"delete"_s))
            deleted += query.numRowsAffected();
    }
    return deleted;
}

QSqlQuery runForWindow(const QSqlDatabase& db, const QString& oneDay, const QString& range, DateWindow window)
{
    return window.singleDay() ? run(db, oneDay, {window.from}) : run(db, range, {window.from, window.to});
}

QStringList tableNames(const QSqlDatabase& db)
{
    // Listed by a query rather than QSqlDatabase::tables(), which answers a damaged file with an empty list.
    QSqlQuery query =
        run(db, engineOf(db) == StoreEngine::Postgresql ? u"select table_name from information_schema.tables where "
                                                          u"table_schema=current_schema() and table_type='BASE TABLE'"_s
                                                        : u"select name from sqlite_master where type='table'"_s);
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

QString text(const QSqlQuery& query, const QString& column)
{
    return query.value(column).toString();
}

QString text(const QSqlQuery& query, int column)
{
    return query.value(column).toString();
}

// char(n) columns are fixed width in the program's eyes: readers trim them, as the program trims (a title
// indented with full-width blanks keeps them).
QString trimmed(const QSqlQuery& query, const QString& column)
{
    return Text::trimBlanks(text(query, column));
}

QString trimmed(const QSqlQuery& query, int column)
{
    return Text::trimBlanks(text(query, column));
}

// Rows come day by day: each day's text is parsed once, not once per row.
class StoredDates final {
public:
    QDate parse(const QString& text)
    {
        if (text != m_text) {
            m_text = text;
            m_date = DateFormats::parseStoredDate(text);
        }
        return m_date;
    }

private:
    QString m_text;
    QDate m_date;
};

// Column positions are looked up once per query, not by name for every value of every row.
struct HitColumns {
    int id, title, link, site, foundTime, foundDate, kind, keywords, readMark;

    explicit HitColumns(const QSqlRecord& record)
        : id(record.indexOf(u"ID"_s))
        , title(record.indexOf(u"帖子标题"_s))
        , link(record.indexOf(u"帖子链接"_s))
        , site(record.indexOf(u"所在网站"_s))
        , foundTime(record.indexOf(u"发现时间"_s))
        , foundDate(record.indexOf(u"发现日期"_s))
        , kind(record.indexOf(u"标志"_s))
        , keywords(record.indexOf(u"关键字"_s))
        , readMark(record.indexOf(u"读取否"_s))
    {}
};

struct WatchedUserPostColumns {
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

template <typename Row, typename ReadRow> QList<Row> readRows(QSqlQuery query, ReadRow readRow)
{
    QList<Row> rows;
    while (query.next())
        rows.append(readRow(query));
    return rows;
}

// Hands every row of the query to take, read through the columns looked up once.
template <typename Columns, typename ReadRow, typename Take>
void forEachRow(QSqlQuery query, ReadRow readRow, Take take)
{
    const Columns columns(query.record());
    StoredDates dates;
    while (query.next())
        take(readRow(query, columns, dates));
}

std::optional<QString> firstValue(QSqlQuery query, const QString& column)
{
    if (!query.next())
        return std::nullopt;
    return text(query, column);
}

FoundPost foundPost(const QSqlQuery& query, const HitColumns& at, StoredDates& dates)
{
    return {
        .title = trimmed(query, at.title),
        .link = trimmed(query, at.link),
        .site = trimmed(query, at.site),
        .foundTime = trimmed(query, at.foundTime),
        .foundDate = dates.parse(text(query, at.foundDate)),
        .kind = trimmed(query, at.kind),
        .keywords = trimmed(query, at.keywords),
        .readMark = trimmed(query, at.readMark),
    };
}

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

StoredHit storedHit(const QSqlQuery& query, const HitColumns& at, StoredDates& dates)
{
    return {.id = query.value(at.id).toLongLong(), .post = foundPost(query, at, dates)};
}

QList<StoredHit> readStoredHits(QSqlQuery query)
{
    QList<StoredHit> hits;
    forEachRow<HitColumns>(std::move(query), storedHit, [&hits](StoredHit&& hit) { hits.append(std::move(hit)); });
    return hits;
}

// The highest ID of the table; 0 when it is empty.
qint64 lastId(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery query = run(db, u"select max(ID) from "_s + table);
    return query.next() ? query.value(0).toLongLong() : 0;
}

QSqlQuery selectHit(const QSqlDatabase& db, const HitKey& key)
{
    if (key.title)
        return run(db, u"select * from data where (帖子链接=:pk1) and (帖子标题=:pk2) order by ID"_s,
                   {key.link, *key.title});
    return run(db, u"select * from data where 帖子链接=:pk1 order by ID"_s, {key.link});
}

// PostgreSQL has no user_version: a store keeps its version in a table of its own, made by the first step.
const QString schemaVersionTable = u"schema_version"_s;

int userVersion(const QSqlDatabase& db)
{
    if (engineOf(db) == StoreEngine::Postgresql && !tableNames(db).contains(schemaVersionTable))
        return 0;
    QSqlQuery query = run(db, engineOf(db) == StoreEngine::Postgresql ? u"select version from schema_version"_s
                                                                      : u"PRAGMA user_version"_s);
    return query.next() ? query.value(0).toInt() : 0;
}

// A pragma takes no bound value; the version is the program's own number.
void setUserVersion(const QSqlDatabase& db, int version)
{
    if (engineOf(db) == StoreEngine::Sqlite) {
        run(db, u"PRAGMA user_version = "_s + QString::number(version));
        return;
    }
    if (!tableNames(db).contains(schemaVersionTable))
        run(db, u"create table schema_version(version integer not null)"_s);
    run(db, u"delete from schema_version"_s);
    run(db, u"insert into schema_version(version) values(:pk1)"_s, {version});
}

// All in one transaction, at the latest version: a creation that stops half-way leaves a file without tables,
// which the next start takes for new.
void createNewFile(const QSqlDatabase& db)
{
    ScopedTransaction transaction(db);
    for (const NewFileTable& table : newFileTables)
        run(db, table.statement);
    for (const QStringList& step : schemaSteps)
        runAll(db, step);
    setUserVersion(db, ResultsDatabase::latestSchemaVersion);
    transaction.commit();
}

// What an existing file lacks, in one transaction: first what older versions of the program did not have, added
// as it always was; then any table still missing, as a new file has it, which only a creation stopped half-way
// by an earlier build can have left out.
void completeTables(const QSqlDatabase& db, const QStringList& existing)
{
    ScopedTransaction transaction(db);
    for (const OlderFileAddition& addition : olderFileAdditions) {
        if (!existing.contains(addition.table))
            runAll(db, addition.statements);
    }
    const QStringList present = tableNames(db);
    for (const NewFileTable& table : newFileTables) {
        if (!present.contains(table.name))
            run(db, table.statement);
    }
    transaction.commit();
}

// Step by step, each in its own transaction with the version it reaches: a step that fails leaves the file at
// the version before it, and the next start tries again. A file of a newer build is left as it is.
void upgradeSchema(const QSqlDatabase& db)
{
    for (int version = userVersion(db); version < ResultsDatabase::latestSchemaVersion; ++version) {
        ScopedTransaction transaction(db);
        const int dropped = runAllCountingDeleted(db, schemaSteps[version]);
        setUserVersion(db, version + 1);
        transaction.commit();
        if (dropped > 0)
            qCWarning(lcStore) << "schema step" << version + 1 << "dropped" << dropped
                               << "duplicate rows, keeping the oldest of each";
    }
}

// SQLite's functions live on the connection; a PostgreSQL store keeps them, made by the first watcher to open it.
void provideDateFunctions(const QSqlDatabase& db)
{
    if (engineOf(db) == StoreEngine::Sqlite) {
        if (!registerDateFunctions(db))
            throw DatabaseError("the date functions could not be registered");
        return;
    }
    QSqlQuery made = run(db, u"select count(distinct proname) from pg_proc where "
                             u"pronamespace=to_regnamespace(current_schema()) and "
                             u"proname in ('stored_date','year','month','day')"_s);
    if (made.next() && made.value(0).toInt() == 4)
        return;
    ScopedTransaction transaction(db);
    runAll(db, postgresqlDateFunctions);
    transaction.commit();
}

// Watchers that open one PostgreSQL store at once make or upgrade its schema one after the other. The lock is the
// session's, so it is let go also when the process dies.
class SchemaLock final {
public:
    explicit SchemaLock(const QSqlDatabase& db)
        : m_db(engineOf(db) == StoreEngine::Postgresql ? db : QSqlDatabase())
    {
        if (m_db.isValid())
            run(m_db, u"select pg_advisory_lock("_s + QString::number(key) + u")"_s);
    }
    ~SchemaLock()
    {
        if (!m_db.isValid())
            return;
        QSqlQuery unlock(m_db);
        if (!unlock.exec(u"select pg_advisory_unlock("_s + QString::number(key) + u")"_s))
            qCWarning(lcStore) << "the schema lock was not let go:" << unlock.lastError().text();
    }
    SchemaLock(const SchemaLock&) = delete;
    SchemaLock& operator=(const SchemaLock&) = delete;

private:
    // Any number will do that no other program takes its advisory locks on in the same database.
    static constexpr qint64 key = 0x7665737472656c; // "vestrel"
    QSqlDatabase m_db;
};

// The rankings give the count first, then the user.
UserPostCount userPostCount(const QSqlQuery& query)
{
    return {.user = trimmed(query, 1), .count = query.value(0).toInt()};
}

// The keyword rankings give the keyword first, then the count.
KeywordCount keywordCount(const QSqlQuery& query)
{
    return {.keyword = trimmed(query, 0), .count = query.value(1).toInt()};
}

QStringList trimmedTexts(QSqlQuery query)
{
    return readRows<QString>(std::move(query), [](const QSqlQuery& row) { return trimmed(row, 0); });
}

// The charts give the count first, then the month or day.
DatePartCount datePartCount(const QSqlQuery& query)
{
    return {.part = query.value(1).toInt(), .count = query.value(0).toInt()};
}

// 重点 is kept as stored: the program compares it with "1" only.
WatchedUser watchedUser(const QSqlQuery& query)
{
    return {.user = trimmed(query, u"用户"_s), .site = trimmed(query, u"所在网站"_s), .key = text(query, u"重点"_s)};
}
} // namespace

ResultsDatabase::ResultsDatabase(QString connectionName)
    : m_connectionName(std::move(connectionName))
{}

ResultsDatabase::~ResultsDatabase()
{
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString ResultsDatabase::location(const QString& dataDir, const QString& databaseAddress)
{
    return databaseAddress.isEmpty() ? QDir(dataDir).filePath(fileName()) : databaseAddress;
}

ResultsDatabase::OpenResult ResultsDatabase::openOrCreate(const QString& location)
{
    QSqlDatabase db = connectionFor(engineOfLocation(location));
    const QString shownLocation = DatabaseAddress::shown(location);
    try {
        if (!setLocation(db, location))
            throw DatabaseError(QString(shownLocation + u": not a database address"_s).toStdString());
        if (!db.open())
            throw DatabaseError(QString(shownLocation + u": "_s + db.lastError().text()).toStdString(),
                                db.lastError().nativeErrorCode());
        if (engineOf(db) == StoreEngine::Postgresql)
            qCInfo(lcStore) << "the results store is" << shownLocation;
        else
            run(db, u"PRAGMA journal_mode=WAL"_s);
        const SchemaLock lock(db);
        provideDateFunctions(db);
        OpenResult result;
        const QStringList tables = tableNames(db);
        // Opening a missing file makes an empty one, and an interrupted creation leaves one: both are new.
        result.created = tables.isEmpty();
        if (result.created) {
            createNewFile(db);
            return result;
        }
        completeTables(db, tables);
        result.cityTableExisted = tables.contains(u"city"_s);
        result.directoryTablesAdded =
            !std::ranges::all_of(directoryTables, [&tables](const QString& table) { return tables.contains(table); });
        upgradeSchema(db);
        return result;
    } catch (const DatabaseError&) {
        db.close();
        throw;
    }
}

QSqlDatabase ResultsDatabase::connectionFor(StoreEngine engine)
{
    if (QSqlDatabase::contains(m_connectionName)) {
        QSqlDatabase existing = QSqlDatabase::database(m_connectionName, false);
        if (existing.driverName() == driverName(engine))
            return existing;
        existing.close();
        existing = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    return QSqlDatabase::addDatabase(driverName(engine), m_connectionName);
}

bool ResultsDatabase::isOpen() const
{
    return connection().isOpen();
}

QSqlDatabase ResultsDatabase::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool ResultsDatabase::isShared() const
{
    return engineOf(connection()) == StoreEngine::Postgresql;
}

void ResultsDatabase::exec(const QString& statement, const QList<QVariant>& values)
{
    run(connection(), statement, values);
}

std::optional<QString> ResultsDatabase::firstRunParameter()
{
    const std::optional<QString> parameter =
        firstValue(run(connection(), u"select * from run order by ID"_s), u"参数"_s);
    if (!parameter)
        return std::nullopt;
    return Text::trimBlanks(*parameter);
}

void ResultsDatabase::storeRunParameter(const QString& parameter)
{
    if (firstRunParameter())
        exec(u"update run set 参数=:pk1 where ID=(select min(ID) from run)"_s, {parameter});
    else
        exec(u"insert into run(参数) values(:pk1)"_s, {parameter});
}

QList<WatchedUser> ResultsDatabase::watchedUsers()
{
    return readRows<WatchedUser>(run(connection(), u"select * from person order by ID"_s), watchedUser);
}

QList<WatchedUserPost> ResultsDatabase::watchedUserPosts(DateWindow window)
{
    return readWatchedUserPosts(runForWindow(
        connection(), u"select * from personr where 发现日期=:pk1 order by 发现日期 desc,发现时间 desc"_s,
        u"select * from personr where (发现日期>=:pk1) and (发现日期<=:pk2) order by 发现日期 desc,发现时间 desc"_s,
        window));
}

qint64 ResultsDatabase::lastHitId()
{
    return lastId(connection(), u"data"_s);
}

qint64 ResultsDatabase::lastWatchedUserPostId()
{
    return lastId(connection(), u"personr"_s);
}

QList<StoredHit> ResultsDatabase::hitsAfter(qint64 id)
{
    return readStoredHits(run(connection(), u"select * from data where ID>:pk1 order by ID"_s, {id}));
}

QList<StoredWatchedUserPost> ResultsDatabase::watchedUserPostsAfter(qint64 id)
{
    QList<StoredWatchedUserPost> posts;
    forEachRow<WatchedUserPostColumns>(
        run(connection(), u"select * from personr where ID>:pk1 order by ID"_s, {id}),
        [](const QSqlQuery& query, const WatchedUserPostColumns& at, StoredDates& dates) {
            return StoredWatchedUserPost{query.value(at.id).toLongLong(), watchedUserPost(query, at, dates)};
        },
        [&posts](StoredWatchedUserPost&& post) { posts.append(std::move(post)); });
    return posts;
}

bool ResultsDatabase::ensureReadMarkColumn()
{
    const QSqlRecord fields = run(connection(), u"select *  from data where id=0"_s).record();
    if (fields.contains(u"读取否"_s))
        return false;
    exec(u"alter table data  add 读取否 char(1)"_s);
    return true;
}

void ResultsDatabase::forEachHit(DateWindow window, const std::function<void(const FoundPost&)>& take)
{
    forEachRow<HitColumns>(
        runForWindow(connection(), u"select * from data where 发现日期=:pk1 order by 发现日期 desc,发现时间 desc"_s,
                     AnalysisStatements::hitsBetweenDays, window),
        foundPost, take);
}

QList<KeywordCount> ResultsDatabase::hitCountsByKeyword()
{
    return readRows<KeywordCount>(run(connection(), AnalysisStatements::byKeyword), keywordCount);
}

QList<KeywordCount> ResultsDatabase::hitCountsByKeywordOnSite(const QString& site)
{
    return readRows<KeywordCount>(run(connection(), AnalysisStatements::byKeywordOnSite, {site}), keywordCount);
}

QList<KeywordCount> ResultsDatabase::hitCountsByKeywordBetween(QDate from, QDate to)
{
    return readRows<KeywordCount>(run(connection(), AnalysisStatements::byKeywordBetween, {from, to}), keywordCount);
}

QStringList ResultsDatabase::hitKeywords()
{
    return trimmedTexts(run(connection(), AnalysisStatements::keywords));
}

QStringList ResultsDatabase::hitSites()
{
    return trimmedTexts(run(connection(), AnalysisStatements::sites));
}

int ResultsDatabase::hitCountOfKeyword(const QString& keyword)
{
    QSqlQuery query = run(connection(), AnalysisStatements::ofKeyword, {keyword});
    return query.next() ? query.value(0).toInt() : 0;
}

QList<DatePartCount> ResultsDatabase::keywordHitCountsByMonth(const QString& keyword)
{
    return readRows<DatePartCount>(run(connection(), AnalysisStatements::ofKeywordByMonth, {keyword}), datePartCount);
}

std::optional<QString> ResultsDatabase::smsPhone()
{
    return firstValue(run(connection(), u"select * from sj order by ID"_s), u"手机号码"_s);
}

void ResultsDatabase::storeSmsPhone(const QString& phone)
{
    if (smsPhone())
        exec(u"update sj set 手机号码=:pk1"_s, {phone});
    else
        exec(u"insert into sj(手机号码) values(:pk1)"_s, {phone});
}

std::optional<FoundPost> ResultsDatabase::findHitByLink(const QString& link)
{
    return findHit({link, std::nullopt});
}

bool ResultsDatabase::insertHit(const FoundPost& post)
{
    return run(connection(),
               u"insert into data(帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字,读取否) "
               u"values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6,:pk7,:pk8) on conflict do nothing"_s,
               {post.title, post.link, post.site, post.foundTime, post.foundDate, post.kind, post.keywords,
                post.readMark})
               .numRowsAffected() > 0;
}

std::optional<FoundPost> ResultsDatabase::findHit(const HitKey& key)
{
    QSqlQuery query = selectHit(connection(), key);
    if (!query.next())
        return std::nullopt;
    StoredDates dates;
    return foundPost(query, HitColumns(query.record()), dates);
}

bool ResultsDatabase::markHitRead(const HitKey& key)
{
    QSqlQuery query = selectHit(connection(), key);
    if (!query.next())
        return false;
    exec(u"update data set 读取否=:pk1 where ID=:pk2"_s, {u"1"_s, query.value(u"ID"_s)});
    return true;
}

QList<KeywordCount> ResultsDatabase::keywordCountsOn(QDate day)
{
    return readRows<KeywordCount>(run(connection(), AnalysisStatements::byKeywordOnDay, {day}), keywordCount);
}

QList<SiteHitCount> ResultsDatabase::hitCountsBySite()
{
    return readRows<SiteHitCount>(run(connection(), AnalysisStatements::hitCountsBySite), [](const QSqlQuery& query) {
        return SiteHitCount{.site = trimmed(query, 0), .count = query.value(1).toInt()};
    });
}

QList<StoredHit> ResultsDatabase::hitsBetween(QDate from, QDate to)
{
    return readStoredHits(run(connection(), AnalysisStatements::hitsBetweenDays, {from, to}));
}

QList<StoredHit> ResultsDatabase::hitsWithTitleLike(const QString& pattern, QDate from, QDate to)
{
    return readStoredHits(run(connection(), AnalysisStatements::hitsWithTitleLike, {pattern, from, to}));
}

QList<StoredHit> ResultsDatabase::hitsOfKeywordOn(const QString& keyword, QDate day)
{
    return readStoredHits(run(
        connection(), u"select * from data where 关键字=:pk1 and 发现日期=:pk2 order by 发现日期 desc,发现时间 desc"_s,
        {keyword, day}));
}

QList<StoredHit> ResultsDatabase::hitsOfKeyword(const QString& keyword)
{
    return readStoredHits(
        run(connection(), u"select * from data where 关键字=:pk1 order by 发现日期 desc,发现时间 desc"_s, {keyword}));
}

std::optional<FoundPost> ResultsDatabase::findHitById(qint64 id)
{
    QSqlQuery query = run(connection(), u"select * from data where ID=:pk1"_s, {id});
    if (!query.next())
        return std::nullopt;
    StoredDates dates;
    return foundPost(query, HitColumns(query.record()), dates);
}

bool ResultsDatabase::markHitReadById(qint64 id)
{
    return run(connection(), u"update data set 读取否=:pk1 where ID=:pk2"_s, {u"1"_s, id}).numRowsAffected() > 0;
}

bool ResultsDatabase::deleteHitById(qint64 id)
{
    return run(connection(), u"delete * from data where ID=:pk1"_s, {id}).numRowsAffected() > 0;
}

void ResultsDatabase::wipeHits()
{
    if (isShared())
        throw DatabaseError("the hits of a shared store are not wiped");
    ScopedTransaction transaction(connection());
    exec(u"delete * from data"_s);
    exec(u"delete * from personr"_s);
    transaction.commit();
}

std::optional<WatchedUserPost> ResultsDatabase::findWatchedUserPost(const QString& user, const QString& link)
{
    QSqlQuery query = run(connection(), u"select * from personr where (用户=:pk1) and (帖子链接=:pk2)"_s, {user, link});
    if (!query.next())
        return std::nullopt;
    StoredDates dates;
    return watchedUserPost(query, WatchedUserPostColumns(query.record()), dates);
}

bool ResultsDatabase::insertWatchedUserPost(const WatchedUserPost& post)
{
    return run(connection(),
               u"insert into personr(用户,帖子链接,帖子标题,所在网站,发现日期,发现时间,重点,读取否) "
               u"values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6,:pk7,:pk8) on conflict do nothing"_s,
               {post.user, post.link, post.title, post.site, post.foundDate, post.foundTime, post.key, post.readMark})
               .numRowsAffected() > 0;
}

bool ResultsDatabase::markWatchedUserPostRead(const QString& link)
{
    QSqlQuery query = run(connection(), u"select * from personr where 帖子链接=:pk1 order by ID"_s, {link});
    if (!query.next())
        return false;
    exec(u"update personr set 读取否=:pk1 where ID=:pk2"_s, {u"1"_s, query.value(u"ID"_s)});
    return true;
}

void ResultsDatabase::insertBriefingItem(const BriefingItem& item)
{
    exec(u"insert into jbzl(标题,所在网站,链接,发现时间,发现日期) values(:pk1,:pk2,:pk3,:pk4,:pk5)"_s,
         {item.title, item.site, item.link, item.foundTime, item.foundDate});
}

QList<StoredBriefingItem> ResultsDatabase::briefingItems()
{
    return readRows<StoredBriefingItem>(
        run(connection(), u"select * from jbzl order by 发现日期 desc,发现时间 desc"_s), [](const QSqlQuery& query) {
            return StoredBriefingItem{query.value(u"ID"_s).toLongLong(),
                                      {trimmed(query, u"标题"_s), trimmed(query, u"所在网站"_s),
                                       trimmed(query, u"链接"_s), text(query, u"发现时间"_s),
                                       DateFormats::parseStoredDate(text(query, u"发现日期"_s))}};
        });
}

bool ResultsDatabase::deleteBriefingItemById(qint64 id)
{
    return run(connection(), u"delete * from jbzl where ID=:pk1"_s, {id}).numRowsAffected() > 0;
}

void ResultsDatabase::insertCity(const QString& city)
{
    exec(u"insert into city(城市) values(:pk1)"_s, {city});
}

void ResultsDatabase::insertForumCategory(const QString& category)
{
    exec(u"insert into cityleibie(类别) values(:pk1)"_s, {category});
}

void ResultsDatabase::insertDirectoryForum(const DirectoryForum& forum)
{
    exec(u"insert into citybase(名称,网址,省份,类别) values(:pk1,:pk2,:pk3,:pk4)"_s,
         {forum.name, forum.address, forum.province, forum.category});
}

QStringList ResultsDatabase::cities()
{
    return readRows<QString>(run(connection(), u"select * from city order by ID"_s),
                             [](const QSqlQuery& query) { return trimmed(query, u"城市"_s); });
}

QStringList ResultsDatabase::forumCategories()
{
    return readRows<QString>(run(connection(), u"select * from cityleibie order by ID"_s),
                             [](const QSqlQuery& query) { return trimmed(query, u"类别"_s); });
}

QStringList ResultsDatabase::directoryForumNames(const QString& city, const QString& category)
{
    return readRows<QString>(
        run(connection(), u"select * from citybase where 省份=:pk1 and 类别=:pk2 order by ID"_s, {city, category}),
        [](const QSqlQuery& query) { return trimmed(query, u"名称"_s); });
}

std::optional<DirectoryForum> ResultsDatabase::findDirectoryForum(const QString& name)
{
    QSqlQuery query = run(connection(), u"select * from citybase where 名称=:pk1 order by ID"_s, {name});
    if (!query.next())
        return std::nullopt;
    return DirectoryForum{trimmed(query, u"名称"_s), trimmed(query, u"网址"_s), trimmed(query, u"省份"_s),
                          trimmed(query, u"类别"_s)};
}

void ResultsDatabase::clearForumDirectory()
{
    exec(u"delete * from city"_s);
    exec(u"delete * from cityleibie"_s);
    exec(u"delete * from citybase"_s);
}

void ResultsDatabase::replaceForumDirectory(const QStringList& cities, const QStringList& categories,
                                            const QList<DirectoryForum>& forums)
{
    ScopedTransaction transaction(connection());
    clearForumDirectory();
    for (const QString& city : cities)
        insertCity(city);
    for (const QString& category : categories)
        insertForumCategory(category);
    for (const DirectoryForum& forum : forums)
        insertDirectoryForum(forum);
    transaction.commit();
}

void ResultsDatabase::insertWatchedUser(const WatchedUser& user)
{
    exec(u"insert into person(用户,所在网站,重点) values(:pk1,:pk2,:pk3)"_s, {user.user, user.site, user.key});
}

bool ResultsDatabase::deleteWatchedUser(const QString& user, const QString& site)
{
    QSqlQuery query =
        run(connection(), u"select * from person where (用户=:pk1) and (所在网站=:pk2) order by ID"_s, {user, site});
    if (!query.next())
        return false;
    exec(u"delete * from person where ID=:pk1"_s, {query.value(u"ID"_s)});
    return true;
}

QList<UserPostCount> ResultsDatabase::postCountsByUser()
{
    return readRows<UserPostCount>(
        run(connection(), u"select count(*),用户 from personr group by 用户 order by count(*) desc"_s), userPostCount);
}

QList<UserPostCount> ResultsDatabase::postCountsByUserInMonth(int month, int year)
{
    return readRows<UserPostCount>(
        run(connection(),
            u"select count(*),用户 from personr where (month(发现日期)=:pk1) and (year(发现日期)=:pk2)group by 用户 order by count(*) desc"_s,
            {month, year}),
        userPostCount);
}

QList<UserPostCount> ResultsDatabase::postCountsByUserBetween(QDate from, QDate to)
{
    return readRows<UserPostCount>(
        run(connection(),
            u"select count(*),用户 from personr where 发现日期>=:pk1 and 发现日期<=:pk2 group by 用户 order by count(*) desc"_s,
            {from, to}),
        userPostCount);
}

QList<UserPostCount> ResultsDatabase::postCountsByUserOn(QDate day)
{
    return readRows<UserPostCount>(
        run(connection(),
            u"select count(*),用户 from personr where 发现日期=:pk1 group by 用户 order by count(*) desc"_s, {day}),
        userPostCount);
}

QList<DatePartCount> ResultsDatabase::userPostCountsByMonth(const QString& user)
{
    return readRows<DatePartCount>(
        run(connection(), u"select count(用户),month(发现日期) from personr where 用户=:pk1 group by month(发现日期)"_s,
            {user}),
        datePartCount);
}

QList<DatePartCount> ResultsDatabase::userPostCountsByDay(const QString& user)
{
    return readRows<DatePartCount>(
        run(connection(), u"select count(用户),day(发现日期) from personr where 用户=:pk1 group by day(发现日期)"_s,
            {user}),
        datePartCount);
}

QList<WatchedUserPost> ResultsDatabase::postsOfUser(const QString& user)
{
    return readWatchedUserPosts(
        run(connection(), u"select * from personr where 用户=:pk1 order by 发现日期 desc,发现时间 desc"_s, {user}));
}
