// Keyword rules on a post page: the one-pass term search and visible text against the literal walk back.
// The input's lines up to the first empty one are rules as zxtnjsq1.dat holds them (GBK); the rest is the page.

#include "FuzzInput.h"
#include "base/text/Text.h"
#include "config/KeywordRule.h"
#include "search/content/LiteralVisibleText.h"
#include "search/content/PageMatcher.h"
#include "search/content/TermIndex.h"
#include "search/content/VisibleText.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;
using FuzzInput::require;

namespace {
// Enough rules for terms to overlap, few enough for the literal walk.
constexpr qsizetype maxRules = 16;

struct Input {
    QList<KeywordRule> rules;
    QString page;
};

Input read(QByteArrayView bytes)
{
    Input input;
    while (!bytes.isEmpty()) {
        QByteArrayView line = FuzzInput::takeLine(bytes);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        const std::optional<KeywordRule> rule = parseKeywordRule(Text::fromGbk(line));
        if (rule && input.rules.size() < maxRules)
            input.rules.append(*rule);
    }
    input.page = Text::decodePage(bytes, Text::charsetFlag(bytes));
    return input;
}

QStringList distinctTerms(const QList<KeywordRule>& rules)
{
    QStringList terms;
    for (const KeywordRule& rule : rules) {
        for (const QString& term : matchTerms(rule).terms) {
            if (!term.isEmpty() && !terms.contains(term))
                terms.append(term);
        }
    }
    return terms;
}

using Occurrence = std::tuple<qsizetype, int>; // (last character, term)

// Every occurrence of every term, found with indexOf.
std::vector<Occurrence> literalOccurrences(const QStringList& terms, const QString& page)
{
    std::vector<Occurrence> found;
    for (int term = 0; term < terms.size(); ++term) {
        for (qsizetype at = page.indexOf(terms[term]); at >= 0; at = page.indexOf(terms[term], at + 1))
            found.emplace_back(at + terms[term].size() - 1, term);
    }
    std::sort(found.begin(), found.end());
    return found;
}

void checkTermIndex(const QStringList& terms, const QString& page)
{
    const TermIndex index(terms);
    std::vector<Occurrence> found;
    index.search(page, [&](int term, qsizetype start) {
        found.emplace_back(start + terms[term].size() - 1, term);
        return true;
    });
    require(std::is_sorted(found.begin(), found.end(),
                           [](const Occurrence& a, const Occurrence& b) { return std::get<0>(a) < std::get<0>(b); }),
            "occurrences come in the order of their last characters");
    std::sort(found.begin(), found.end());
    require(found == literalOccurrences(terms, page), "the term index finds what indexOf finds");

    const VisibleText visible(page);
    for (const auto& [last, term] : found) {
        const qsizetype start = last - terms[term].size() + 1;
        const bool literal = LiteralVisibleText::outsideTag(page, start) &&
                             LiteralVisibleText::afterClosedLink(page, start) &&
                             LiteralVisibleText::outsideOption(page, start);
        require(visible.at(start) == literal, "visible text agrees with the walk back from the occurrence");
    }
}

QStringList literalHits(const QList<KeywordRule>& rules, const QString& page, const QString& site)
{
    QStringList hits;
    for (const KeywordRule& rule : rules) {
        const MatchTerms terms = matchTerms(rule);
        if (!terms.matchable || !rule.appliesTo(site))
            continue;
        const bool allVisible = std::all_of(terms.terms.cbegin(), terms.terms.cend(), [&page](const QString& term) {
            return LiteralVisibleText::visibleText(term, page);
        });
        if (allVisible)
            hits.append(terms.keywords);
    }
    return hits;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Input input = read(FuzzInput::bytes(data, size));
    checkTermIndex(distinctTerms(input.rules), input.page);
    const QString site = u"天涯论坛"_s;
    // Kept from run to run, as the content matcher keeps its own: a new one would build an empty term index first.
    static PageMatcher matcher;
    matcher.setRules(input.rules);
    require(matcher.hits(input.page, site) == literalHits(input.rules, input.page, site),
            "the one-pass matcher hits what the literal search hits");
    return 0;
}
