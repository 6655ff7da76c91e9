#pragma once

#include "store/DatabaseAddress.h"
#include "store/Dialect.h"
#include "store/ResultsDatabase.h"
#include "store/StoreEngine.h"
#include "support/PrivateCluster.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The stores a store test runs against: SQLite files, or, with VESTREL_TEST_STORE=postgresql, the databases of
// one private PostgreSQL cluster that lives as long as this object (one for the whole test executable).
class TestStores final {
public:
    // The stores of this test executable, for fixtures that make their own database; its initTestCase starts them.
    static TestStores& ofThisRun()
    {
        static TestStores stores;
        return stores;
    }

    static StoreEngine engine()
    {
        return qEnvironmentVariable("VESTREL_TEST_STORE") == QLatin1String("postgresql") ? StoreEngine::Postgresql
                                                                                         : StoreEngine::Sqlite;
    }
    static bool onPostgresql() { return engine() == StoreEngine::Postgresql; }

    // Starts the cluster that a PostgreSQL run needs; false, with error(), when it cannot.
    bool start()
    {
        if (!onPostgresql())
            return true;
        m_cluster = std::make_unique<PrivateCluster>();
        return m_cluster->isRunning();
    }
    void stop() { m_cluster.reset(); }
    QString error() const { return m_cluster ? m_cluster->error() : QString(); }

    // Where a new, empty store is: the file zxly.dat in dir, or a new database of the cluster.
    QString freshLocation(const QTemporaryDir& dir)
    {
        return m_cluster ? m_cluster->createDatabase() : dir.filePath(ResultsDatabase::fileName());
    }
    // The address of a database of the cluster that nobody made.
    QString missingDatabase() const { return m_cluster ? m_cluster->address(QStringLiteral("missing")) : QString(); }

private:
    std::unique_ptr<PrivateCluster> m_cluster;
};

// A connection of its own to a store, as an older build or another program would have it; statements are
// written in the program's dialect.
class OtherConnection final {
public:
    explicit OtherConnection(const QString& location, const QString& name = QStringLiteral("other"))
        : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driverName(engineOfLocation(location)), m_name);
        m_open = setLocation(db, location) && db.open();
    }
    ~OtherConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool run(const QStringList& statements) const
    {
        QSqlQuery query(db());
        bool done = m_open;
        for (const QString& statement : statements)
            done = done && query.exec(toDialect(statement, engineOf(db())));
        return done;
    }

private:
    QString m_name;
    bool m_open = false;
};

// What a store holds, read from its engine's catalog: names in order, the schema version (-1 when unreadable).
namespace StoreCatalog {
inline QStringList firstColumn(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    QStringList values;
    if (!query.exec(statement))
        return {query.lastError().text()};
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

inline bool onPostgresql(const QSqlDatabase& db)
{
    return engineOf(db) == StoreEngine::Postgresql;
}

// The program's tables, without the engine's own and without PostgreSQL's schema_version.
inline QStringList tables(const QSqlDatabase& db)
{
    return firstColumn(db, onPostgresql(db)
                               ? QStringLiteral("select table_name from information_schema.tables where "
                                                "table_schema=current_schema() and table_type='BASE TABLE' and "
                                                "table_name<>'schema_version' order by table_name")
                               : QStringLiteral("select name from sqlite_master where type='table' and name not "
                                                "like 'sqlite_%' order by name"));
}

// The indexes the program made (not those of the primary keys), by name and by their tables' names.
inline QStringList indexNames(const QSqlDatabase& db)
{
    return firstColumn(db, onPostgresql(db) ? QStringLiteral("select indexname from pg_indexes where "
                                                             "schemaname=current_schema() and indexname not like "
                                                             "'%\\_pkey' order by indexname")
                                            : QStringLiteral("select name from sqlite_master where type='index' and "
                                                             "name not like 'sqlite_%' order by name"));
}

inline QStringList tablesOfIndexes(const QSqlDatabase& db)
{
    return firstColumn(db, onPostgresql(db) ? QStringLiteral("select tablename from pg_indexes where "
                                                             "schemaname=current_schema() and indexname not like "
                                                             "'%\\_pkey' order by tablename")
                                            : QStringLiteral("select tbl_name from sqlite_master where type='index' "
                                                             "order by tbl_name"));
}

inline int schemaVersion(const QSqlDatabase& db)
{
    if (onPostgresql(db) && firstColumn(db, QStringLiteral("select to_regclass('schema_version') is null")) ==
                                QStringList{QStringLiteral("true")})
        return 0;
    const QStringList version = firstColumn(db, onPostgresql(db) ? QStringLiteral("select version from schema_version")
                                                                 : QStringLiteral("PRAGMA user_version"));
    return version.size() == 1 ? version.first().toInt() : -1;
}
} // namespace StoreCatalog

// Another watcher of a shared store, played by a trigger: before each insert into the table whose row is not there
// yet (condition, on new), it stores its own row (columns and values, over new) first, so the insert finds its row
// present. SQLite's trigger does not fire for its own insert; PostgreSQL's is kept from doing so by its depth.
inline bool playAnotherWatcher(const QSqlDatabase& db, const QString& table, const QString& condition,
                               const QString& columns, const QString& values)
{
    QSqlQuery query(db);
    const QString missing = QStringLiteral("not exists(select 1 from %1 where %2)").arg(table, condition);
    const QString insert = QStringLiteral("insert into %1(%2) values(%3);").arg(table, columns, values);
    if (engineOf(db) == StoreEngine::Postgresql) {
        return query.exec(QStringLiteral("create function other_watcher() returns trigger language plpgsql as $$ begin "
                                         "if pg_trigger_depth() = 1 and %1 then %2 end if; return new; end $$")
                              .arg(missing, insert)) &&
               query.exec(QStringLiteral("create trigger other_watcher before insert on %1 for each row execute "
                                         "function other_watcher()")
                              .arg(table));
    }
    return query.exec(QStringLiteral("create trigger other_watcher before insert on %1 when %2 begin %3 end")
                          .arg(table, missing, insert));
}
