#include "store/BriefingDraftStatements.h"

#include "base/platform/DateFormats.h"
#include "base/text/Text.h"
#include "store/ResultsDatabase.h"
#include "store/Statement.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {
// A multi-term rule stores its terms joined by ",": their number is the commas plus one. A post has a row of each
// kind at most (a title and a content hit), so its keywords are the terms of its row with the most, and one more when
// its other row names another keyword text. The grouping and the order run in the store, so that a week of a large
// file never comes over the connection row by row. Ordered by keywords, then sites, a post with several of either
// comes before those with one of each.
const QString hotPostsStatement =
    u"select * from (select 帖子链接 as link,min(帖子标题) as title,min(所在网站) as site,min(发现日期) as first_day,"
    u"count(distinct 所在网站) as sites,max(length(关键字)-length(replace(关键字,',',''))+1)+count(distinct 关键字)-1 "
    u"as terms,count(*) as hits from data where (发现日期>=:pk1) and (发现日期<=:pk2) and (标志='0' or 标志='1') "
    u"group by 帖子链接) as posts order by terms desc,sites desc,hits desc,first_day desc,link limit "_s;
const QString microblogStatement =
    u"select 帖子标题,帖子链接,所在网站,发现日期,发现时间 from data where (发现日期>=:pk1) and (发现日期<=:pk2) "
    u"and 标志='2' order by 发现日期 desc,发现时间 desc,ID desc limit "_s;
const QString bySiteStatement =
    u"select 所在网站,关键字,count(*) from data where (发现日期>=:pk1) and (发现日期<=:pk2) group by 所在网站,关键字 "
    u"order by 所在网站,count(*) desc,关键字"_s;

QString trimmed(const QSqlQuery& query, int column)
{
    return Text::trimBlanks(query.value(column).toString());
}
} // namespace

BriefingDraftStatements::BriefingDraftStatements(ResultsDatabase& database)
    : m_database(database)
{}

QList<PeriodPost> BriefingDraftStatements::hotPosts(QDate from, QDate to, int limit)
{
    QSqlQuery query = runStatement(m_database.connection(), hotPostsStatement + QString::number(limit), {from, to});
    QList<PeriodPost> posts;
    while (query.next())
        posts.append({.title = trimmed(query, 1),
                      .link = trimmed(query, 0),
                      .site = trimmed(query, 2),
                      .firstDay = DateFormats::parseStoredDate(trimmed(query, 3)),
                      .keywords = query.value(5).toInt(),
                      .sites = query.value(4).toInt(),
                      .hits = query.value(6).toInt()});
    return posts;
}

QList<PeriodMicroblogText> BriefingDraftStatements::microblogTexts(QDate from, QDate to, int limit)
{
    QSqlQuery query = runStatement(m_database.connection(), microblogStatement + QString::number(limit), {from, to});
    QList<PeriodMicroblogText> texts;
    while (query.next())
        texts.append({.text = trimmed(query, 0),
                      .page = trimmed(query, 1),
                      .site = trimmed(query, 2),
                      .day = DateFormats::parseStoredDate(trimmed(query, 3)),
                      .time = trimmed(query, 4)});
    return texts;
}

QList<SiteKeywordCount> BriefingDraftStatements::keywordCountsBySite(QDate from, QDate to)
{
    QSqlQuery query = runStatement(m_database.connection(), bySiteStatement, {from, to});
    QList<SiteKeywordCount> counts;
    while (query.next())
        counts.append({trimmed(query, 0), trimmed(query, 1), query.value(2).toInt()});
    return counts;
}
