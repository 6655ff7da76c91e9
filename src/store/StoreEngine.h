#pragma once

#include <QString>

class QSqlDatabase;

// The results store is an SQLite file (the embedded default) or a PostgreSQL database shared by several watchers.
enum class StoreEngine { Sqlite, Postgresql };

StoreEngine engineOfLocation(const QString& location);
StoreEngine engineOf(const QSqlDatabase& db);
QString driverName(StoreEngine engine);

// Points the connection at the location; false, with nothing set, when an address cannot be read.
bool setLocation(QSqlDatabase& db, const QString& location);

// True while a transaction begun on this connection is neither committed nor rolled back.
bool transactionOpen(const QSqlDatabase& db);
