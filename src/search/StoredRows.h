#pragma once

#include "base/work/HitQueue.h"
#include "model/HitGridModel.h"
#include "store/StartupLoad.h"

// The stored rows of the display window become a grid's first rows.
template <typename Record> void showStoredRows(const QList<LoadedRow<Record>>& rows, HitGrid<Record>& grid)
{
    for (const auto& row : rows)
        grid.appendHit(row.cells, row.record, row.state);
}

// ... and also the first hits of the search's queue, so the worker's duplicate check knows them; the intake's
// cursor starts behind them (the returned value).
template <typename Record>
std::size_t showStoredHits(const QList<LoadedRow<Record>>& rows, HitGrid<Record>& grid, HitQueue<Record>& hits)
{
    showStoredRows(rows, grid);
    for (const auto& row : rows)
        hits.append(row.record);
    return hits.size();
}
