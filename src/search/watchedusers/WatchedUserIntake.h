#pragma once

#include "alerts/AlertCenter.h"
#include "base/work/HitQueue.h"
#include "model/Findings.h"
#include "model/HitGridModel.h"
#include "search/ShownRows.h"
#include "store/StoredWatchedUsers.h"

#include <QObject>
#include <QTime>

class PushQueue;
struct SearchSwitches;
struct WatchedUserPost;

// The watched-user hit intake (Timer2): takes the finder's hits one per tick into the watched-user grid, the
// watched-user pop-up and table personr.
class WatchedUserIntake final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchedUserIntake)

public:
    struct Context {
        const HitQueue<WatchedUserHit>& hits;
        std::size_t& cursor; // the next hit to take; it starts behind the hits loaded at start-up
        const SearchSwitches& switches;
        StoredWatchedUsers store;
        PushQueue& push; // the hits it stores that go out through the push channels
        HitGrid<WatchedUserHit>& grid;
    };

    explicit WatchedUserIntake(Context context, QObject* parent = nullptr);

    // One tick of Timer2 (the caller switches the timer off and on around it).
    void tick();

signals:
    void alertRequested(const WatchedUserAlertInput& alert);

private:
    void takeHit(const WatchedUserHit& hit);
    // Of the hit's clean texts (CleanHits); the row keeps the hit as it came.
    void lookUpOrStore(const WatchedUserHit& clean, int row, QTime now);
    bool storeNew(const WatchedUserHit& clean, QTime now);
    void showStoredBefore(int row, const WatchedUserPost& stored);

    Context m_context;
    ShownByOtherWatchers<WatchedUserHit> m_shownByOthers;
};
