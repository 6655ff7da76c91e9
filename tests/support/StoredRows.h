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
