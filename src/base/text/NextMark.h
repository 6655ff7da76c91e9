#pragma once

#include <QtGlobal>
#include <initializer_list>
#include <utility>
#include <vector>

// Where a mark (in any of its spellings) next begins at or after a position that only moves forward, so every
// character of the page is searched once however often it is asked. View is QByteArrayView or QStringView.
template <typename View> class NextMark final {
public:
    NextMark(View page, std::initializer_list<View> spellings)
        : m_page(page)
    {
        for (const View spelling : spellings)
            m_next.push_back({spelling, page.indexOf(spelling)});
    }

    // The nearest place at or after position, or -1.
    qsizetype from(qsizetype position)
    {
        qsizetype nearest = -1;
        for (auto& [spelling, next] : m_next) {
            if (next >= 0 && next < position)
                next = m_page.indexOf(spelling, position);
            if (next >= 0 && (nearest < 0 || next < nearest))
                nearest = next;
        }
        return nearest;
    }

private:
    View m_page;
    std::vector<std::pair<View, qsizetype>> m_next;
};
