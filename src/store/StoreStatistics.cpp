/*
 * Counts stored hits by keyword, site and day, and watched-user posts by user, month and day, for
 * rankings and charts. Each method runs one statement on the database's connection through
 * runStatement and reads every row with readRows and one of the row readers below. Each reader
 * knows the column order its statements yield. The hit statements come from AnalysisStatements,
 * and the personr statements are written here in the program's dialect. runStatement spells them
 * for the engine and binds dates as stored text.
 */
#include "store/StoreStatistics.h"

#include "store/AnalysisStatements.h"
#include "store/RowReading.h"
#include "store/Statement.h"

using namespace Qt::StringLiterals;
using namespace RowReading;

namespace {
// The rankings give the count first, then the user.
UserPostCount userPostCount(const QSqlQuery& query)
{
    // Users come from char columns and are trimmed, so padding never makes two rankings of one
    // user differ.
    return {.user = trimmed(query, 1), .count = query.value(0).toInt()};
}

// The keyword rankings give the keyword first, then the count.
KeywordCount keywordCount(const QSqlQuery& query)
{
    // The order is the reverse of the user rankings: keyword in column 0, count in column 1.
    return {.keyword = trimmed(query, 0), .count = query.value(1).toInt()};
}

QStringList trimmedTexts(QSqlQuery query)
{
    // Reads one trimmed text per row from column 0.
    return readRows<QString>(std::move(query), [](const QSqlQuery& row) { return trimmed(row, 0); });
}

// The charts give the count first, then the month or day.
DatePartCount datePartCount(const QSqlQuery& query)
{
    // part is the month number or the day of the month that the statement grouped by.
    return {.part = query.value(1).toInt(), .count = query.value(0).toInt()};
}
} // namespace

StoreStatistics::StoreStatistics(ResultsDatabase& database)
    : m_database(database)
{}

QList<KeywordCount> StoreStatistics::hitCountsByKeyword()
{
    // An empty table gives an empty list.
    return readRows<KeywordCount>(runStatement(m_database.connection(), AnalysisStatements::byKeyword), keywordCount);
}

QList<KeywordCount> StoreStatistics::hitCountsByKeywordOnSite(const QString& site)
{
    return readRows<KeywordCount>(runStatement(m_database.connection(), AnalysisStatements::byKeywordOnSite, {site}),
                                  keywordCount);
}

QList<KeywordCount> StoreStatistics::hitCountsByKeywordBetween(QDate from, QDate to)
{
    // from and to are bound as :pk1 and :pk2 in that order.
    return readRows<KeywordCount>(
        runStatement(m_database.connection(), AnalysisStatements::byKeywordBetween, {from, to}), keywordCount);
}

QStringList StoreStatistics::hitKeywords()
{
    return trimmedTexts(runStatement(m_database.connection(), AnalysisStatements::keywords));
}

QStringList StoreStatistics::hitSites()
{
    return trimmedTexts(runStatement(m_database.connection(), AnalysisStatements::sites));
}

int StoreStatistics::hitCountOfKeyword(const QString& keyword)
{
    QSqlQuery query = runStatement(m_database.connection(), AnalysisStatements::ofKeyword, {keyword});
    // Gives 0 when the query yields no row.
    return query.next() ? query.value(0).toInt() : 0;
}

QList<DatePartCount> StoreStatistics::keywordHitCountsByMonth(const QString& keyword)
{
    return readRows<DatePartCount>(
        runStatement(m_database.connection(), AnalysisStatements::ofKeywordByMonth, {keyword}), datePartCount);
}

QList<KeywordCount> StoreStatistics::keywordCountsOn(QDate day)
{
    return readRows<KeywordCount>(runStatement(m_database.connection(), AnalysisStatements::byKeywordOnDay, {day}),
                                  keywordCount);
}

QList<SiteHitCount> StoreStatistics::hitCountsBySite()
{
    return readRows<SiteHitCount>(runStatement(m_database.connection(), AnalysisStatements::hitCountsBySite),
                                  [](const QSqlQuery& query) {
                                      // The site is in column 0 and the count in column 1, the
                                      // same order as the keyword rankings.
                                      return SiteHitCount{.site = trimmed(query, 0), .count = query.value(1).toInt()};
                                  });
}

QList<UserPostCount> StoreStatistics::postCountsByUser()
{
    // Ordered by count, highest first; the statement sets no order among users with equal counts.
    return readRows<UserPostCount>(
        runStatement(m_database.connection(),
                     u"select count(*),用户 from personr group by 用户 order by count(*) desc"_s),
        userPostCount);
}

QList<UserPostCount> StoreStatistics::postCountsByUserInMonth(int month, int year)
{
    // month is bound to :pk1 and year to :pk2; month() and year() are spelled for the engine by
    // runStatement.
    return readRows<UserPostCount>(
        runStatement(
            m_database.connection(),
            u"select count(*),用户 from personr where (month(发现日期)=:pk1) and (year(发现日期)=:pk2)group by 用户 order by count(*) desc"_s,
            {month, year}),
        userPostCount);
}

QList<UserPostCount> StoreStatistics::postCountsByUserBetween(QDate from, QDate to)
{
    // Both ends are inclusive: a day equal to from or to is counted.
    return readRows<UserPostCount>(
        runStatement(
            m_database.connection(),
            u"select count(*),用户 from personr where 发现日期>=:pk1 and 发现日期<=:pk2 group by 用户 order by count(*) desc"_s,
            {from, to}),
        userPostCount);
}

QList<UserPostCount> StoreStatistics::postCountsByUserOn(QDate day)
{
    // Only posts whose found date equals the day are counted.
    return readRows<UserPostCount>(
        runStatement(m_database.connection(),
                     u"select count(*),用户 from personr where 发现日期=:pk1 group by 用户 order by count(*) desc"_s,
                     {day}),
        userPostCount);
}

QList<DatePartCount> StoreStatistics::userPostCountsByMonth(const QString& user)
{
    // Grouped by month alone, so posts from the same month of different years fall into one row:
    // posts in the third month of two years give a single row with part 3.
    return readRows<DatePartCount>(
        runStatement(m_database.connection(),
                     u"select count(用户),month(发现日期) from personr where 用户=:pk1 group by month(发现日期)"_s,
                     {user}),
        datePartCount);
}

QList<DatePartCount> StoreStatistics::userPostCountsByDay(const QString& user)
{
    // Grouped by the day of the month alone: posts found on the 5th of any month share one row
    // with part 5.
    return readRows<DatePartCount>(
        runStatement(m_database.connection(),
                     u"select count(用户),day(发现日期) from personr where 用户=:pk1 group by day(发现日期)"_s, {user}),
        datePartCount);
}
