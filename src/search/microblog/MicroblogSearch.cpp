/*
 * Builds the microblog search around one hit queue, grid and cursor that its parts share: stored
 * rows go in first, the scanner appends hits from its thread, and each module tick hands the next
 * hit to the intake. The intake holds the cursor by reference, so the cursor moves on as hits are
 * taken.
 */
#include "search/microblog/MicroblogSearch.h"

#include "alerts/AlertCenter.h"
#include "config/BuiltinSettings.h"
#include "search/StoredRows.h"
#include "search/microblog/MicroblogIntake.h"
#include "search/microblog/MicroblogScanner.h"

namespace {
constexpr int intakeIntervalMs = 1000;
constexpr int pageReadTimeoutMs = 10000;

// Each request closes its connection.
FetchSettings closingFetchSettings(const BuiltinSettings& builtin)
{
    FetchSettings settings = workerFetchSettings(builtin, pageReadTimeoutMs);
    settings.closeAfterRequest = true;
    return settings;
}
} // namespace

MicroblogSearch::MicroblogSearch(const SearchServices& services, QList<LoadedRow<MicroblogHit>> storedRows,
                                 QObject* parent)
    : SearchModule("Timer10", intakeIntervalMs, parent)
{
    // Filled before the scanner exists, so its first pass learns the stored texts from the queue
    // and the intake starts behind them.
    m_cursor = showStoredHits(std::move(storedRows), m_grid, m_hits);
    m_scanner = std::make_unique<MicroblogScanner>(
        MicroblogScanner::Sources{m_hits, services.config, services.switches, services.builtin.shard},
        closingFetchSettings(services.builtin));
    m_intake = std::make_unique<MicroblogIntake>(
        MicroblogIntake::Context{m_hits, m_cursor, services.config, services.switches, StoredHits(services.database),
                                 services.push, m_grid, services.sms, m_uploads});
    // The intake's pop-up requests reach the shared alert center.
    connect(m_intake.get(), &MicroblogIntake::alertRequested, &services.alerts, &AlertCenter::microblogAlert);
}

MicroblogSearch::~MicroblogSearch() = default;

std::vector<Worker*> MicroblogSearch::workers()
{
    return {m_scanner.get()};
}

void MicroblogSearch::tick()
{
    m_intake->tick();
}
