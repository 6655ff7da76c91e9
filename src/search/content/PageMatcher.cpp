/*
 * Prepares keyword rules for one-pass matching and applies them to a page. setRules gives every
 * distinct term one id and builds a single term index. hits learns which terms occur as visible
 * text, then reports each applicable rule whose term ids are all visible. Before any rules are
 * set, the index and rule list are empty and nothing hits.
 */
#include "search/content/PageMatcher.h"

#include "search/content/VisibleText.h"

#include <QHash>
#include <algorithm>

void PageMatcher::setRules(const QList<KeywordRule>& rules)
{
    m_source = rules;
    m_rules.clear();
    QHash<QString, int> ids; // a term shared by several rules is looked for once
    QStringList distinctTerms;
    for (const KeywordRule& rule : rules) {
        PreparedRule prepared{rule, matchTerms(rule), {}};
        // Unmatchable rules keep their place in m_rules but get no term ids, and hits skips them.
        if (prepared.terms.matchable) {
            for (const QString& term : std::as_const(prepared.terms.terms)) {
                if (!ids.contains(term)) {
                    ids.insert(term, int(distinctTerms.size()));
                    distinctTerms.append(term);
                }
                // With rules {a,b} and {b,c}, the ids are a=0, b=1 and c=2, so the index holds
                // three terms, not four.
                prepared.termIds.push_back(ids.value(term));
            }
        }
        m_rules.push_back(std::move(prepared));
    }
    m_index = TermIndex(distinctTerms);
    m_termCount = distinctTerms.size();
}

QStringList PageMatcher::hits(QStringView page, const QString& site, const std::atomic<bool>& stop) const
{
    const std::vector<bool> visible = visibleTerms(page, stop);
    QStringList result;
    // A raised stop flag may leave the visible flags only partly filled, so no rule is judged from
    // them.
    if (stop)
        return result;
    for (const PreparedRule& prepared : m_rules) {
        if (!prepared.terms.matchable || !prepared.rule.appliesTo(site))
            continue;
        const bool allVisible = std::all_of(prepared.termIds.cbegin(), prepared.termIds.cend(),
                                            [&visible](int id) { return visible[std::size_t(id)]; });
        if (allVisible)
            result.append(prepared.terms.keywords);
    }
    return result;
}

// Whether each term occurs at least once as visible text; the search ends when every term has.
std::vector<bool> PageMatcher::visibleTerms(QStringView page, const std::atomic<bool>& stop) const
{
    std::vector<bool> visible(static_cast<std::size_t>(m_termCount), false);
    if (m_termCount == 0)
        return visible;
    const VisibleText visibleText(page, stop);
    qsizetype missing = m_termCount;
    m_index.search(
        page,
        [&](int term, qsizetype start) {
            // Only the first visible occurrence of a term counts, and returning false once every
            // term is found ends the scan early.
            if (!visible[std::size_t(term)] && visibleText.at(start)) {
                visible[std::size_t(term)] = true;
                --missing;
            }
            return missing > 0;
        },
        stop);
    return visible;
}
