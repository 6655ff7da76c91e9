#pragma once

#include "config/KeywordRule.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The content matcher's rule test as first written, kept as an oracle and a baseline: every term is looked
// for on its own, and every occurrence walks back position by position to the marks it depends on.
namespace LiteralVisibleText {

inline bool beginsAt(QStringView page, qsizetype position, QStringView mark)
{
    return page.sliced(position).startsWith(mark);
}

// A: a ">" is met before any "<".
inline bool outsideTag(QStringView page, qsizetype occurrence)
{
    for (qsizetype i = occurrence; i >= 0; --i) {
        if (page[i] == u'>')
            return true;
        if (page[i] == u'<')
            return false;
    }
    return false;
}

// B: a "</a>" or "</A>" begins before any "href=" or "HREF=" does.
inline bool afterClosedLink(QStringView page, qsizetype occurrence)
{
    for (qsizetype i = occurrence; i >= 0; --i) {
        if (beginsAt(page, i, u"</a>") || beginsAt(page, i, u"</A>"))
            return true;
        if (beginsAt(page, i, u"href=") || beginsAt(page, i, u"HREF="))
            return false;
    }
    return false;
}

// C: the nearest "<" does not open a lower-case "<option" (holds on a page without one).
inline bool outsideOption(QStringView page, qsizetype occurrence)
{
    if (!page.contains(u"<option"))
        return true;
    for (qsizetype i = occurrence; i >= 0; --i) {
        if (page[i] == u'<')
            return !beginsAt(page, i, u"<option");
    }
    return false;
}

inline bool visibleText(QStringView term, QStringView page)
{
    if (term.isEmpty() || !page.contains(term))
        return false;
    for (qsizetype i = 0; i + term.size() <= page.size(); ++i) {
        if (page.sliced(i, term.size()) != term)
            continue;
        if (outsideTag(page, i) && afterClosedLink(page, i) && outsideOption(page, i))
            return true;
    }
    return false;
}

// The keywords of every rule that hits, in rule order.
inline QStringList hits(const QList<KeywordRule>& rules, QStringView page, const QString& site)
{
    QStringList result;
    for (const KeywordRule& rule : rules) {
        if (rule.restriction != u"1" && !rule.restriction.contains(site))
            continue;
        const QString text = rule.terms.trimmed();
        const QStringList terms = text.contains(u' ') ? text.split(u' ') : QStringList{text};
        bool allPresent = true;
        for (const QString& term : terms)
            allPresent = allPresent && visibleText(term, page);
        if (allPresent)
            result.append(terms.join(u','));
    }
    return result;
}

} // namespace LiteralVisibleText
