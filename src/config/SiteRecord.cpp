#include "config/SiteRecord.h"

#include "base/text/WebAddress.h"

#include <utility>

namespace {

constexpr QStringView prefixMark = u"&&&2";
constexpr QStringView titleMark = u"&&&1";

// Splits around the mark found at position; a mark not found (-1) leaves all in the head and the tail empty.
std::pair<QStringView, QStringView> splitAt(QStringView text, qsizetype position, qsizetype markLength)
{
    if (position < 0)
        return {text, {}};
    return {text.first(position), text.sliced(position + markLength)};
}

qsizetype urlStart(QStringView nameAndUrl, UrlMarks urlMarks)
{
    if (urlMarks == UrlMarks::SchemeColon)
        return WebAddress::firstOf(nameAndUrl, u"http:", u"https:");
    return WebAddress::firstOf(nameAndUrl, WebAddress::http, WebAddress::https);
}

} // namespace

// The title runs from the first "&&&1" to the end; before it, the last "&&&2" ends the URL, and the URL's
// first mark ends the name.
SiteRecord parseSiteRecord(QStringView line, UrlMarks urlMarks)
{
    const auto [head, title] = splitAt(line, line.indexOf(titleMark), titleMark.size());
    const auto [nameAndUrl, prefix] = splitAt(head, head.lastIndexOf(prefixMark), prefixMark.size());
    const qsizetype nameEnd = urlStart(nameAndUrl, urlMarks);
    const QStringView name = nameEnd < 0 ? nameAndUrl : nameAndUrl.first(nameEnd);
    const QStringView url = nameEnd < 0 ? QStringView() : nameAndUrl.sliced(nameEnd);
    return SiteRecord{name.toString(), url.toString(), prefix.toString(), title.toString()};
}

QString formatSiteRecord(const SiteRecord& site)
{
    return site.name + site.url + prefixMark + site.prefix + titleMark + site.title;
}
