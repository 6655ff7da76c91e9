#include "search/title/BoardPage.h"

#include "base/text/Text.h"

#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QString completeLink(QString link, QStringView prefix)
{
    link = Text::clearzy(link);
    if (link.startsWith(u'/'))
        link.remove(0, 1);
    if (!link.startsWith(u"http") && !link.startsWith(u"HTTP"))
        link = prefix + u'/' + link;
    return link;
}

// "#" is judged as written: completed with the prefix it would no longer read "#".
bool isUsableLink(QStringView written, const QString& link)
{
    return written != u"#" && !link.contains(u"javascript") && !(link.contains(u'#') && link.contains(u"page"));
}

// An icon link (a picture, "&nbsp;", full-width or no-break spaces) has no text; were it taken, the title link
// of the same post further on would be dropped as a link seen before.
bool isBlankText(QStringView text)
{
    const QString rest = text.toString().remove(u"&nbsp;"_s);
    return std::all_of(rest.begin(), rest.end(), [](QChar c) { return Text::isBlankOrControl(c) || c.isSpace(); });
}

// Length with every "&nbsp;" and "&quot;" counted as one character.
qsizetype visibleLength(QStringView text)
{
    return text.size() - 5 * (text.count(u"&nbsp;") + text.count(u"&quot;"));
}
} // namespace

std::vector<BoardPage::Link> BoardPage::readAnchors(const QStringList& anchors, QStringView prefix)
{
    std::vector<Link> links;
    QSet<QString> pageLinks;
    for (const QString& raw : anchors) {
        const QString anchor = Text::trimBlanks(raw);
        if (anchor.isEmpty() || (anchor[0] != u'\'' && anchor[0] != u'"'))
            continue;
        const qsizetype closingQuote = anchor.indexOf(anchor[0], 1);
        if (closingQuote < 0)
            continue;
        const QString written = anchor.sliced(1, closingQuote - 1);
        const QString link = completeLink(written, prefix);
        if (!isUsableLink(written, link) || pageLinks.contains(link))
            continue;
        const qsizetype textEnd = anchor.size() - 4;
        // The first ">" after the link that leaves a text other than blanks gives the anchor text.
        for (qsizetype i = anchor.indexOf(u'>', closingQuote + 1); i >= 0 && i < textEnd;
             i = anchor.indexOf(u'>', i + 1)) {
            const QString text =
                Text::trimBlanks(Text::clearhtml(Text::trimBlanks(anchor.sliced(i + 1, textEnd - i - 1))));
            if (isBlankText(text))
                continue;
            pageLinks.insert(link);
            links.push_back({text, link});
            break;
        }
    }
    return links;
}

bool BoardPage::isPostTitle(QStringView text)
{
    const QString title = Text::trimBlanks(text);
    const bool hasWideCharacter = std::any_of(title.begin(), title.end(), [](QChar c) { return c.unicode() > 0x80; });
    return hasWideCharacter && !title.contains(u"Cookies") && visibleLength(title) > 5 && !title.endsWith(u"分钟前") &&
           !title.endsWith(u"小时前") && !title.endsWith(u"秒前");
}

std::vector<BoardPage::Link> BoardPage::postLinks(QStringView page, QStringView prefix, const std::atomic<bool>& stop)
{
    std::vector<Link> posts;
    const QStringList anchors = rawAnchors(page, stop);
    if (stop)
        return posts;
    for (Link& link : readAnchors(anchors, prefix)) {
        if (isPostTitle(link.text))
            posts.push_back(std::move(link));
    }
    return posts;
}
