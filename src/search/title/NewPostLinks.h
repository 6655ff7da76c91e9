#pragma once

#include "base/work/HitQueue.h"
#include "base/work/PageWork.h"
#include "model/CandidatePost.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <atomic>

// The board walk's record of the post links it has seen in this run: reads a fetched list page (a board or a
// search result page) for its post links, or a feed for its items, and hands each link not seen before to the
// candidate queue.
class NewPostLinks final {
public:
    explicit NewPostLinks(HitQueue<CandidatePost>& candidates);

    // The page came from the address, against which a feed's relative links are resolved. A raised stop flag leaves
    // the page unread.
    void takePage(const QByteArray& page, const QString& address, const QString& prefix, const QString& site,
                  const std::atomic<bool>& stop = PageWork::neverStopped);

private:
    HitQueue<CandidatePost>& m_candidates;
    // The links seen in this run by their 64-bit hashes, the walking thread only. Kept as strings, the 200,000 links
    // of one page took the program's end a third of a second to free; with a million links, two hashes meet in
    // about one run of thirty million.
    QSet<size_t> m_seenLinks;
};
