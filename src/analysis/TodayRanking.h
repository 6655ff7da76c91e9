#pragma once

#include "store/StoreStatistics.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// One ranked label: the keyword text it opens and what it shows.
struct RankedKeyword {
    QString keyword; // the stored text, trimmed; empty for a rank the day does not fill
    QString shown;   // its first four characters and ".." when longer, then "(" + hits + ")"

    bool operator==(const RankedKeyword&) const = default;
};

// Today's keyword ranking in the main window's legend strip: the keyword texts stored today, most hits first (ties
// in the database's order). The first six go to labels, the rest to the "更多..." menu.
struct TodayRanking {
    static constexpr int labelCount = 6;

    int total = 0;
    std::array<RankedKeyword, labelCount> labels{};
    QStringList moreCaptions; // ranks 7 on: the keyword text uncut, then "(" + hits + ")"

    // The ranking of the clock's today.
    static TodayRanking read(StoreStatistics statistics);
    static TodayRanking of(const QList<KeywordCount>& counts);
    // The keyword a menu caption opens: the caption cut before its first "(" and trimmed, so a keyword text that
    // holds "(" is looked up cut.
    static QString keywordOfCaption(const QString& caption);

    // "今日发现 n 贴，排行→"
    QString totalText() const;
};
