#pragma once

#include "base/platform/DateFormats.h"
#include "base/text/Text.h"
#include "model/Records.h"
#include "store/ResultsDatabase.h"
#include "store/Statement.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// How the table families of the store read their rows: the store's own, used by no caller of it.
namespace RowReading {
inline QString text(const QSqlQuery& query, const QString& column)
{
    return query.value(column).toString();
}

inline QString text(const QSqlQuery& query, int column)
{
    return query.value(column).toString();
}

// char(n) columns are fixed width in the program's eyes: readers trim them, as the program trims (a title
// indented with full-width blanks keeps them).
inline QString trimmed(const QSqlQuery& query, const QString& column)
{
    return Text::trimBlanks(text(query, column));
}

inline QString trimmed(const QSqlQuery& query, int column)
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

inline std::optional<QString> firstValue(QSqlQuery query, const QString& column)
{
    if (!query.next())
        return std::nullopt;
    return text(query, column);
}

inline QSqlQuery runForWindow(const QSqlDatabase& db, const QString& oneDay, const QString& range, DateWindow window)
{
    return window.singleDay() ? runStatement(db, oneDay, {window.from})
                              : runStatement(db, range, {window.from, window.to});
}

// The highest ID of the table; 0 when it is empty.
inline qint64 lastId(const QSqlDatabase& db, const QString& table)
{
    QSqlQuery query = runStatement(db, QStringLiteral("select max(ID) from ") + table);
    return query.next() ? query.value(0).toLongLong() : 0;
}
} // namespace RowReading
