#include "search/title/NewPostLinks.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"
#include "search/title/BoardPage.h"
#include "search/FeedReader.h"

#include <QSet>

namespace {
// The content matcher reads one candidate every 300 ms, so 2,000 new posts from one page already keep it busy
// for ten minutes; a page with far more (a site map, an archive listing) would bury every other board's posts
// under hours of reading. A real board page lists a few dozen posts.
constexpr int maxNewPostsPerPage = 2000;

// A feed's items pass the checks of a list page's anchors: each link once per page, the first titled item's title
// for it, and only titles that can be a post's.
std::vector<BoardPage::Link> feedPostLinks(std::vector<FeedReader::Item> items)
{
    std::vector<BoardPage::Link> posts;
    QSet<QString> pageLinks;
    for (FeedReader::Item& item : items) {
        if (item.title.isEmpty() || pageLinks.contains(item.link))
            continue;
        pageLinks.insert(item.link);
        if (BoardPage::isPostTitle(item.title))
            posts.push_back({std::move(item.title), std::move(item.link)});
    }
    return posts;
}

struct PagePosts {
    QString charset;
    std::vector<BoardPage::Link> posts;
};

PagePosts pagePosts(const QByteArray& page, const QString& address, const QString& prefix,
                    const std::atomic<bool>& stop)
{
    if (std::optional<FeedReader::Feed> feed = FeedReader::read(page, address, stop))
        return {feed->charset, feedPostLinks(std::move(feed->items))};
    const QString charset = Text::charsetFlag(page);
    return {charset, BoardPage::postLinks(Text::decodePage(page, charset), prefix, stop)};
}
} // namespace

NewPostLinks::NewPostLinks(HitQueue<CandidatePost>& candidates)
    : m_candidates(candidates)
{}

// Every post link of the page is marked seen, but only the first new ones become candidates: the links past the
// cap would otherwise come back as new on every later walk.
void NewPostLinks::takePage(const QByteArray& page, const QString& address, const QString& prefix, const QString& site,
                            const std::atomic<bool>& stop)
{
    auto [charset, posts] = pagePosts(page, address, prefix, stop);
    int taken = 0;
    int passedOver = 0;
    for (BoardPage::Link& post : posts) {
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
