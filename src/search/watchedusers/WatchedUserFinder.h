#pragma once

#include "base/net/PageFetcher.h"
#include "base/work/HitQueue.h"
#include "base/work/Snapshot.h"
#include "base/work/Worker.h"
#include "config/ConfigFiles.h"
#include "model/Findings.h"
#include "model/Records.h"

#include <QByteArray>
#include <QList>

struct BuiltinSettings;
struct SearchSwitches;

// findperson: pass after pass it reads the list page of every monitored board that has watched users, once for
// each of them, and records each post the page shows one of them as the author of as a watched-user hit. A board
// whose page is a feed names each item's author itself: an item whose author is the user's ID is the user's post.
class WatchedUserFinder final : public Worker {
public:
    struct Sources {
        HitQueue<WatchedUserHit>& hits;                   // also the hits shown before: a post is recorded once
        const Snapshot<Configuration>& config;            // its boards, read once per pass
        const Snapshot<QList<WatchedUser>>& watchedUsers; // read once per pass
        const SearchSwitches& switches;
        const BuiltinSettings& builtin;
    };

    WatchedUserFinder(Sources sources, FetchSettings fetchSettings);

    void runPass() override;
    std::chrono::milliseconds pause() const override { return std::chrono::milliseconds(250); }
    const char* threadName() const override { return "findperson"; }

private:
    void searchBoard(const SiteRecord& board, const WatchedUser& user);
    void record(const SiteRecord& board, const WatchedUser& user, const QString& title, const QString& link);
    QByteArray readPage(const QString& url);
    bool alreadyFound(const QString& user, const QString& link) const;

    Sources m_sources;
    PageFetcher m_fetcher;
};
