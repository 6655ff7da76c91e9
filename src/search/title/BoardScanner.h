#pragma once

#include "base/net/PacedFetcher.h"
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
#include <optional>
#include <vector>

struct BuiltinSettings;
struct SearchSwitches;

// Walks the monitored boards again and again and records every post link it has not seen in this run as a
// candidate. At the start of a walk it can also query the search engine with the rules of several terms.
// A pass reads the rest of the walk, many boards at once under the pace of the sites (200 ms between two requests
// to one host, one at a time), each board's candidates handed over together in the board's own order; it ends
// early, keeping its place, when both searches are switched off, the walk restarts or the worker stops. Each pass
// reads the configuration snapshot taken at its start.
class BoardScanner final : public Worker {
public:
    struct Sources {
        const Snapshot<Configuration>& config;
        const SearchSwitches& switches;
        const BuiltinSettings& builtin;
    };
    // What the title intake shows of the scan, guarded by the title-scanner lock.
    struct Progress {
        int siteIndex = 0; // every board before it has been read (or skipped) in this walk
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
    // After a failed intake tick one board is skipped: the first that has not begun.
    void skipSite();
    // After the site list changed, the next walk starts at the first board.
    void restartWalk();
    static QString searchSiteName() { return QStringLiteral("百  度"); }

private:
    enum class BoardState : char { Waiting, Begun, Done };

    bool walkOn(int generation) const;
    void queueBoards(int from, int generation);
    bool beginBoard(int siteIndex, int generation);
    void finishBoard(int siteIndex, int generation, const std::optional<QByteArray>& page);
    // Caller holds m_progressMutex.
    void advancePastDone();
    void searchPass();
    QString searchQuery(const QString& terms) const;

    Sources m_sources;
    std::shared_ptr<const Configuration> m_pass; // the configuration this pass reads
    PageFetcher m_fetcher;                       // the search pass's
    PacedFetcher m_boards;
    HitQueue<CandidatePost> m_candidates;
    NewPostLinks m_newPosts;
    mutable std::mutex m_progressMutex;
    Progress m_progress;
    std::vector<BoardState> m_walk; // by site index, this walk's
    int m_generation = 0;           // a restart begins a new one
};
