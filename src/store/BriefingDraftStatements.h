#pragma once

#include <QDate>
#include <QList>
#include <QString>

class ResultsDatabase;

// A post of the period's title and content hits, with what makes it hot: the keywords its stored rows name and the
// sites it was found on. A post is its link: its title hit and its content hit are the same post.
struct PeriodPost {
    QString title; // as stored, trimmed
    QString link;
    QString site;   // the first of its sites by name
    QDate firstDay; // the first day it was found in the period
    int keywords = 0;
    int sites = 0;
    int hits = 0; // its rows in the period

    bool operator==(const PeriodPost&) const = default;
};

// One microblog hit of the period: the text, the page it was found on, its site and when.
struct PeriodMicroblogText {
    QString text;
    QString page;
    QString site;
    QDate day;
    QString time;

    bool operator==(const PeriodMicroblogText&) const = default;
};

// The hits of one site with one keyword text in the period.
struct SiteKeywordCount {
    QString site;
    QString keyword;
    int count = 0;

    bool operator==(const SiteKeywordCount&) const = default;
};

// What the weekly briefing's draft reads from table data, beyond the keyword ranking of the analysis windows: the
// hot posts, the microblog texts and the counts by site of a range of days (both included). Every watcher's hits
// count, on a shared store too. On the store's connection; every method throws DatabaseError when a statement
// fails.
class BriefingDraftStatements final {
public:
    explicit BriefingDraftStatements(ResultsDatabase& database);

    // The posts of the days, hottest first: found with several keywords or on several sites before the others, then
    // by keywords, sites and rows, the newest first among equals; at most limit of them.
    QList<PeriodPost> hotPosts(QDate from, QDate to, int limit);
    // The newest microblog hits of the days, at most limit of them.
    QList<PeriodMicroblogText> microblogTexts(QDate from, QDate to, int limit);
    // The hits of the days counted by site and keyword text, by site name, then most hits first.
    QList<SiteKeywordCount> keywordCountsBySite(QDate from, QDate to);

private:
    ResultsDatabase& m_database;
};
