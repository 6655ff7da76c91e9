#pragma once

#include "base/work/HitQueue.h"
#include "base/work/Snapshot.h"
#include "model/Findings.h"
#include "model/HitGridModel.h"
#include "model/Records.h"
#include "search/SearchModule.h"
#include "store/StartupLoad.h"

#include <QList>
#include <memory>

class WatchedUserFinder;
class WatchedUserIntake;

// The watched-user search: findperson reads the boards for the posts of the watched users, Timer2 takes its hits
// into the watched-user grid.
class WatchedUserSearch final : public SearchModule {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchedUserSearch)

public:
    // The stored rows of the display window are the grid's first rows and the first hits, so a post found again
    // is not recorded twice and the intake starts behind them.
    WatchedUserSearch(const SearchServices& services, QList<WatchedUser> watchedUsers,
                      QList<LoadedRow<WatchedUserHit>> storedRows, QObject* parent = nullptr);
    ~WatchedUserSearch() override;

    std::vector<Worker*> workers() override;

    WatchedUserFinder& finder() { return *m_finder; }
    WatchedUserIntake& intake() { return *m_intake; }
    // The users the finder looks for; an edit publishes a new list, which the finder takes at its next pass.
    Snapshot<QList<WatchedUser>>& watchedUsers() { return m_watchedUsers; }
    HitGrid<WatchedUserHit>& grid() { return m_grid; }
    HitQueue<WatchedUserHit>& hits() { return m_hits; }
    std::size_t cursor() const { return m_cursor; }

protected:
    void tick() override;

private:
    HitGrid<WatchedUserHit> m_grid;
    HitQueue<WatchedUserHit> m_hits;
    std::size_t m_cursor = 0;
    Snapshot<QList<WatchedUser>> m_watchedUsers;
    std::unique_ptr<WatchedUserFinder> m_finder;
    std::unique_ptr<WatchedUserIntake> m_intake;
};
