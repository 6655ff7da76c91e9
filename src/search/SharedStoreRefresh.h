#pragma once

#include "base/work/Snapshot.h"
#include "config/ConfigFiles.h"
#include "model/Findings.h"
#include "model/HitGridModel.h"
#include "model/Records.h"
#include "search/ShownRows.h"
#include "store/StartupLoad.h"

#include <QObject>
#include <QString>
#include <QTimer>

class ResultsDatabase;

// On a store that several watchers share, a desktop's grids show what the others store as well: every few seconds
// the rows stored since the last look are read by ID and appended to their grids, unless a grid shows them already
// (its own hits, found and stored here, are in the grids before they are in the store's newer rows). Each look reads
// again from where the look before it began, since two watchers' rows may become visible out of ID order.
class SharedStoreRefresh final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SharedStoreRefresh)

public:
    struct Grids {
        HitGrid<TitleRow>& titles;
        HitGrid<ContentHit>& contents;
        HitGrid<MicroblogHit>& microblogs;
        HitGrid<WatchedUserHit>& watchedUsers;
    };
    static constexpr int intervalMs = 5000;

    // after: the last IDs the grids' first rows were read up to.
    SharedStoreRefresh(ResultsDatabase& database, const Snapshot<Configuration>& config, Grids grids, StoredIds after,
                       QObject* parent = nullptr);

    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }
    // One look; a failed read leaves a log line and the next look tries again.
    void refresh();

private:
    template <typename Record>
    static void appendUnshown(ShownRows<Record, QString>& shown, HitGrid<Record>& grid, QList<HitRow<Record>>&& stored);

    ResultsDatabase& m_database;
    const Snapshot<Configuration>& m_config;
    Grids m_grids;
    StoredIds m_previous; // where the last look began
    StoredIds m_newest;   // the newest IDs read so far
    ShownRows<TitleRow, QString> m_shownTitles;
    ShownRows<ContentHit, QString> m_shownContents;
    ShownRows<MicroblogHit, QString> m_shownMicroblogs;
    ShownRows<WatchedUserHit, QString> m_shownWatchedUsers;
    QTimer m_timer;
};
