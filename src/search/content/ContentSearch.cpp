/*
 * Wires one content search together. Stored rows seed both the grid and the hit queue, and the
 * matcher worker reads candidate posts from the title scanner and appends hits. The intake, ticked
 * every second, moves those hits into the grid and forwards its alerts to the alert center as
 * content-post alerts.
 */
#include "search/content/ContentSearch.h"

#include "alerts/AlertCenter.h"
#include "config/BuiltinSettings.h"
#include "search/StoredRows.h"
#include "search/content/ContentIntake.h"
#include "search/content/ContentMatcher.h"
#include "search/title/BoardScanner.h"
#include "search/title/TitleSearch.h"

namespace {
constexpr int intakeIntervalMs = 1000;
constexpr int postReadTimeoutMs = 10000;
} // namespace

ContentSearch::ContentSearch(const SearchServices& services, TitleSearch& titles,
                             QList<LoadedRow<ContentHit>> storedRows, QObject* parent)
    : SearchModule("Timer3", intakeIntervalMs, parent)
{
    // This must run before the matcher and intake are built: the returned cursor is the queue
    // size, so 12 stored rows make the intake start at hit 12, and the matcher counts their links
    // as already hit.
    m_cursor = showStoredHits(std::move(storedRows), m_grid, m_hits);
    m_matcher =
        std::make_unique<ContentMatcher>(ContentMatcher::Sources{titles.scanner().candidates(), m_hits, services.config,
                                                                 services.switches, services.builtin},
                                         workerFetchSettings(services.builtin, postReadTimeoutMs));
    m_intake = std::make_unique<ContentIntake>(ContentIntake::Context{*m_matcher, m_hits, m_cursor, services.config,
                                                                      services.switches, StoredHits(services.database),
                                                                      services.push, m_grid, services.sms, m_uploads});
    AlertCenter& alerts = services.alerts;
    connect(m_intake.get(), &ContentIntake::alertRequested, &alerts,
            [&alerts](const PostAlertInput& hit) { alerts.postAlert(PostVariant::Content, hit); });
}

ContentSearch::~ContentSearch() = default;

std::vector<Worker*> ContentSearch::workers()
{
    return {m_matcher.get()};
}

void ContentSearch::tick()
{
    m_intake->tick();
}
