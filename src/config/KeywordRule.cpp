#include "config/KeywordRule.h"

using namespace Qt::StringLiterals;

QStringList KeywordRule::termList() const
{
    return terms.split(u' ', Qt::SkipEmptyParts);
}

bool KeywordRule::appliesTo(const QString& siteName) const
{
    return restriction == u"1" || restriction.contains(siteName);
}

namespace {
bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

QStringView trimBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlankOrControl(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlankOrControl(text.back()))
        text.chop(1);
    return text;
}
} // namespace

MatchTerms matchTerms(const KeywordRule& rule)
{
    MatchTerms result;
    result.terms = trimBlanks(rule.terms).toString().split(u' ');
    result.keywords = result.terms.join(u',');
    result.matchable = !result.terms.contains(QString());
    return result;
}

std::optional<KeywordRule> parseKeywordRule(QStringView line)
{
    const qsizetype separator = line.indexOf(u'&');
    if (separator < 0)
        return std::nullopt;
    return KeywordRule{line.first(separator).toString(), line.sliced(separator + 1).toString()};
}

QString formatKeywordRule(const KeywordRule& rule)
{
    return rule.terms + u'&' + rule.restriction;
}
