/*
 * Turns StoredHits queries into what the records browser and the keyword view show, with today
 * taken from Clock so the day choices follow the clock. Each KeywordDay selects both a query and a
 * wording, and in every switch All breaks out to the return after it.
 */
#include "analysis/HitRecords.h"

#include "base/platform/Clock.h"
#include "base/text/Text.h"
#include "store/StoreStatistics.h"

using namespace Qt::StringLiterals;

namespace HitRecords {

namespace {
QString summary(const QString& opening, const QString& keyword, qsizetype count)
{
    return opening + u"监控关键字《"_s + keyword + u"》 共发现"_s + QString::number(count) + u"个帖子,详情如下："_s;
}
} // namespace

QStringList siteCountLines(const QList<SiteHitCount>& counts)
{
    QStringList lines;
    // The total is summed from the same counts, so the last line equals the sum of the lines above
    // it.
    int total = 0;
    for (const SiteHitCount& count : counts) {
        lines.append(count.site + u"记录数:"_s + QString::number(count.count));
        total += count.count;
    }
    lines.append(u"总记录数:"_s + QString::number(total));
    return lines;
}

QList<StoredHit> search(StoredHits hits, const Search& search)
{
    if (search.text.isEmpty())
        return hits.hitsBetween(search.from, search.to);
    // E.g. " flood " becomes "%flood%"; a text of blanks only becomes "%%".
    return hits.hitsWithTitleLike(u'%' + Text::trimBlanks(search.text) + u'%', search.from, search.to);
}

QList<StoredHit> lastWeek(StoredHits hits)
{
    const QDate today = Clock::today();
    // Eight days in all, e.g. from the 3rd to the 10th when today is the 10th.
    return hits.hitsBetween(today.addDays(-7), today);
}

QString keywordOfEntry(const QString& entry)
{
    // E.g. "flood(12)" gives "flood"; an entry without "(" comes back whole, and one starting with
    // "(" gives an empty keyword.
    const qsizetype bracket = entry.indexOf(u'(');
    return bracket < 0 ? entry : entry.left(bracket);
}

QList<StoredHit> keywordHits(StoredHits hits, const QString& keyword, KeywordDay day)
{
    switch (day) {
    case KeywordDay::Today:
        return hits.hitsOfKeywordOn(keyword, Clock::today());
    case KeywordDay::Yesterday:
        return hits.hitsOfKeywordOn(keyword, Clock::today().addDays(-1));
    // All, and any value outside the enum, reach the query over every day below.
    case KeywordDay::All:
        break;
    }
    return hits.hitsOfKeyword(keyword);
}

QString openingSummary(const QString& keyword, qsizetype count)
{
    return summary(u"今日"_s, keyword, count);
}

QString choiceSummary(KeywordDay day, const QString& keyword, qsizetype count)
{
    switch (day) {
    case KeywordDay::Today:
        return summary(u"今天"_s, keyword, count);
    case KeywordDay::Yesterday:
        return summary(u"昨天"_s, keyword, count);
    case KeywordDay::All:
        break;
    }
    return summary(u"本系统"_s, keyword, count);
}

QString choiceCaption(KeywordDay day, const QString& keyword)
{
    switch (day) {
    case KeywordDay::Today:
        return u"只看今天关于《"_s + keyword + u"》关键字的帖子"_s;
    case KeywordDay::Yesterday:
        return u"查看昨天关于《"_s + keyword + u"》关键字的帖子"_s;
    case KeywordDay::All:
        break;
    }
    return u"查看所有关于《"_s + keyword + u"》关键字的帖子"_s;
}

} // namespace HitRecords
