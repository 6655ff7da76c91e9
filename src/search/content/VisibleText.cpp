/*
 * Marks each code unit of a page as visible text or not. A unit is visible when the nearest angle
 * bracket before it closes a tag, some closing link tag came before it with no href= since, and,
 * on pages that hold option tags, the latest tag opened is not an option.
 */
#include "search/content/VisibleText.h"

namespace {
enum class Angle { None, Open, Close };

bool beginsAt(QStringView page, qsizetype position, QStringView mark)
{
    return page.sliced(position).startsWith(mark);
}

bool closesLink(QStringView page, qsizetype position)
{
    return beginsAt(page, position, u"</a>") || beginsAt(page, position, u"</A>");
}

bool opensHref(QStringView page, qsizetype position)
{
    return beginsAt(page, position, u"href=") || beginsAt(page, position, u"HREF=");
}
} // namespace

VisibleText::VisibleText(QStringView page, const std::atomic<bool>& stop)
    : m_visible(static_cast<std::size_t>(page.size()))
{
    // Option tags matter only when the page has one; otherwise the option test always passes.
    const bool optionsOnPage = page.contains(u"<option");
    Angle nearestAngle = Angle::None;
    bool afterClosedLink = false;
    bool seenOpenAngle = false;
    bool openAngleStartsOption = false;
    for (qsizetype i = 0; i < page.size() && !PageWork::stoppedAt(i, stop); ++i) {
        const char16_t c = page[i].unicode();
        if (c == u'<') {
            nearestAngle = Angle::Open;
            seenOpenAngle = true;
            // In <option>x the x is not visible, while in <b>x it can be.
            openAngleStartsOption = beginsAt(page, i, u"<option");
            afterClosedLink = afterClosedLink || closesLink(page, i);
        } else if (c == u'>') {
            nearestAngle = Angle::Close;
        } else if ((c == u'h' || c == u'H') && opensHref(page, i)) {
            // An href= opens a new link, so nothing is visible again until the next closing link
            // tag.
            afterClosedLink = false;
        }
        const bool outsideOption = !optionsOnPage || (seenOpenAngle && !openAngleStartsOption);
        m_visible[static_cast<std::size_t>(i)] = nearestAngle == Angle::Close && afterClosedLink && outsideOption;
    }
}
