#pragma once

#include "base/work/PageWork.h"

#include <QStringView>
#include <atomic>
#include <cstdint>
#include <vector>

// Where on a post page a keyword counts: outside every tag (a ">" is nearer before it than any "<"), after a
// closed link (a "</a>" or "</A>" is nearer than any "href=" or "HREF="), and, when the page has a lower-case
// "<option" at all, not behind a "<" that opens one. So heads, attributes, link texts (lists, navigation) and
// option lists do not count. Every mark is looked for at or before the keyword's first character.
//
// One forward pass keeps the nearest marks seen so far, so every position is judged in constant time. A raised stop
// flag ends the pass: the positions not reached are not visible.
class VisibleText final {
public:
    explicit VisibleText(QStringView page, const std::atomic<bool>& stop = PageWork::neverStopped);

    bool at(qsizetype position) const { return m_visible[static_cast<std::size_t>(position)] != 0; }

private:
    std::vector<std::uint8_t> m_visible;
};
