#include "search/title/NewPostLinks.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"
#include "search/title/BoardPage.h"

namespace {
// The content matcher reads one candidate every 300 ms, so 2,000 new posts from one page already keep it busy
// for ten minutes; a page with far more (a site map, an archive listing) would bury every other board's posts
// under hours of reading. A real board page lists a few dozen posts.
constexpr int maxNewPostsPerPage = 2000;
} // namespace

NewPostLinks::NewPostLinks(HitQueue<CandidatePost>& candidates)
    : m_candidates(candidates)
{}

// Every post link of the page is marked seen, but only the first new ones become candidates: the links past the
// cap would otherwise come back as new on every later walk.
void NewPostLinks::takePage(const QByteArray& page, const QString& prefix, const QString& site,
                            const std::atomic<bool>& stop)
{
    const QString charset = Text::charsetFlag(page);
    const QString text = Text::decodePage(page, charset);
    int taken = 0;
    int passedOver = 0;
    for (BoardPage::Link& post : BoardPage::postLinks(text, prefix, stop)) {
        const size_t seen = qHash(post.link, QHashSeed::globalSeed());
        if (m_seenLinks.contains(seen))
            continue;
        m_seenLinks.insert(seen);
        if (taken == maxNewPostsPerPage) {
            ++passedOver;
            continue;
        }
        ++taken;
        m_candidates.append({post.link, Text::trimBlanks(post.text), site, charset, prefix});
    }
    if (passedOver > 0)
        qCWarning(lcSearch) << "page of" << site << "lists" << taken + passedOver << "new posts; the last" << passedOver
                            << "are passed over";
}
