#pragma once

#include <QString>

// The statements behind the analysis windows and the ranking bar, in SQL that SQLite runs as it is, so that the sqlite3
// shell can run the very same text as a baseline. The month is read from the stored date text (yyyy-MM-dd): SQLite has
// no month(), and a function of ours would be slower on the many hits of a common keyword.
namespace AnalysisStatements {
inline const QString byKeyword =
    QStringLiteral("select 关键字,count(*) from data group by 关键字 order by count(*) desc");
inline const QString byKeywordOnSite =
    QStringLiteral("select 关键字,count(*) from data where 所在网站=:pk1 group by 关键字 order by count(*) desc");
inline const QString byKeywordBetween = QStringLiteral("select 关键字,count(*) from data where (发现日期>=:pk1) and "
                                                       "(发现日期<=:pk2) group by 关键字 order by count(*) desc");
inline const QString byKeywordOnDay = QStringLiteral(
    "select 关键字,count(关键字) from data where 发现日期=:pk1 group by 关键字 order by count(关键字) desc");
inline const QString keywords = QStringLiteral("select distinct 关键字  from data");
inline const QString sites = QStringLiteral("select distinct 所在网站 from data");
inline const QString ofKeyword = QStringLiteral("select count(关键字)from data where 关键字=:pk1");
inline const QString ofKeywordByMonth =
    QStringLiteral("select count(关键字),cast(substr(发现日期,6,2) as integer) as 月 from data where 关键字=:pk1 "
                   "group by 月 order by 月");
// The hits of a range of days, newest first: the display window at start, and the records browser's week.
inline const QString hitsBetweenDays = QStringLiteral(
    "select * from data where (发现日期>=:pk1) and (发现日期<=:pk2) order by 发现日期 desc,发现时间 desc");
inline const QString hitsWithTitleLike =
    QStringLiteral("select * from data where (帖子标题 like :pk1) and (发现日期>=:pk2) and (发现日期<=:pk3) "
                   "order by 发现日期 desc, 发现时间 desc");
// By site name, as SQLite gives the groups; PostgreSQL gives them in no order of its own.
inline const QString hitCountsBySite =
    QStringLiteral("select 所在网站,count(*) from data  group by 所在网站 order by 所在网站");
} // namespace AnalysisStatements
