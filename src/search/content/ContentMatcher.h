#pragma once

#include "base/net/PacedFetcher.h"
#include "base/work/HitQueue.h"
#include "base/work/Snapshot.h"
#include "base/work/Worker.h"
#include "config/ConfigFiles.h"
#include "model/CandidatePost.h"
#include "model/Findings.h"
#include "search/content/PageMatcher.h"

#include <QList>
#include <QSet>
#include <QString>
#include <map>
#include <mutex>
#include <set>

struct BuiltinSettings;
struct SearchSwitches;

// Reads the page of every candidate post once and records each keyword rule that hits its visible text as a
// content hit. A pass reads every candidate not read yet, many at once under the pace of the sites (300 ms between
// two requests to one host, one at a time, each host's posts in the order they were found), taking in those found
// meanwhile, until none is left; it ends early, keeping its place, when content search is switched off or the worker
// stops. The rules are read without a lock: the editors pause this worker before they change them.
class ContentMatcher final : public Worker {
public:
    struct Sources {
        const HitQueue<CandidatePost>& candidates;
        HitQueue<ContentHit>& hits;            // also the content hits shown before, so they are not read again
        const Snapshot<Configuration>& config; // its rules, read once per post
        const SearchSwitches& switches;
        const BuiltinSettings& builtin;
    };
    // What the content intake shows of the reading, guarded by the content lock.
    struct Progress {
        std::size_t cursor = 0; // the first candidate not read yet; it never goes back
        int readCounter = 0;
        QString status; // the post being read
    };

    ContentMatcher(Sources sources, FetchSettings fetchSettings);

    void runPass() override;
    std::chrono::milliseconds pause() const override { return std::chrono::milliseconds(300); }
    const char* threadName() const override { return "findnr"; }

    Progress progress() const;
    // Cuts the status text for the status line, in place, and gives the progress with it, under one lock, so
    // the matcher cannot put a longer text in between.
    Progress takeProgressForStatus(qsizetype maxBytes, qsizetype keptBytes);

private:
    bool alreadyHit(const QString& link);
    void queueNew();
    bool begin(std::size_t index);
    void match(const PacedFetcher::Result& result);
    void noteReading(const CandidatePost& candidate);
    void markRead(std::size_t index);

    Sources m_sources;
    PacedFetcher m_posts;
    // This thread only: the candidates given to m_posts (those before m_queuedUpTo from the cursor on), and those
    // read past the cursor, with the candidates in flight.
    std::size_t m_queuedUpTo = 0;
    std::set<std::size_t> m_readAhead;
    std::map<std::size_t, CandidatePost> m_reading;
    PageMatcher m_matcher; // this thread only
    // The links of the first m_hitLinksUpTo hits, so a candidate is checked against them all in one look; this
    // thread only.
    QSet<QString> m_hitLinks;
    std::size_t m_hitLinksUpTo = 0;
    mutable std::mutex m_contentMutex;
    Progress m_progress;
};
