#include "analysis/PostingStatistics.h"

#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "store/ResultsDatabase.h"

using namespace Qt::StringLiterals;

namespace PostingStatistics {

namespace {
QList<UserPostCount> postCounts(ResultsDatabase& db, Period period, ChosenDays chosen)
{
    const QDate today = Clock::today();
    switch (period) {
    case Period::All:
        return db.postCountsByUser();
    case Period::ThisMonth:
        return db.postCountsByUserInMonth(today.month(), today.year());
    case Period::ThisWeek:
        return db.postCountsByUserBetween(mondayOf(today), today);
    case Period::Today:
        return db.postCountsByUserOn(today);
    case Period::Chosen:
        return db.postCountsByUserBetween(chosen.first, chosen.second);
    }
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
    return day.addDays(1 - day.dayOfWeek());
}

QList<UserRank> rankUsers(ResultsDatabase& db, Period period, ChosenDays chosen)
{
    QList<UserRank> ranking;
    for (const UserPostCount& count : postCounts(db, period, chosen))
        ranking.append({int(ranking.size() + 1), count.user, count.count});
    return ranking;
}

BarChart postsByMonth(ResultsDatabase& db, const QString& user)
{
    return barChart(user + u"-月发帖/回帖分布图"_s, db.userPostCountsByMonth(user), u"月"_s);
}

BarChart postsByDay(ResultsDatabase& db, const QString& user)
{
    return barChart(user + u"-日发帖/回帖分布图"_s, db.userPostCountsByDay(user), u"日"_s);
}

QList<UserPostRow> userPosts(ResultsDatabase& db, const QString& user)
{
    QList<UserPostRow> rows;
    for (const WatchedUserPost& post : db.postsOfUser(user)) {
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
