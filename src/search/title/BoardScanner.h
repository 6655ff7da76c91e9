#pragma once

#include "base/net/PageFetcher.h"
#include "base/work/HitQueue.h"
#include "base/work/Snapshot.h"
#include "base/work/Worker.h"
#include "config/ConfigFiles.h"
#include "model/CandidatePost.h"
#include "search/title/NewPostLinks.h"

#include <QString>
#include <QStringList>
#include <mutex>

struct BuiltinSettings;
struct SearchSwitches;

// Walks the monitored boards again and again and records every post link it has not seen in this run as a
// candidate. At the start of a walk it can also query the search engine with the rules of several terms.
// Each pass reads the configuration snapshot taken at its start.
class BoardScanner final : public Worker {
public:
    struct Sources {
        const Snapshot<Configuration>& config;
        const SearchSwitches& switches;
        const BuiltinSettings& builtin;
    };
    // What the title intake shows of the scan, guarded by the title-scanner lock.
    struct Progress {
        int siteIndex = 0;
        int keywordIndex = 0;
        QString currentSite;
        int pageCounter = 0;
    };

    BoardScanner(Sources sources, FetchSettings fetchSettings);

    void runPass() override;
    std::chrono::milliseconds pause() const override { return std::chrono::milliseconds(200); }
    const char* threadName() const override { return "findbt"; }

    HitQueue<CandidatePost>& candidates() { return m_candidates; }
    Progress progress() const;
    // Cuts the current-site text for the status line, in place, and gives the progress with it, under one lock,
    // so the scanner cannot put a longer text in between.
    Progress takeProgressForStatus(qsizetype maxBytes, qsizetype keptBytes);
    // After a failed intake tick one board is skipped.
    void skipSite();
    // After the site list changed, the next walk starts at the first board.
    void restartWalk();
    static QString searchSiteName() { return QStringLiteral("百  度"); }

private:
    void scanSite(int siteIndex);
    int nextOwnedSite(int siteIndex) const;
    void searchPass();
    QString searchQuery(const QString& terms) const;

    Sources m_sources;
    std::shared_ptr<const Configuration> m_pass; // the configuration this pass reads
    PageFetcher m_fetcher;
    HitQueue<CandidatePost> m_candidates;
    NewPostLinks m_newPosts;
    mutable std::mutex m_progressMutex;
    Progress m_progress;
};
