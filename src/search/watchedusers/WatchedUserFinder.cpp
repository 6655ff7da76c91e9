#include "search/watchedusers/WatchedUserFinder.h"

#include "base/text/Text.h"
#include "base/work/PageWork.h"
#include "config/BuiltinSettings.h"
#include "model/SearchSwitches.h"
#include "search/FeedReader.h"
#include "search/watchedusers/AuthorPosts.h"

#include <algorithm>

namespace {
// A link whose text is a date or a time ("2024-05-10 12:30") is no post, nor is one without a Chinese character.
bool isPostTitle(const QString& title)
{
    const bool dateOrTime = std::all_of(title.begin(), title.end(),
                                        [](QChar c) { return c.isDigit() || c == u' ' || c == u'-' || c == u':'; });
    const bool wide = std::any_of(title.begin(), title.end(), [](QChar c) { return c.unicode() > 128; });
    return !dateOrTime && wide;
}
} // namespace

WatchedUserFinder::WatchedUserFinder(Sources sources, FetchSettings fetchSettings)
    : m_sources(sources)
    , m_fetcher(std::move(fetchSettings))
{
    m_fetcher.watchStop(stopFlag());
}

void WatchedUserFinder::runPass()
{
    if (!claimPass([this] { return m_sources.switches.forumUser.load(); }))
        return;
    const std::shared_ptr<const Configuration> config = m_sources.config.get();
    const std::shared_ptr<const QList<WatchedUser>> users = m_sources.watchedUsers.get();
    for (const SiteRecord& board : config->sites) {
        if (!m_sources.builtin.shard.owns(Text::trimBlanks(board.url)))
            continue;
        for (const WatchedUser& user : *users) {
            // Quitting: the remaining requests would only fail, each with a log line.
            if (stopFlag())
                return;
            if (user.site == board.name)
                PageWork::survive(board.url, [&] { searchBoard(board, user); });
        }
    }
}

// The page is read again for each user of the board, so each search sees the board as it is at that moment. A
// feed's item is a post of its own, so no length of title is needed to pick it among a row's texts; a feed that
// names no authors gives no posts.
void WatchedUserFinder::searchBoard(const SiteRecord& board, const WatchedUser& user)
{
    const QString url = Text::trimBlanks(board.url);
    QByteArray page = readPage(url);
    if (const auto feed = FeedReader::read(page, url, stopFlag())) {
        const QString id = Text::trimBlanks(user.user);
        for (const FeedReader::Item& item : feed->items) {
            if (!id.isEmpty() && item.author == id)
                record(board, user, item.title, item.link);
        }
        return;
    }
    // Positions on the page are GBK bytes: a UTF-8 page is turned into GBK like the others, a piece at a time, as a
    // long page's intermediate forms would not fit at once.
    if (Text::charsetFlag(page) == u"1")
        page = Text::utf8ToGbk(page);
    const QString prefix = Text::trimBlanks(board.prefix);
    for (const AuthorPosts::AuthorPost& found : AuthorPosts::find(page, user.user, prefix, stopFlag())) {
        if (found.hasPost())
            record(board, user, found.title, found.link);
    }
}

void WatchedUserFinder::record(const SiteRecord& board, const WatchedUser& user, const QString& title,
                               const QString& link)
{
    const QString id = Text::trimBlanks(user.user);
    if (isPostTitle(title) && !alreadyFound(id, link))
        m_sources.hits.append({id, board.name, title, user.key, link});
}

// A failed read is an empty page; the fetcher has logged why.
QByteArray WatchedUserFinder::readPage(const QString& url)
{
    const BuiltinSettings& builtin = m_sources.builtin;
    try {
        return m_fetcher.fetch(url, forumCookieHeaders(url, builtin.cookieHost, builtin.forumCookie));
    } catch (const FetchError&) {
        return {};
    }
}

bool WatchedUserFinder::alreadyFound(const QString& user, const QString& link) const
{
    return m_sources.hits.containsIf([&](const WatchedUserHit& hit) { return hit.user == user && hit.link == link; });
}
