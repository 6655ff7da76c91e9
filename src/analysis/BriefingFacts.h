#pragma once

#include "analysis/BarChart.h"
#include "analysis/BriefingPeriod.h"
#include "store/BriefingDraftStatements.h"
#include "store/StoreStatistics.h"

#include <QList>

// One row of the briefing's table of local keywords: a site, its hits in the period and its keywords with the most
// hits there.
struct SiteKeywords {
    QString site;
    int total = 0;
    QList<KeywordCount> keywords; // most hits first, at most keywordsPerSite

    bool operator==(const SiteKeywords&) const = default;
};

// What the draft of a weekly briefing says about a period, read from the stored hits of every watcher.
struct BriefingFacts {
    static constexpr int rankedKeywords = 10;
    static constexpr int hotPostCount = 10;
    static constexpr int microblogCount = 10;
    static constexpr int siteCount = 10;
    static constexpr int keywordsPerSite = 5;

    BriefingPeriod period;
    BarChart ranking;                      // the sensitive-word ranking's chart of the period
    QList<KeywordCount> topKeywords;       // its keywords and counts, most hits first
    QList<PeriodPost> hotPosts;            // hottest first
    QList<PeriodMicroblogText> microblogs; // newest first
    QList<SiteKeywords> sites;             // the sites with the most hits first, then by name

    static BriefingFacts read(ResultsDatabase& db, const BriefingPeriod& period);
    // The table of local keywords from the counts by site and keyword.
    static QList<SiteKeywords> sitesOf(const QList<SiteKeywordCount>& counts);
};
