/*
 * Shapes keyword counts from StoreStatistics into BarCharts with their captions: a top-ten chart
 * over every site or for one site, one keyword's chart by month, and the dated ranking the
 * briefing uses. topBars serves both the top ten and the ranking, so both label a bar as its
 * keyword with the count in brackets.
 */
#include "analysis/KeywordStatistics.h"

#include "base/platform/DateFormats.h"
#include "store/StoreStatistics.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace KeywordStatistics {

namespace {
constexpr qsizetype shownKeywords = 10;

QList<ChartBar> topBars(const QList<KeywordCount>& counts)
{
    QList<ChartBar> bars;
    // The counts are taken in the order given, so that order decides which ten become bars; e.g.
    // keyword "flood" with 12 hits gives the label "flood(12)".
    for (const KeywordCount& count : counts.first(std::min(shownKeywords, counts.size())))
        bars.append({count.keyword + u'(' + QString::number(count.count) + u')', count.count});
    return bars;
}

int sum(const QList<ChartBar>& bars)
{
    return std::accumulate(bars.begin(), bars.end(), 0,
                           [](int total, const ChartBar& bar) { return total + bar.value; });
}
} // namespace

TopTen topTen(StoreStatistics statistics, const std::optional<QString>& site)
{
    const QList<ChartBar> bars =
        topBars(site ? statistics.hitCountsByKeywordOnSite(*site) : statistics.hitCountsByKeyword());
    // Sums only the shown bars, not every counted keyword; e.g. eleven keywords with 5 hits each
    // report 50.
    const QString hits = u"本系统共搜集到符合条件的数据:"_s + QString::number(sum(bars)) + u"条"_s;
    if (!site)
        return {{u"Vestrel-数据图表统计-按关键字显示 (TOP10)"_s, bars}, hits};
    return {{u"Vestrel-数据图表统计-按“"_s + *site + u"”显示 (TOP10)"_s, bars}, u"在“"_s + *site + u"”网站，"_s + hits};
}

KeywordMonths keywordByMonth(StoreStatistics statistics, const QString& keyword)
{
    // The total comes from its own query, not from summing the month bars.
    const int total = statistics.hitCountOfKeyword(keyword);
    KeywordMonths months{{u"Vestrel-关键字《"_s + keyword + u"》-每月分布图"_s, {}},
                         u"关键字《"_s + keyword + u"》一共有"_s + QString::number(total) +
                             u"个记录,每月分布图如上所示。"_s};
    for (const DatePartCount& month : statistics.keywordHitCountsByMonth(keyword))
        months.chart.bars.append({QString::number(month.part) + u"月"_s, month.count});
    return months;
}

BarChart ranking(StoreStatistics statistics, QDate first, QDate last)
{
    // For callers holding only the statistics; BriefingFacts::read calls the list overload so the
    // same counts also fill its table.
    return ranking(statistics.hitCountsByKeywordBetween(first, last), first, last);
}

BarChart ranking(const QList<KeywordCount>& counts, QDate first, QDate last)
{
    return {u"Vestrel 关键字排行 TOP10 ("_s + DateFormats::shortDate(first) + u'-' + DateFormats::shortDate(last) +
                u')',
            topBars(counts)};
}

} // namespace KeywordStatistics
