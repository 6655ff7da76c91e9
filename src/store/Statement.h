#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class QSqlDatabase;

// Runs one statement of the program's dialect, spelled for the connection's engine, with its :pk1, :pk2 ... values
// bound in order; QDate and QTime values are bound as their stored text, a null QString as an empty text. The query
// reads forward only. Throws DatabaseError when the statement fails. Every table family of the store runs its
// statements through it.
QSqlQuery runStatement(const QSqlDatabase& db, const QString& statement, const QList<QVariant>& values = {});
