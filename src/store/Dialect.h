#pragma once

#include "store/StoreEngine.h"

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The program's statements are written in the Jet dialect; these are the forms SQLite and PostgreSQL spell
// otherwise.
QString toSqliteDialect(const QString& statement);
QString toPostgresqlDialect(const QString& statement);
QString toDialect(const QString& statement, StoreEngine engine);

// month(), year() and day() on stored dates, which SQLite lacks. False when the driver handle is not SQLite.
bool registerDateFunctions(const QSqlDatabase& db);

// The same three functions made in a PostgreSQL store, with the stored_date() they read a date with: like the
// SQLite ones, they give NULL for a text that is not a date rather than failing the statement.
extern const QStringList postgresqlDateFunctions;
