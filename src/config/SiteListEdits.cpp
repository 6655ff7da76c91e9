#include "config/SiteListEdits.h"

#include "base/text/Text.h"
#include "base/text/WebAddress.h"
#include "config/SiteRecord.h"

using namespace Qt::StringLiterals;

namespace {
// What the editor of a list says in its boxes.
struct ListWording {
    QString addressCaption; // refused or unchecked addresses
    QString notWebCaption;
    QString noAddress;
    QString siteCaption; // refused new sites
    QString noPrefix;
    QString noName;
    QString deletionCaption;
    QString deletedPage;
};

const ListWording& wordingOf(PageList list)
{
    static const ListWording boards{u"错误"_s,
                                    u"错误"_s,
                                    u"必须输入要监控的网站地址!"_s,
                                    u"错误"_s,
                                    u"必须输入要监控的网站地址的前缀!"_s,
                                    u"必须输入要监控的网站的中文名称！"_s,
                                    u"提示"_s,
                                    u"页面"_s};
    static const ListWording microblogs{u"微博设置错误"_s,
                                        u"博大厅设置错误"_s,
                                        u"必须输入要监控的微博地址!"_s,
                                        u"设置微博错误"_s,
                                        u"必须输入要监控的微博地址的前缀!"_s,
                                        u"必须输入要监控的微博中文名称！"_s,
                                        u"微博操作提示"_s,
                                        u"微博页面"_s};
    return list == PageList::Microblogs ? microblogs : boards;
}

Dialogs::Message errorBox(const QString& caption, const QString& text)
{
    return {caption, text, Dialogs::Icon::Error};
}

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

Dialogs::Message deletionQuestion(const SiteListRow& row, PageList list)
{
    const ListWording& wording = wordingOf(list);
    return {wording.deletionCaption,
            u"确实要删除正在监控的《"_s + row.name + u"》\""_s + row.title + u"\" "_s + wording.deletedPage + u"吗？"_s,
            Dialogs::Icon::Question};
}

std::optional<Dialogs::Message> refusalOfNewAddress(const QString& address, const QStringList& lines, PageList list)
{
    const ListWording& wording = wordingOf(list);
    const QString trimmed = Text::trimBlanks(address);
    if (trimmed.isEmpty())
        return errorBox(wording.addressCaption, wording.noAddress);
    if (WebAddress::schemeLength(trimmed) == 0)
        return errorBox(wording.notWebCaption, u"您输入的不是网址，网址应以http://或https://打头,请重新输入！"_s);
    // A page watched under the other scheme is the same page: watched twice, each of its posts would be found twice.
    const QString otherSpelling = WebAddress::underOtherScheme(trimmed);
    for (const QString& line : lines) {
        if (line.contains(trimmed) || (!otherSpelling.isEmpty() && line.contains(otherSpelling)))
            return errorBox(wording.addressCaption, u"输入的网址已存在,请重新输入!"_s);
    }
    return std::nullopt;
}

Dialogs::Message brokenCheckMessage(PageList list)
{
    return errorBox(wordingOf(list).addressCaption, u"验证网址失败,请重新输入!"_s);
}

QString proposedLinkPrefix(const QString& address, PageList list)
{
    const qsizetype pathStart = address.indexOf(u'/', WebAddress::schemeLength(address));
    if (pathStart < 0)
        return address;
    return address.left(list == PageList::Microblogs ? pathStart : address.lastIndexOf(u'/'));
}

std::optional<SiteRefusal> refusalOfNewSite(const NewSite& site, PageList list)
{
    const ListWording& wording = wordingOf(list);
    if (Text::trimBlanks(site.prefix).isEmpty())
        return SiteRefusal{errorBox(wording.siteCaption, wording.noPrefix), SiteField::Prefix};
    if (Text::trimBlanks(site.name).isEmpty())
        return SiteRefusal{errorBox(wording.siteCaption, wording.noName), SiteField::Name};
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
