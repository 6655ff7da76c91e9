#pragma once

#include "model/Findings.h"
#include "search/StoredRows.h"

// The watched-user search's hits: the stored rows of the display window are the grid's first rows and the first
// hits, so the intake starts behind them. Its finder and intake join it here.
class WatchedUserSearch final {
public:
    explicit WatchedUserSearch(QList<LoadedRow<WatchedUserHit>> storedRows)
        : m_cursor(showStoredHits(std::move(storedRows), m_grid, m_hits))
    {}
    Q_DISABLE_COPY_MOVE(WatchedUserSearch)

    HitGrid<WatchedUserHit>& grid() { return m_grid; }
    HitQueue<WatchedUserHit>& hits() { return m_hits; }
    std::size_t cursor() const { return m_cursor; }

private:
    HitGrid<WatchedUserHit> m_grid;
    HitQueue<WatchedUserHit> m_hits;
    std::size_t m_cursor = 0;
};
