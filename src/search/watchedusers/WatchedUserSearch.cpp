/*
 * Wires the watched-user search together. The stored rows fill the grid and the hit queue first,
 * and the cursor this leaves is handed to the intake. The finder writes into the same hit queue
 * the intake reads, and reads the watched users through the shared snapshot. The module's periodic
 * tick drives the intake, and the intake's alert requests go straight to the alert center.
 */
#include "search/watchedusers/WatchedUserSearch.h"

#include "alerts/AlertCenter.h"
#include "config/BuiltinSettings.h"
#include "search/StoredRows.h"
#include "search/watchedusers/WatchedUserFinder.h"
#include "search/watchedusers/WatchedUserIntake.h"

namespace {
// Passed to SearchModule as the tick interval; each tick runs one intake step.
constexpr int intakeIntervalMs = 1000;
constexpr int pageReadTimeoutMs = 10000;
} // namespace

WatchedUserSearch::WatchedUserSearch(const SearchServices& services, QList<WatchedUser> watchedUsers,
                                     QList<LoadedRow<WatchedUserHit>> storedRows, QObject* parent)
    : SearchModule("Timer2", intakeIntervalMs, parent)
    , m_watchedUsers(std::make_shared<const QList<WatchedUser>>(std::move(watchedUsers)))
{
    // Must come before the finder and the intake are made: both are given the hit queue, and the
    // intake the cursor this call returns, so the stored hits are already in place.
    m_cursor = showStoredHits(std::move(storedRows), m_grid, m_hits);
    m_finder = std::make_unique<WatchedUserFinder>(
        WatchedUserFinder::Sources{m_hits, services.config, m_watchedUsers, services.switches, services.builtin},
        workerFetchSettings(services.builtin, pageReadTimeoutMs));
    m_intake = std::make_unique<WatchedUserIntake>(WatchedUserIntake::Context{
        m_hits, m_cursor, services.switches, StoredWatchedUsers(services.database), services.push, m_grid});
    // The search module only relays alerts; AlertCenter decides how a watched-user alert is shown.
    connect(m_intake.get(), &WatchedUserIntake::alertRequested, &services.alerts, &AlertCenter::watchedUserAlert);
}

WatchedUserSearch::~WatchedUserSearch() = default;

std::vector<Worker*> WatchedUserSearch::workers()
{
    return {m_finder.get()};
}

void WatchedUserSearch::tick()
{
    m_intake->tick();
}
