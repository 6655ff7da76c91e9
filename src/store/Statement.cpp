#include "store/Statement.h"

#include "base/platform/DateFormats.h"
#include "store/Dialect.h"
#include "store/ResultsDatabase.h"
#include "store/StoreEngine.h"

#include <QSqlError>

using namespace Qt::StringLiterals;

namespace {
QVariant boundValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return DateFormats::storedDate(value.toDate());
    case QMetaType::QTime:
        return DateFormats::storedTime(value.toTime());
    case QMetaType::QString:
        // The driver binds a null string as NULL, which no text equals: an empty text is one value, however made.
        return value.toString().isNull() ? QVariant(QString(u""_s)) : value;
    default:
        return value;
    }
}

DatabaseError statementError(const QString& statement, const QSqlError& error)
{
    return DatabaseError(QString(statement + u": "_s + error.text()).toStdString(), error.nativeErrorCode());
}

} // namespace

QSqlQuery runStatement(const QSqlDatabase& db, const QString& statement, const QList<QVariant>& values)
{
    QSqlQuery query(db);
    // Every reader goes through its rows once: no copy of the rows read is kept.
    query.setForwardOnly(true);
    const QString spelled = toDialect(statement, engineOf(db));
    // PostgreSQL prepares no schema statement: a statement without values runs as it is.
    if (values.isEmpty()) {
        if (!query.exec(spelled))
            throw statementError(statement, query.lastError());
        return query;
    }
    // An unchecked failed prepare shows up later only as "Parameter count mismatch".
    if (!query.prepare(spelled))
        throw statementError(statement, query.lastError());
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(u":pk"_s + QString::number(i + 1), boundValue(values[i]));
    if (!query.exec())
        throw statementError(statement, query.lastError());
    return query;
}
