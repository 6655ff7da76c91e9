#pragma once

#include "base/net/PageFetcher.h"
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
#include <mutex>

struct BuiltinSettings;
struct SearchSwitches;

// Reads the page of every candidate post once, in the order they were found, and records each keyword rule
// that hits its visible text as a content hit. The rules are read without a lock: the editors pause this
// worker before they change them.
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
        std::size_t cursor = 0; // the next candidate to read; it never goes back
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
    void readAndMatch(const CandidatePost& candidate);
    void noteReading(const CandidatePost& candidate);
    QString readPage(const CandidatePost& candidate);
    void advance();

    Sources m_sources;
    PageFetcher m_fetcher;
    PageMatcher m_matcher; // this thread only
    // The links of the first m_hitLinksUpTo hits, so a candidate is checked against them all in one look; this
    // thread only.
    QSet<QString> m_hitLinks;
    std::size_t m_hitLinksUpTo = 0;
    mutable std::mutex m_contentMutex;
    Progress m_progress;
};
