#pragma once

#include "config/KeywordRule.h"
#include "model/CandidatePost.h"
#include "search/title/TitleMatcher.h"

#include <QList>
#include <QStringList>
#include <vector>

// The title intake's matching as first written, kept as an oracle and a baseline: a pass runs while the pass
// counter is below the number of candidates, matches every candidate of the run against every rule, and
// compares every hit with every row of the grid.
class LiteralTitleIntake {
public:
    std::vector<TitleHit> rows;
    std::size_t passCounter = 0;

    void tick(const std::vector<CandidatePost>& candidates, const QList<KeywordRule>& rules,
              const QString& spokespersonHost, const QString& searchEngineHost)
    {
        if (passCounter >= candidates.size())
            return;
        std::vector<TitleHit> hits;
        for (const CandidatePost& candidate : candidates) {
            if (candidate.prefix.trimmed().contains(spokespersonHost)) {
                hits.push_back(
                    {candidate.title, candidate.link, candidate.site, QStringLiteral("网络发言人"), candidate.charset});
                continue;
            }
            for (const KeywordRule& rule : rules)
                matchRule(candidate, rule, hits);
        }
        for (const TitleHit& hit : hits) {
            if (!isDuplicate(hit, searchEngineHost))
                rows.push_back(hit);
        }
        ++passCounter;
    }

private:
    static void matchRule(const CandidatePost& candidate, const KeywordRule& rule, std::vector<TitleHit>& hits)
    {
        const QString terms = rule.terms.trimmed();
        const QStringList parts = terms.contains(u' ') ? terms.split(u' ') : QStringList{terms};
        const QString restriction = rule.restriction.trimmed();
        if (restriction != u"1" && !restriction.contains(candidate.site))
            return;
        for (const QString& term : parts) {
            if (term.isEmpty() || !candidate.title.contains(term))
                return;
        }
        const QString title = parts.size() >= 2 ? QStringLiteral("**") + candidate.title : candidate.title;
        hits.push_back({title, candidate.link, candidate.site, parts.join(u','), candidate.charset});
    }

    bool isDuplicate(const TitleHit& hit, const QString& searchEngineHost) const
    {
        if (hit.link.contains(searchEngineHost))
            return true;
        for (const TitleHit& row : rows) {
            if (row.title == hit.title && row.link == hit.link)
                return true;
        }
        return false;
    }
};
