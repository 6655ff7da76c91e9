/*
 * Works out the days a briefing covers, either from a named choice counted back from today or from
 * an explicit ISO range. Each builder returns first and last inclusive, and text() writes a period
 * as Chinese dates for the draft's date line.
 */
#include "analysis/BriefingPeriod.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
QDate mondayOf(QDate day)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday; e.g. a Wednesday (3) goes back two days.
    return day.addDays(1 - day.dayOfWeek());
}

QString dayText(QDate day)
{
    return u"%1年%2月%3日"_s.arg(day.year()).arg(day.month()).arg(day.day());
}

std::optional<BriefingPeriod> refused(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return std::nullopt;
}
} // namespace

BriefingPeriod BriefingPeriod::thisWeek(QDate today)
{
    return {mondayOf(today), today};
}

BriefingPeriod BriefingPeriod::lastWeek(QDate today)
{
    const QDate monday = mondayOf(today).addDays(-7);
    // E.g. today a Wednesday: this week's Monday minus seven days, through that day plus six, the
    // Sunday just before this week's Monday.
    return {monday, monday.addDays(6)};
}

BriefingPeriod BriefingPeriod::lastSevenDays(QDate today)
{
    return {today.addDays(-6), today};
}

std::optional<BriefingPeriod> BriefingPeriod::parse(const QString& text, QDate today, QString* error)
{
    if (text == u"this-week"_s)
        return thisWeek(today);
    if (text == u"last-week"_s)
        return lastWeek(today);
    if (text == u"7d"_s)
        return lastSevenDays(today);
    // The pattern checks only the shape; QDate::fromString below then rejects days that do not
    // exist, such as a thirteenth month.
    static const QRegularExpression range(u"^(\\d{4}-\\d{2}-\\d{2})\\.\\.(\\d{4}-\\d{2}-\\d{2})$"_s);
    const QRegularExpressionMatch match = range.match(text);
    if (!match.hasMatch())
        return refused(error,
                       u"无法识别的简报时段“%1”：应为 this-week、last-week、7d 或 YYYY-MM-DD..YYYY-MM-DD"_s.arg(text));
    const QDate first = QDate::fromString(match.captured(1), Qt::ISODate);
    const QDate last = QDate::fromString(match.captured(2), Qt::ISODate);
    if (!first.isValid() || !last.isValid())
        return refused(error, u"简报时段“%1”中的日期不存在"_s.arg(text));
    if (first > last)
        return refused(error, u"简报时段“%1”的起始日期晚于结束日期"_s.arg(text));
    return BriefingPeriod{first, last};
}

QString BriefingPeriod::text() const
{
    // A one-day period is written once, without the joining "至".
    return first == last ? dayText(first) : dayText(first) + u"至"_s + dayText(last);
}
