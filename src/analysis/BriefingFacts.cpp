/*
 * Reads everything the briefing draft needs for one period from the results database. The period's
 * keyword counts feed both the ranking chart and its table of top keywords, while
 * BriefingDraftStatements supplies hot posts, microblog texts and counts by site and keyword, the
 * last regrouped into table rows by sitesOf.
 */
#include "analysis/BriefingFacts.h"

#include "analysis/KeywordStatistics.h"
#include "store/ResultsDatabase.h"

#include <QMap>
#include <algorithm>

BriefingFacts BriefingFacts::read(ResultsDatabase& db, const BriefingPeriod& period)
{
    BriefingFacts facts;
    facts.period = period;
    const QList<KeywordCount> counts = StoreStatistics(db).hitCountsByKeywordBetween(period.first, period.last);
    facts.ranking = KeywordStatistics::ranking(counts, period.first, period.last);
    // The first rankedKeywords counts, or all of them when there are fewer; first() needs a length
    // no larger than the list.
    facts.topKeywords = counts.first(std::min<qsizetype>(rankedKeywords, counts.size()));
    BriefingDraftStatements statements(db);
    facts.hotPosts = statements.hotPosts(period.first, period.last, hotPostCount);
    facts.microblogs = statements.microblogTexts(period.first, period.last, microblogCount);
    facts.sites = sitesOf(statements.keywordCountsBySite(period.first, period.last));
    return facts;
}

QList<SiteKeywords> BriefingFacts::sitesOf(const QList<SiteKeywordCount>& counts)
{
    // The engines order texts by their own collations: the order here is the program's.
    QMap<QString, SiteKeywords> bySite;
    // QMap keeps the sites in key order, so the stable sort below leaves sites with equal totals
    // in that order.
    for (const SiteKeywordCount& count : counts) {
        SiteKeywords& site = bySite[count.site];
        site.site = count.site;
        site.total += count.count;
        site.keywords.append({count.keyword, count.count});
    }
    QList<SiteKeywords> sites = bySite.values();
    std::stable_sort(sites.begin(), sites.end(),
                     [](const SiteKeywords& a, const SiteKeywords& b) { return a.total > b.total; });
    // Keeps the siteCount sites with the most hits; fewer when fewer sites had hits.
    sites.resize(std::min<qsizetype>(siteCount, sites.size()));
    for (SiteKeywords& site : sites) {
        // Equal counts fall back to keyword order, so which keywords survive the cut below does
        // not depend on the input order.
        std::sort(site.keywords.begin(), site.keywords.end(), [](const KeywordCount& a, const KeywordCount& b) {
            return a.count != b.count ? a.count > b.count : a.keyword < b.keyword;
        });
        site.keywords.resize(std::min<qsizetype>(keywordsPerSite, site.keywords.size()));
    }
    return sites;
}
