#pragma once

#include "base/work/HitQueue.h"
#include "model/HitGridModel.h"
#include "store/StartupLoad.h"

// The stored rows of the display window become a grid's first rows.
template <typename Record> void showStoredRows(QList<LoadedRow<Record>>&& rows, HitGrid<Record>& grid)
{
    grid.appendHits(std::move(rows));
}

// ... and also the first hits of the search's queue, so the worker's duplicate check knows them; the intake's
// cursor starts behind them (the returned value).
template <typename Record>
std::size_t showStoredHits(QList<LoadedRow<Record>>&& rows, HitGrid<Record>& grid, HitQueue<Record>& hits)
{
    for (const auto& row : std::as_const(rows))
        hits.append(row.record);
    showStoredRows(std::move(rows), grid);
    return hits.size();
}
