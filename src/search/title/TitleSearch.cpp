/*
 * Wires the title search. A BoardScanner worker reads the boards for candidate posts. A
 * TitleIntake, run on each 5-second Timer1 tick, takes its title hits into the grid. The stored
 * rows must reach the grid before the intake is made, because the intake counts the rows present
 * at that moment as already shown.
 */
#include "search/title/TitleSearch.h"

#include "alerts/AlertCenter.h"
#include "config/BuiltinSettings.h"
#include "search/StoredRows.h"
#include "search/title/BoardScanner.h"
#include "search/title/TitleIntake.h"

namespace {
constexpr int intakeIntervalMs = 5000;
constexpr int boardReadTimeoutMs = 20000;
} // namespace

TitleSearch::TitleSearch(const SearchServices& services, QList<LoadedRow<TitleRow>> storedRows, QObject* parent)
    : SearchModule("Timer1", intakeIntervalMs, parent)
    , m_scanner(
          std::make_unique<BoardScanner>(BoardScanner::Sources{services.config, services.switches, services.builtin},
                                         workerFetchSettings(services.builtin, boardReadTimeoutMs)))
{
    // The intake takes the grid's rows at its making as rows already shown.
    showStoredRows(std::move(storedRows), m_grid);
    // The intake keeps references to the scanner, grid and upload queue. m_intake is declared
    // last, so it is destroyed before them.
    m_intake = std::make_unique<TitleIntake>(TitleIntake::Context{*m_scanner, services.config, services.switches,
                                                                  services.builtin, StoredHits(services.database),
                                                                  services.push, m_grid, services.sms, m_uploads});
    AlertCenter& alerts = services.alerts;
    // The lambda holds the alert centre by reference, so the centre must outlive this module.
    connect(m_intake.get(), &TitleIntake::alertRequested, &alerts,
            [&alerts](const PostAlertInput& hit) { alerts.postAlert(PostVariant::Title, hit); });
}

TitleSearch::~TitleSearch() = default;

std::vector<Worker*> TitleSearch::workers()
{
    return {m_scanner.get()};
}

void TitleSearch::rulesChanged()
{
    m_intake->rulesChanged();
}

void TitleSearch::sitesChanged(WalkRestart restart)
{
    // Any other restart value leaves the scanner's walk where it is.
    if (restart == WalkRestart::FromFirstBoard)
        m_scanner->restartWalk();
}

void TitleSearch::tick()
{
    m_intake->tick();
}
