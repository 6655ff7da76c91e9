/*
 * Turns the store's per-user post counts into ranked rows and bar charts, and a watched user's
 * stored posts into table rows. rankUsers picks the store query for the period through postCounts,
 * then numbers the rows in the order the store returns them. postsByMonth and postsByDay both go
 * through barChart, which labels each date part with its unit. userPosts numbers its rows from 1
 * and puts a blank before each title.
 */
#include "analysis/PostingStatistics.h"

#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "store/StoreStatistics.h"
#include "store/StoredWatchedUsers.h"

using namespace Qt::StringLiterals;

namespace PostingStatistics {

namespace {
QList<UserPostCount> postCounts(StoreStatistics statistics, Period period, ChosenDays chosen)
{
    // Today is read once, so every period case works from the same day even when the call runs
    // across midnight.
    const QDate today = Clock::today();
    switch (period) {
    case Period::All:
        return statistics.postCountsByUser();
    case Period::ThisMonth:
        return statistics.postCountsByUserInMonth(today.month(), today.year());
    case Period::ThisWeek:
        // The week runs from its Monday to today: on a Thursday, mondayOf goes three days back and
        // the range holds four days.
        return statistics.postCountsByUserBetween(mondayOf(today), today);
    case Period::Today:
        return statistics.postCountsByUserOn(today);
    case Period::Chosen:
        return statistics.postCountsByUserBetween(chosen.first, chosen.second);
    }
    // Reached only for a value outside the enum, which gives an empty ranking.
    return {};
}

BarChart barChart(const QString& title, const QList<DatePartCount>& counts, const QString& unit)
{
    BarChart chart{title, {}};
    for (const DatePartCount& count : counts)
        chart.bars.append({QString::number(count.part) + unit, count.count});
    return chart;
}
} // namespace

QDate mondayOf(QDate day)
{
    // dayOfWeek is 1 for Monday through 7 for Sunday, so the shift is 0 on a Monday, -3 on a
    // Thursday and -6 on a Sunday.
    return day.addDays(1 - day.dayOfWeek());
}

QList<UserRank> rankUsers(StoreStatistics statistics, Period period, ChosenDays chosen)
{
    QList<UserRank> ranking;
    for (const UserPostCount& count : postCounts(statistics, period, chosen))
        ranking.append({int(ranking.size() + 1), count.user, count.count});
    return ranking;
}

BarChart postsByMonth(StoreStatistics statistics, const QString& user)
{
    return barChart(user + u"-月发帖/回帖分布图"_s, statistics.userPostCountsByMonth(user), u"月"_s);
}

BarChart postsByDay(StoreStatistics statistics, const QString& user)
{
    return barChart(user + u"-日发帖/回帖分布图"_s, statistics.userPostCountsByDay(user), u"日"_s);
}

QList<UserPostRow> userPosts(StoredWatchedUsers watchedUsers, const QString& user)
{
    QList<UserPostRow> rows;
    for (const WatchedUserPost& post : watchedUsers.postsOfUser(user)) {
        // The number is the row's position, so the first post gets "1".
        const QString number = QString::number(rows.size() + 1);
        rows.append(
            {{number, u" "_s + post.title, post.user, DateFormats::shortDate(post.foundDate), post.site}, post.link});
    }
    return rows;
}

QString userPostsHeading(const QString& user, qsizetype count)
{
    return u"网民ID: \""_s + user + u"\" 共有："_s + QString::number(count) + u"条记录"_s;
}

} // namespace PostingStatistics
