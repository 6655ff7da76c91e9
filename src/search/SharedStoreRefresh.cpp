#include "search/SharedStoreRefresh.h"

#include "base/log/LogCategories.h"
#include "base/platform/Clock.h"
#include "store/ResultsDatabase.h"

namespace {
// What makes two rows of one grid the same hit, as the store's unique keys do.
QString rowKey(const TitleRow& row)
{
    return row.link.trimmed();
}

QString rowKey(const ContentHit& row)
{
    return row.link.trimmed();
}

QString rowKey(const MicroblogHit& row)
{
    return row.link.trimmed() + u'\n' + row.text.trimmed();
}

QString rowKey(const WatchedUserHit& row)
{
    return row.user.trimmed() + u'\n' + row.link.trimmed();
}
} // namespace

SharedStoreRefresh::SharedStoreRefresh(ResultsDatabase& database, const Snapshot<Configuration>& config, Grids grids,
                                       StoredIds after, QObject* parent)
    : QObject(parent)
    , m_database(database)
    , m_config(config)
    , m_grids(grids)
    , m_previous(after)
    , m_newest(after)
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
        return;
    }
    m_previous = m_newest;
    m_newest = {std::max(m_newest.hit, newest.hit), std::max(m_newest.watchedUserPost, newest.watchedUserPost)};
    appendUnshown(Titles, m_grids.titles, std::move(stored.titleRows));
    appendUnshown(Contents, m_grids.contents, std::move(stored.contentRows));
    appendUnshown(Microblogs, m_grids.microblogs, std::move(stored.microblogRows));
    appendUnshown(WatchedUsers, m_grids.watchedUsers, std::move(stored.watchedUserRows));
}

template <typename Record>
void SharedStoreRefresh::appendUnshown(Grid grid, HitGrid<Record>& rows, QList<HitRow<Record>>&& stored)
{
    noteShownRows(grid, rows);
    QList<HitRow<Record>> unshown;
    for (HitRow<Record>& row : stored) {
        const QString key = rowKey(row.record);
        if (!m_shown[grid].contains(key)) {
            m_shown[grid].insert(key);
            unshown.append(std::move(row));
        }
    }
    rows.appendHits(std::move(unshown));
    m_keyedRows[grid] = rows.hitCount();
}

// The rows added since the last look, by the start-up load, this watcher's intakes or the last look.
template <typename Record> void SharedStoreRefresh::noteShownRows(Grid grid, const HitGrid<Record>& rows)
{
    for (int row = m_keyedRows[grid]; row < rows.hitCount(); ++row)
        m_shown[grid].insert(rowKey(*rows.record(row)));
    m_keyedRows[grid] = rows.hitCount();
}
