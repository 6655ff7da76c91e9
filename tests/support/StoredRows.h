#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// How many rows of table data carry this link.
inline int storedRowCount(const QSqlDatabase& db, const QString& link)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select count(*) from data where 帖子链接=?"));
    query.addBindValue(link);
    query.exec();
    return query.next() ? query.value(0).toInt() : -1;
}

// One column of the data row with this link, as written (the database's readers trim char columns).
inline QString storedText(const QSqlDatabase& db, const QString& link, const QString& column)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select ") + column + QStringLiteral(" from data where 帖子链接=?"));
    query.addBindValue(link);
    query.exec();
    return query.next() ? query.value(0).toString() : QString();
}
