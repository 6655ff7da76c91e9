#include "config/KeywordRule.h"

#include "base/text/Text.h"

using namespace Qt::StringLiterals;

QStringList KeywordRule::termList() const
{
    return terms.split(u' ', Qt::SkipEmptyParts);
}

bool KeywordRule::appliesTo(const QString& siteName) const
{
    return restriction == u"1" || restriction.contains(siteName);
}

MatchTerms matchTerms(const KeywordRule& rule)
{
    MatchTerms result;
    result.terms = Text::trimBlanks(rule.terms).split(u' ');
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
