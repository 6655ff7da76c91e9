#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Fixed zh-CN forms, so what the user sees (and tests read) does not depend on the machine's locale.
namespace DateFormats {
inline QString shortDate(QDate date)
{
    return date.toString(QStringLiteral("yyyy/M/d"));
}
inline QString longTime(QTime time)
{
    return time.toString(QStringLiteral("H:mm:ss"));
}
// How dates and times are stored in the database: sortable text.
inline QString storedDate(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}
inline QString storedTime(QTime time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}
// The date part of a stored date text ("yyyy-MM-dd", perhaps followed by a time); invalid when unparsable.
inline QDate parseStoredDate(QStringView text)
{
    return QDate::fromString(text.left(10).toString(), QStringLiteral("yyyy-MM-dd"));
}
inline QTime parseStoredTime(QStringView text)
{
    return QTime::fromString(text.toString(), QStringLiteral("HH:mm:ss"));
}
} // namespace DateFormats
