#include "store/ResultsDatabase.h"

#include "base/log/LogCategories.h"
#include "store/DatabaseAddress.h"
#include "store/Dialect.h"
#include "store/PushOutbox.h"
#include "store/ScopedTransaction.h"
#include "store/Statement.h"
#include "store/StoreEngine.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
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
