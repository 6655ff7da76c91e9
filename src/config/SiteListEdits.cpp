#include "config/SiteListEdits.h"

#include "base/text/Text.h"
#include "config/SiteRecord.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr QStringView addressScheme = u"http://";

// Every run of blanks and control characters (line breaks above all) becomes one blank; none is left at the ends.
QString oneLine(QStringView text)
{
    QString line;
    bool gap = false;
    for (const QChar c : text) {
        if (Text::isBlankOrControl(c)) {
            gap = !line.isEmpty();
            continue;
        }
        if (gap)
            line += u' ';
        gap = false;
        line += c;
    }
    return line;
}
} // namespace

QList<SiteListRow> siteListRows(const QStringList& lines)
{
    QList<SiteListRow> rows;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.size() < 4 || !line.contains(u"&&&1"))
            continue;
        const SiteRecord site = parseSiteRecord(line);
        rows.append({i, site.name, site.url, site.title});
    }
    return rows;
}

QString deletionQuestion(const SiteListRow& row)
{
    return u"确实要删除正在监控的《"_s + row.name + u"》\""_s + row.title + u"\" 页面吗？"_s;
}

std::optional<QString> refusalOfNewAddress(const QString& address, const QStringList& lines)
{
    const QString trimmed = Text::trimBlanks(address);
    if (trimmed.isEmpty())
        return u"必须输入要监控的网站地址!"_s;
    if (!trimmed.startsWith(addressScheme))
        return u"您输入的不是网址，网址应以http://打头,请重新输入！"_s;
    for (const QString& line : lines) {
        if (line.contains(trimmed))
            return u"输入的网址已存在,请重新输入!"_s;
    }
    return std::nullopt;
}

QString proposedLinkPrefix(const QString& address)
{
    if (!address.sliced(std::min(address.size(), addressScheme.size())).contains(u'/'))
        return address;
    return address.left(address.lastIndexOf(u'/'));
}

std::optional<SiteRefusal> refusalOfNewSite(const NewSite& site)
{
    if (Text::trimBlanks(site.prefix).isEmpty())
        return SiteRefusal{u"必须输入要监控的网站地址的前缀!"_s, SiteField::Prefix};
    if (Text::trimBlanks(site.name).isEmpty())
        return SiteRefusal{u"必须输入要监控的网站的中文名称！"_s, SiteField::Name};
    return std::nullopt;
}

QString newSiteLine(const NewSite& site)
{
    QString prefix = Text::trimBlanks(site.prefix);
    if (prefix.endsWith(u'/'))
        prefix.chop(1);
    const QString title = Text::trimBlanks(site.title).isEmpty() ? site.name : site.title;
    return formatSiteRecord({Text::trimBlanks(site.name), Text::trimBlanks(site.address), prefix, oneLine(title)});
}
