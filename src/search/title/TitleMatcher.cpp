/*
 * Matches candidate post titles against keyword rules. setRules prepares each rule's terms and
 * trimmed site restriction once, so match only runs substring tests. A candidate whose trimmed
 * prefix contains the spokesperson host skips the rules and gives one hit under the fixed
 * spokesperson keyword. Otherwise each applicable rule whose terms all occur adds its own hit, so
 * one candidate can yield several.
 */
#include "search/title/TitleMatcher.h"

#include "base/text/Text.h"

using namespace Qt::StringLiterals;

TitleMatcher::TitleMatcher(QString spokespersonHost)
    : m_spokespersonHost(std::move(spokespersonHost))
{}

void TitleMatcher::setRules(const QList<KeywordRule>& rules)
{
    m_rules.clear();
    m_rules.reserve(static_cast<std::size_t>(rules.size()));
    for (const KeywordRule& rule : rules) {
        PreparedRule prepared{.terms = matchTerms(rule), .restriction = Text::trimBlanks(rule.restriction)};
        // A restriction of exactly "1" opens the rule to every site; any other text is searched
        // for the candidate's site name.
        prepared.allSites = prepared.restriction == u"1";
        m_rules.push_back(std::move(prepared));
    }
}

std::vector<TitleHit> TitleMatcher::match(const std::vector<CandidatePost>& candidates) const
{
    std::vector<TitleHit> hits;
    for (const CandidatePost& candidate : candidates)
        matchOne(candidate, hits);
    return hits;
}

void TitleMatcher::matchOne(const CandidatePost& candidate, std::vector<TitleHit>& hits) const
{
    // An empty host turns this shortcut off.
    if (!m_spokespersonHost.isEmpty() && Text::trimBlanks(candidate.prefix).contains(m_spokespersonHost)) {
        hits.push_back({candidate.title, candidate.link, candidate.site, spokespersonKeyword(), candidate.charset});
        return;
    }
    for (const PreparedRule& rule : m_rules) {
        // The site test is a substring test, so a restriction "siteA,siteB" accepts site "siteA".
        if (!rule.terms.matchable || (!rule.allSites && !rule.restriction.contains(candidate.site)))
            continue;
        const QStringList& terms = rule.terms.terms;
        const bool allTermsOccur = std::all_of(terms.cbegin(), terms.cend(),
                                               [&](const QString& term) { return candidate.title.contains(term); });
        if (!allTermsOccur)
            continue;
        // For example, terms {"x","y"} and title "xy z" give the hit title "**xy z"; a single-term
        // rule keeps the title as is.
        const QString title = terms.size() > 1 ? u"**"_s + candidate.title : candidate.title;
        hits.push_back({title, candidate.link, candidate.site, rule.terms.keywords, candidate.charset});
    }
}
