/*
 * Maps a location to an engine (an address means PostgreSQL, anything else an SQLite path), points
 * a connection at that location, and asks the driver's native handle whether a transaction is
 * open.
 */
#include "store/StoreEngine.h"

#include "store/DatabaseAddress.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
template <typename Handle> Handle* driverHandle(const QSqlDatabase& db, const char* typeName)
{
    // The handle's type name is checked before the cast, so a handle of one engine is never read
    // as the other's; there is no handle when no driver is set.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<Handle* const*>(handle.data());
}
} // namespace

StoreEngine engineOfLocation(const QString& location)
{
    return DatabaseAddress::isAddress(location) ? StoreEngine::Postgresql : StoreEngine::Sqlite;
}

StoreEngine engineOf(const QSqlDatabase& db)
{
    // Any driver other than QPSQL is taken as SQLite.
    return db.driverName() == u"QPSQL"_s ? StoreEngine::Postgresql : StoreEngine::Sqlite;
}

QString driverName(StoreEngine engine)
{
    return engine == StoreEngine::Postgresql ? u"QPSQL"_s : u"QSQLITE"_s;
}

bool setLocation(QSqlDatabase& db, const QString& location)
{
    if (engineOfLocation(location) == StoreEngine::Sqlite) {
        db.setDatabaseName(location);
        return true;
    }
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(location);
    // An address that cannot be parsed returns before any field of the connection is set.
    if (!address)
        return false;
    db.setHostName(address->host);
    db.setPort(address->port);
    db.setUserName(address->user);
    db.setPassword(address->password);
    db.setDatabaseName(address->database);
    // The start waits on the store: an unreachable server must not hold it for the system's minutes-long default.
    db.setConnectOptions(u"connect_timeout=10"_s);
    return true;
}

bool transactionOpen(const QSqlDatabase& db)
{
    // Qt names the handle by libpq's struct, not by its typedef.
    if (PGconn* connection = driverHandle<PGconn>(db, "pg_conn*")) {
        const PGTransactionStatusType status = PQtransactionStatus(connection);
        // A transaction in the error state still counts as open: it stays open until it is rolled
        // back.
        return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
    }
    if (sqlite3* connection = driverHandle<sqlite3>(db, "sqlite3*"))
        return sqlite3_get_autocommit(connection) == 0;
    return false;
}
