#pragma once

#include "base/net/PageFetcher.h"
#include "base/work/HitQueue.h"
#include "base/work/Snapshot.h"
#include "base/work/Worker.h"
#include "config/ConfigFiles.h"
#include "model/Findings.h"
#include "service/ServiceResponses.h"

#include <memory>

struct SearchSwitches;

// TListThread: pass after pass it reads every monitored microblog page and records each microblog keyword found
// in the page's visible text, with the short text around it and a link to it, as a microblog hit.
class MicroblogScanner final : public Worker {
public:
    struct Sources {
        HitQueue<MicroblogHit>& hits;          // also the hits shown before: a text is recorded once per run
        const Snapshot<Configuration>& config; // its pages and keywords, read once per pass
        const SearchSwitches& switches;
    };

    MicroblogScanner(Sources sources, FetchSettings fetchSettings);
    ~MicroblogScanner() override;

    // The service's cookie table, set once before the thread starts and only read after.
    void setCookieTable(CookieTable table) { m_cookieTable = std::move(table); }

    void runPass() override;
    std::chrono::milliseconds pause() const override { return std::chrono::milliseconds(200); }
    const char* threadName() const override { return "TListThread"; }

private:
    Sources m_sources;
    FetchSettings m_fetchSettings;
    std::unique_ptr<PageFetcher> m_fetcher;
    CookieTable m_cookieTable;
};
