#pragma once

#include <QString>

class QSqlDatabase;

// The program's statements are written in the Jet dialect; these are the few forms SQLite spells otherwise.
QString toSqliteDialect(const QString& statement);

// month(), year() and day() on stored dates, which SQLite lacks. False when the driver handle is not SQLite.
bool registerDateFunctions(const QSqlDatabase& db);
