/*
 * Collects the raw anchors of a page's main list. startMarker picks the heading to begin from, and
 * scanStart takes the earlier of it and an upper-case "</HEAD". rawAnchors then walks every
 * character from there, noting where text after "href=" begins and cutting a span at each closing
 * tag.
 */
#include "base/text/PageAnchors.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {
// Words that head the post table of common forum software; the last one present wins.
constexpr std::array<QStringView, 13> listHeadings = {
    u"版块主题", u"论坛主题", u"普通主题", u"文章标题", u"最新精帖", u"最后发表", u"最新论题",
    u"最新回复", u"回复人",   u"論壇主題", u"更新日期", u"最新留言", u"信件公示",
};

bool continuesWith(QStringView text, qsizetype position, QStringView word)
{
    return text.sliced(position).startsWith(word);
}

// Where anchor scanning begins: the first place the page continues with either marker, or -1.
qsizetype scanStart(QStringView page)
{
    // The fallback marker is the lower-case "</head", and the upper-case one is searched
    // separately, so a head end in either case can start the scan.
    const QString primary = PageAnchors::startMarker(page);
    const qsizetype first = page.indexOf(primary);
    const qsizetype second = page.indexOf(u"</HEAD");
    if (first < 0)
        return second;
    // With a heading at 5000 and "</HEAD" at 300, scanning starts at 300.
    return second < 0 ? first : std::min(first, second);
}
} // namespace

QString PageAnchors::startMarker(QStringView page)
{
    for (auto it = listHeadings.rbegin(); it != listHeadings.rend(); ++it) {
        if (page.contains(*it))
            return it->toString();
    }
    return u"</head"_s;
}

QStringList PageAnchors::rawAnchors(QStringView page, const std::atomic<bool>& stop)
{
    QStringList anchors;
    const qsizetype start = scanStart(page);
    if (start < 0)
        return anchors;
    qsizetype anchorStart = -1;
    for (qsizetype i = start; i < page.size() && !PageWork::stoppedAt(i, stop); ++i) {
        // Only these two spellings count, so "Href=" is missed. The span begins five characters
        // on, just after "=", so a quoted value keeps its opening quote.
        if (continuesWith(page, i, u"href=") || continuesWith(page, i, u"HREF="))
            anchorStart = i + 5;
        // A closing tag with no open "href=" is ignored. With "href=" at 10 and "</a>" at 20, the
        // span starts at 15 and has length 20 + 4 - 15 = 9, so it ends with the tag.
        if (anchorStart >= 0 && (continuesWith(page, i, u"</a>") || continuesWith(page, i, u"</A>"))) {
            anchors.append(page.sliced(anchorStart, i + 4 - anchorStart).toString());
            anchorStart = -1;
        }
    }
    return anchors;
}
