#pragma once

#include "analysis/BarChart.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class StoreStatistics;
class StoredWatchedUsers;

// The counts behind the watched-users window: users ranked by their posts found (table personr) over a period,
// one user's posts per month and per day, and the list of one user's posts. Today is the clock's.
namespace PostingStatistics {

enum class Period { All, ThisMonth, ThisWeek, Today, Chosen }; // 全部, 本月, 本周, 今天, 自选

// The two date pickers of "自选". A first day after the second gives an empty ranking, and so does a missing day.
struct ChosenDays {
    QDate first;
    QDate second;
};

struct UserRank {
    int rank = 0; // 1 for the user with the most posts
    QString user;
    int count = 0;

    bool operator==(const UserRank&) const = default;
};

// The Monday of the week that holds the day: the day itself on a Monday, six days back on a Sunday.
QDate mondayOf(QDate day);

// Every user with posts in the period, most first; users no longer watched count too.
QList<UserRank> rankUsers(StoreStatistics statistics, Period period, ChosenDays chosen = {});

using ::BarChart;
using ::ChartBar;

// One user's posts per month of the year, months of different years in one bar ("1月" ...).
BarChart postsByMonth(StoreStatistics statistics, const QString& user);
// One user's posts per day of the month, across all months ("1日" ...).
BarChart postsByDay(StoreStatistics statistics, const QString& user);

// One row of the list of a user's posts: number, a blank and the title, user, day found, site; and its link.
struct UserPostRow {
    QStringList cells;
    QString link;

    bool operator==(const UserPostRow&) const = default;
};

// The user's posts, newest first.
QList<UserPostRow> userPosts(StoredWatchedUsers watchedUsers, const QString& user);
// The heading over the list: 网民ID: "user" 共有：n条记录
QString userPostsHeading(const QString& user, qsizetype count);

} // namespace PostingStatistics
