#pragma once

#include "model/Findings.h"
#include "model/UploadQueue.h"
#include "search/StoredRows.h"

// The microblog search's hits: the stored rows of the display window are the grid's first rows and the first
// hits, so the intake starts behind them. Its scanner and intake join it here.
class MicroblogSearch final {
public:
    explicit MicroblogSearch(QList<LoadedRow<MicroblogHit>> storedRows)
        : m_cursor(showStoredHits(std::move(storedRows), m_grid, m_hits))
    {}
    Q_DISABLE_COPY_MOVE(MicroblogSearch)

    HitGrid<MicroblogHit>& grid() { return m_grid; }
    HitQueue<MicroblogHit>& hits() { return m_hits; }
    std::size_t cursor() const { return m_cursor; }
    UploadQueue& uploads() { return m_uploads; }

private:
    HitGrid<MicroblogHit> m_grid;
    HitQueue<MicroblogHit> m_hits;
    std::size_t m_cursor = 0;
    UploadQueue m_uploads;
};
