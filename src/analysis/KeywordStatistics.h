#pragma once

#include "analysis/BarChart.h"

#include <QDate>
#include <QString>
#include <optional>

class StoreStatistics;
struct KeywordCount;

// The counts behind the keyword statistics window and the sensitive-word ranking: the keywords with the most hits
// of table data (over all sites, on one site, or found in a range of days), and one keyword's hits by month.
namespace KeywordStatistics {

// What the site choice shows when the window opens: the chart over all sites.
inline const QString allSites = QStringLiteral("按照全部网站显示");

struct TopTen {
    BarChart chart;  // at most ten bars labelled "keyword(count)", most hits first
    QString summary; // the line under the chart, ending with the hits of the bars drawn and "条"
};

// Over all sites when site is empty.
TopTen topTen(StoreStatistics statistics, const std::optional<QString>& site);

struct KeywordMonths {
    BarChart chart;  // a bar for each month with hits ("1月" ... "12月"), months of different years together
    QString summary; // the line under the chart, with the keyword's number of hits
};

KeywordMonths keywordByMonth(StoreStatistics statistics, const QString& keyword);

// The ten keywords with the most hits found from first to last, both days included; empty when first is later.
BarChart ranking(StoreStatistics statistics, QDate first, QDate last);
// The same chart of counts read already.
BarChart ranking(const QList<KeywordCount>& counts, QDate first, QDate last);

} // namespace KeywordStatistics
