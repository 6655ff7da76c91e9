#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class ResultsDatabase;

// The number of hits stored for one site.
struct SiteHitCount {
    QString site;
    int count = 0;

    bool operator==(const SiteHitCount&) const = default;
};

// One row of a ranking of users by their posts in personr.
struct UserPostCount {
    QString user;
    int count = 0;

    bool operator==(const UserPostCount&) const = default;
};

// One row of a ranking of keywords by their hits in data.
struct KeywordCount {
    QString keyword;
    int count = 0;

    bool operator==(const KeywordCount&) const = default;
};

// The posts of one user, or the hits of one keyword, that fall on one month of the year, or one day of the month.
struct DatePartCount {
    int part = 0; // the month (1 to 12) or the day (1 to 31)
    int count = 0;

    bool operator==(const DatePartCount&) const = default;
};

// The statistics of the stored hits (data) and watched users' posts (personr): the counts behind the analysis
// windows, the ranking bar and the records browser. On the store's connection, on the UI thread; every method
// throws DatabaseError when a statement fails.
class StoreStatistics final {
public:
    explicit StoreStatistics(ResultsDatabase& database);

    // The hits of data counted by keyword, most first: all of them, those of one site, and those from one day to
    // another (both included).
    QList<KeywordCount> hitCountsByKeyword();
    QList<KeywordCount> hitCountsByKeywordOnSite(const QString& site);
    QList<KeywordCount> hitCountsByKeywordBetween(QDate from, QDate to);
    // The distinct keyword texts and site names of data, trimmed.
    QStringList hitKeywords();
    QStringList hitSites();
    // The hits of one keyword text: their number, and their number by month of the year, whatever the year.
    int hitCountOfKeyword(const QString& keyword);
    QList<DatePartCount> keywordHitCountsByMonth(const QString& keyword);
    // The keyword texts of the hits stored on one day, most hits first; each distinct stored text counts on its own.
    QList<KeywordCount> keywordCountsOn(QDate day);
    // The records browser's hits by site.
    QList<SiteHitCount> hitCountsBySite();

    // The posts of personr counted by user, most first: all of them, those of one month of one year, those from
    // one day to another (both included) and those of one day.
    QList<UserPostCount> postCountsByUser();
    QList<UserPostCount> postCountsByUserInMonth(int month, int year);
    QList<UserPostCount> postCountsByUserBetween(QDate from, QDate to);
    QList<UserPostCount> postCountsByUserOn(QDate day);
    // One user's posts counted by month of the year and by day of the month, whatever the year or month.
    QList<DatePartCount> userPostCountsByMonth(const QString& user);
    QList<DatePartCount> userPostCountsByDay(const QString& user);

private:
    ResultsDatabase& m_database;
};
