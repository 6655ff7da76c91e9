#include "preview/PostPictures.h"

#include "base/text/NextMark.h"
#include "base/text/Text.h"

#include <algorithm>
#include <optional>

namespace {

// The first place where either spelling begins, or -1.
qsizetype firstOf(QStringView page, QStringView lower, QStringView upper, qsizetype from = 0)
{
    const qsizetype atLower = page.indexOf(lower, from);
    const qsizetype atUpper = page.indexOf(upper, from);
    if (atLower < 0 || atUpper < 0)
        return std::max(atLower, atUpper);
    return std::min(atLower, atUpper);
}

// The value of the first src= that a double quote follows, up to the next double quote; an empty value is none.
std::optional<QStringView> sourceOf(QStringView attributes)
{
    constexpr QStringView mark = u"src=\"";
    const qsizetype markAt = attributes.indexOf(mark);
    if (markAt < 0)
        return std::nullopt;
    const qsizetype start = markAt + mark.size();
    const qsizetype end = attributes.indexOf(u'"', start);
    if (end <= start)
        return std::nullopt;
    return attributes.sliced(start, end - start);
}

QString completed(QStringView address, QStringView prefix)
{
    if (address.startsWith(u'/'))
        address = address.sliced(1);
    // An https address is as whole as an http one; a prefix in front of it would only break it.
    if (address.startsWith(u"http://") || address.startsWith(u"https://"))
        return address.toString();
    return prefix + u'/' + address;
}

} // namespace

QStringList PostPictures::addresses(QStringView page, QStringView title, QStringView prefix,
                                    const std::atomic<bool>& stop)
{
    const qsizetype body = firstOf(page, u"<body", u"<BODY");
    const qsizetype titleAt = page.indexOf(Text::trimBlanks(title));
    if (body < 0 || titleAt < 0)
        return {};
    constexpr qsizetype openingLength = 4; // "<img"
    QStringList found;
    qsizetype at = std::max(body, titleAt);
    // The spelling the page lacks is looked for once, not once for every picture.
    NextMark<QStringView> pictures(page, {u"<img", u"<IMG"});
    while ((at = pictures.from(at)) >= 0 && !stop) {
        const qsizetype attributes = at + openingLength;
        const qsizetype close = page.indexOf(u'>', attributes);
        if (close < 0)
            break;
        if (const std::optional<QStringView> address = sourceOf(page.sliced(attributes, close - attributes)))
            found.append(completed(*address, prefix));
        at = close + 1;
    }
    return found;
}
