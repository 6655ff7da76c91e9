#include "search/microblog/MicroblogScanner.h"

#include "model/SearchSwitches.h"

MicroblogScanner::MicroblogScanner(Sources sources, FetchSettings fetchSettings)
    : m_sources(sources)
    , m_fetchSettings(std::move(fetchSettings))
    , m_fetcher(std::make_unique<PageFetcher>(m_fetchSettings))
{
    m_fetcher->watchStop(stopFlag());
}

MicroblogScanner::~MicroblogScanner() = default;

void MicroblogScanner::runPass()
{
    if (!claimPass([this] { return m_sources.switches.microblog.load(); }))
        return;
}
