/*
 * Polls the shared store on a timer and appends rows that other watchers stored to the four grids.
 * refresh() reads from m_previous and moves the window forward. It then filters each row list
 * through the per-grid key set built with sameHitKey.
 */
#include "search/SharedStoreRefresh.h"

#include "base/log/LogCategories.h"
#include "base/platform/Clock.h"
#include "store/ResultsDatabase.h"

SharedStoreRefresh::SharedStoreRefresh(ResultsDatabase& database, const Snapshot<Configuration>& config, Grids grids,
                                       StoredIds after, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_config(config)
    , m_grids(grids)
    , m_previous(after)
    , m_newest(after)
    , m_shownTitles(grids.titles, sameHitKey)
    , m_shownContents(grids.contents, sameHitKey)
    , m_shownMicroblogs(grids.microblogs, sameHitKey)
    , m_shownWatchedUsers(grids.watchedUsers, sameHitKey)
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SharedStoreRefresh::refresh);
}

void SharedStoreRefresh::refresh()
{
    const StoredIds from = m_previous;
    StoredIds newest;
    StoredHitRows stored;
    try {
        stored = rowsStoredAfter(m_database, from, newest, m_config.get()->settings, Clock::today());
    } catch (const DatabaseError& error) {
        qCWarning(lcStore) << "the rows other watchers stored were not read:" << error.what();
        // Returning before the IDs move makes the next look reread the same range.
        return;
    }
    // Each component moves on its own. Example: previous 10, newest 15, rows read up to 20. The
    // next look reads from 15, and newest becomes 20.
    m_previous = m_newest;
    m_newest = {std::max(m_newest.hit, newest.hit), std::max(m_newest.watchedUserPost, newest.watchedUserPost)};
    appendUnshown(m_shownTitles, m_grids.titles, std::move(stored.titleRows));
    appendUnshown(m_shownContents, m_grids.contents, std::move(stored.contentRows));
    appendUnshown(m_shownMicroblogs, m_grids.microblogs, std::move(stored.microblogRows));
    appendUnshown(m_shownWatchedUsers, m_grids.watchedUsers, std::move(stored.watchedUserRows));
}

template <typename Record>
void SharedStoreRefresh::appendUnshown(ShownRows<Record, QString>& shown, HitGrid<Record>& grid,
                                       QList<HitRow<Record>>&& stored)
{
    QList<HitRow<Record>> unshown;
    for (HitRow<Record>& row : stored) {
        const QString key = sameHitKey(row.record);
        // Inserting the key here also keeps a row reread by the overlapping next look from
        // appearing twice.
        if (!shown.contains(key)) {
            shown.insert(key);
            unshown.append(std::move(row));
        }
    }
    grid.appendHits(std::move(unshown));
}
