#include "preview/PostPictures.h"

#include "base/text/Text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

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

// Where either spelling next begins at or after a place that only moves forward: each spelling is looked for again
// only once the place has passed where it was last found, so a page of many "<img" and no "<IMG" is read once.
class NextOfEither final {
public:
    NextOfEither(QStringView page, QStringView lower, QStringView upper)
        : m_page(page)
        , m_spellings{{{lower, page.indexOf(lower)}, {upper, page.indexOf(upper)}}}
    {}

    qsizetype from(qsizetype position)
    {
        qsizetype nearest = -1;
        for (auto& [spelling, next] : m_spellings) {
            if (next >= 0 && next < position)
                next = m_page.indexOf(spelling, position);
            if (next >= 0 && (nearest < 0 || next < nearest))
                nearest = next;
        }
        return nearest;
    }

private:
    QStringView m_page;
    std::array<std::pair<QStringView, qsizetype>, 2> m_spellings;
};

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
    NextOfEither pictures(page, u"<img", u"<IMG");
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
