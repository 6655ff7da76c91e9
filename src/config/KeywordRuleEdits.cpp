#include "config/KeywordRuleEdits.h"

#include "base/text/Text.h"

using namespace Qt::StringLiterals;

std::optional<QString> refusalOfNewKeyword(const QString& text, const QStringList& knownTerms, KeywordEntry entry)
{
    const QString keyword = Text::trimBlanks(text);
    if (keyword.isEmpty())
        return u"必须输入关键字!"_s;
    if (entry == KeywordEntry::Button && (keyword.contains(u'&') || keyword.contains(u'(')))
        return u"不能包含特殊符号&、(...等"_s;
    if (keyword.contains(u'&'))
        return u"不能包含特殊符号"_s;
    if (keyword.contains(u"  "))
        return u"多个关键子之间请用一个空格隔开"_s;
    if (knownTerms.contains(keyword))
        return u"这个关键字已存在，勿重复输入！"_s;
    return std::nullopt;
}

QStringList restrictionSites(const QString& restriction)
{
    QStringList sites = restriction.split(u'&');
    sites.removeLast();
    return sites;
}

QString restrictionWithSite(const QString& restriction, const QString& site)
{
    return (restriction == u"1" ? QString() : restriction) + site + u'&';
}

QString restrictionWithoutSite(const QString& restriction, const QString& site)
{
    QString remaining = restriction;
    qsizetype entryStart = 0;
    for (const QString& entry : restrictionSites(restriction)) {
        if (entry == site) {
            remaining = restriction.first(entryStart) + restriction.sliced(entryStart + entry.size() + 1);
            break;
        }
        entryStart += entry.size() + 1;
    }
    return remaining.isEmpty() ? u"1"_s : remaining;
}
