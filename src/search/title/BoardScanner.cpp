#include "search/title/BoardScanner.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "config/KeywordRule.h"
#include "config/SiteRecord.h"
#include "model/SearchSwitches.h"
#include "search/title/BoardPage.h"

using namespace Qt::StringLiterals;

namespace {
// The content matcher reads one candidate every 300 ms, so 2,000 new posts from one page already keep it busy
// for ten minutes; a page with far more (a site map, an archive listing) would bury every other board's posts
// under hours of reading. A real board page lists a few dozen posts.
constexpr int maxNewPostsPerPage = 2000;
} // namespace

BoardScanner::BoardScanner(Sources sources, FetchSettings fetchSettings)
    : m_sources(sources)
    , m_fetcher(std::move(fetchSettings))
{
    m_fetcher.watchStop(stopFlag());
}

BoardScanner::Progress BoardScanner::progress() const
{
    std::lock_guard lock(m_progressMutex);
    return m_progress;
}

BoardScanner::Progress BoardScanner::takeProgressForStatus(qsizetype maxBytes, qsizetype keptBytes)
{
    std::lock_guard lock(m_progressMutex);
    m_progress.currentSite = Text::shortenGbk(m_progress.currentSite, int(maxBytes), int(keptBytes));
    return m_progress;
}

void BoardScanner::skipSite()
{
    std::lock_guard lock(m_progressMutex);
    ++m_progress.siteIndex;
}

void BoardScanner::restartWalk()
{
    std::lock_guard lock(m_progressMutex);
    m_progress.siteIndex = 0;
}

void BoardScanner::runPass()
{
    if (!claimPass([this] { return m_sources.switches.title || m_sources.switches.content; }))
        return;
    m_pass = m_sources.config.get();
    int siteIndex = 0;
    {
        std::lock_guard lock(m_progressMutex);
        if (m_progress.siteIndex >= m_pass->siteLines.size()) {
            // The walk is over; the next one begins after one more pause.
            m_progress.siteIndex = 0;
            return;
        }
        siteIndex = m_progress.siteIndex;
    }
    scanSite(siteIndex);
    std::lock_guard lock(m_progressMutex);
    ++m_progress.siteIndex;
}

void BoardScanner::scanSite(int siteIndex)
{
    SiteRecord site = parseSiteRecord(m_pass->siteLines.at(siteIndex), u"http:");
    const QString name = Text::trimBlanks(site.name);
    const QString url = Text::trimBlanks(site.url);
    const QString prefix = Text::trimBlanks(site.prefix);
    {
        std::lock_guard lock(m_progressMutex);
        m_progress.currentSite = Text::trimBlanks(site.title);
        ++m_progress.pageCounter;
    }
    const BuiltinSettings& builtin = m_sources.builtin;
    const QByteArray cookie = forumCookieHeaders(url, builtin.cookieHost, builtin.forumCookie);
    if (cookie.isEmpty() && siteIndex == 0 && m_pass->settings.searchEngineSwitch == u"1")
        searchPass();
    // A failed fetch or parse drops the rest of this board.
    try {
        parsePage(m_fetcher.fetch(url, cookie), prefix, name);
    } catch (const std::exception& error) {
        qCWarning(lcSearch) << "board" << name << "skipped:" << error.what();
    }
}

// A failed query drops the remaining ones; the board that comes with the pass is still scanned.
void BoardScanner::searchPass()
{
    {
        std::lock_guard lock(m_progressMutex);
        m_progress.keywordIndex = 0;
    }
    const QString engine = m_sources.builtin.searchEngine;
    try {
        for (const KeywordRule& rule : m_pass->rules) {
            const QString query = searchQuery(rule.terms);
            {
                std::lock_guard lock(m_progressMutex);
                ++m_progress.keywordIndex;
            }
            if (query.isEmpty())
                continue;
            parsePage(m_fetcher.fetch(engine + u"/s?wd="_s + query), engine, searchSiteName());
        }
    } catch (const std::exception& error) {
        qCWarning(lcSearch) << "search pass ended early:" << error.what();
    }
}

// Only rules of several terms are searched; the query is the terms' GBK bytes, percent-encoded.
QString BoardScanner::searchQuery(const QString& terms) const
{
    if (!terms.contains(u' '))
        return {};
    return QString::fromLatin1(Text::toGbk(terms).toPercentEncoding());
}

// Every post link of the page is marked seen, but only the first new ones become candidates: the links past the
// cap would otherwise come back as new on every later walk.
void BoardScanner::parsePage(const QByteArray& page, const QString& prefix, const QString& site)
{
    const QString charset = Text::charsetFlag(page);
    const QString text = Text::decodePage(page, charset);
    int taken = 0;
    int passedOver = 0;
    for (BoardPage::Link& post : BoardPage::postLinks(text, prefix)) {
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
