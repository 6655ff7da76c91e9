/*
 * Finds microblog texts by brute force. findTexts steps through every occurrence of each keyword's
 * first term. openingBracket, httpCountBack and imageLink each scan backwards from that occurrence
 * toward the page start. The caller's known list is shared across keywords and calls, so a text
 * already recorded is never returned again.
 */
#pragma once

// The microblog text search done the plain way: every occurrence walks back to the start of the page for its
// marks and compares its text with every text recorded before. The fast search must give the same texts.

#include "base/text/Text.h"
#include "search/microblog/MicroblogTexts.h"

namespace Literal {

// Tells whether word begins exactly at position at. Callers only pass positions from 0 up to the
// occurrence, which sliced() needs.
inline bool beginsWith(const QString& text, qsizetype at, QLatin1StringView word)
{
    return QStringView(text).sliced(at).startsWith(word);
}

// The ">" that opens the occurrence's text run: met walking back before any "<".
inline std::optional<qsizetype> openingBracket(const QString& text, qsizetype at)
{
    // The walk starts at the occurrence itself. For example, in <a x='kw'> the walk from k meets
    // '<' before any '>', so the occurrence is rejected as being inside a tag.
    for (qsizetype back = at; back >= 0; --back) {
        if (text[back] == u'<')
            return std::nullopt;
        if (text[back] == u'>')
            return back;
    }
    return std::nullopt;
}

inline int httpCountBack(const QString& text, qsizetype at)
{
    int count = 0;
    // Counts every position at or before the occurrence where "http" or "HTTP" begins. A mixed
    // case such as "Http" is not counted.
    for (qsizetype back = at; back >= 0; --back) {
        if (beginsWith(text, back, QLatin1StringView("http")) || beginsWith(text, back, QLatin1StringView("HTTP")))
            ++count;
    }
    return count;
}

inline std::optional<QString> imageLink(const MicroblogPage& page, qsizetype at)
{
    const QString& text = page.text;
    // Walking back meets later text first. Only an href= that lies before some src= in the page
    // can qualify.
    bool srcPassed = false;
    for (qsizetype back = at; back >= 0; --back) {
        if (beginsWith(text, back, QLatin1StringView("src=")))
            srcPassed = true;
        if (!srcPassed || !beginsWith(text, back, QLatin1StringView("href=")))
            continue;
        // Skips the five characters of href= and one opening quote, if there is one.
        qsizetype start = back + 5;
        if (start < text.size() && text[start] == u'"')
            ++start;
        for (qsizetype close = start; close < text.size(); ++close) {
            // A quote right after '=' is passed over, and the first other quote closes the link.
            // Only the nearest qualifying href= is tried: with no closing quote the result is
            // nullopt.
            if (text[close] == u'"' && text[close - 1] != u'=')
                return completeMicroblogLink(Text::trimBlanks(text.mid(start, close - start)), page.linkPrefix);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

inline QList<MicroblogText> findTexts(const MicroblogPage& page, const QStringList& keywords, QStringList& known)
{
    QList<MicroblogText> found;
    const QString& text = page.text;
    for (const QString& keyword : keywords) {
        const MicroblogKeyword parsed = MicroblogKeyword::parse(keyword);
        // Only the first term is searched for. The other terms are checked inside the text run.
        if (parsed.terms.isEmpty() || !text.contains(parsed.terms.first()))
            continue;
        for (qsizetype at = text.indexOf(parsed.terms.first()); at >= 0;
             at = text.indexOf(parsed.terms.first(), at + 1)) {
            const std::optional<qsizetype> bracket = openingBracket(text, at);
            // An occurrence counts only if it is in a text run and has at least two http marks at
            // or before it.
            if (!bracket || httpCountBack(text, at) < 2)
                continue;
            qsizetype end = text.indexOf(u'<', *bracket + 1);
            if (end < 0)
                end = text.size();
            // The run goes from after the '>' to the next '<' or the page end, cut to 40
            // characters.
            const QString run = text.mid(*bracket + 1, end - *bracket - 1).left(40);
            bool allTerms = true;
            // With a single term the run passes whatever it holds, even if the occurrence lies
            // past the 40 characters. With more terms, every term must appear in the cut run.
            for (const QString& term : parsed.terms)
                allTerms = allTerms && (parsed.terms.size() == 1 || run.contains(term));
            if (!allTerms)
                continue;
            // A signed-in page uses its own address. Other pages need an image link, and an
            // occurrence without one is skipped.
            const std::optional<QString> link =
                page.signedIn ? std::optional<QString>(Text::trimBlanks(page.url)) : imageLink(page, at);
            const QString trimmed = Text::trimBlanks(run);
            // Duplicates are compared on the trimmed run.
            if (!link || known.contains(trimmed))
                continue;
            known.append(trimmed);
            // The last field is "1" when the keyword's text holds a comma, and "0" otherwise.
            found.append(
                {*link, trimmed, parsed.text, parsed.text.contains(u',') ? QStringLiteral("1") : QStringLiteral("0")});
        }
    }
    return found;
}

} // namespace Literal
