#include "search/microblog/MicroblogSearch.h"

#include "config/BuiltinSettings.h"
#include "search/StoredRows.h"
#include "search/microblog/MicroblogScanner.h"

namespace {
constexpr int intakeIntervalMs = 1000;
constexpr int pageReadTimeoutMs = 10000;

FetchSettings pageFetchSettings(const BuiltinSettings& builtin)
{
    FetchSettings settings;
    settings.userAgent = FetchSettings::workerUserAgent();
    settings.readTimeoutMs = pageReadTimeoutMs;
    settings.connectTimeoutMs = builtin.connectTimeoutMs;
    settings.closeAfterRequest = true;
    return settings;
}
} // namespace

MicroblogSearch::MicroblogSearch(const SearchServices& services, QList<LoadedRow<MicroblogHit>> storedRows,
                                 QObject* parent)
    : SearchModule("Timer10", intakeIntervalMs, parent)
{
    m_cursor = showStoredHits(std::move(storedRows), m_grid, m_hits);
    m_scanner = std::make_unique<MicroblogScanner>(
        MicroblogScanner::Sources{m_hits, services.config, services.switches}, pageFetchSettings(services.builtin));
}

MicroblogSearch::~MicroblogSearch() = default;

std::vector<Worker*> MicroblogSearch::workers()
{
    return {m_scanner.get()};
}

void MicroblogSearch::tick() {}
