#include "search/title/BoardScanner.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"
#include "base/work/PageWork.h"
#include "config/BuiltinSettings.h"
#include "config/KeywordRule.h"
#include "config/SiteRecord.h"
#include "model/SearchSwitches.h"

using namespace Qt::StringLiterals;

BoardScanner::BoardScanner(Sources sources, FetchSettings fetchSettings)
    : m_sources(sources)
    , m_fetcher(std::move(fetchSettings))
    , m_newPosts(m_candidates)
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
    const int next = nextOwnedSite(siteIndex + 1);
    std::lock_guard lock(m_progressMutex);
    if (m_progress.siteIndex == siteIndex)
        m_progress.siteIndex = next;
    else
        ++m_progress.siteIndex; // the walk was restarted or a board skipped meanwhile
}

// The boards of other watchers' shares are passed over without a pause of their own.
int BoardScanner::nextOwnedSite(int siteIndex) const
{
    const Shard& shard = m_sources.builtin.shard;
    if (shard.isWhole())
        return siteIndex;
    while (siteIndex < m_pass->siteLines.size() &&
           !shard.owns(Text::trimBlanks(parseSiteRecord(m_pass->siteLines.at(siteIndex), UrlMarks::SchemeColon).url)))
        ++siteIndex;
    return siteIndex;
}

void BoardScanner::scanSite(int siteIndex)
{
    SiteRecord site = parseSiteRecord(m_pass->siteLines.at(siteIndex), UrlMarks::SchemeColon);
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
    // The first board comes with the walk's search pass, whoever's share it is.
    if (!builtin.shard.owns(url))
        return;
    // A failed fetch drops the rest of this board.
    PageWork::survive(url, [&] {
        try {
            m_newPosts.takePage(m_fetcher.fetch(url, cookie), url, prefix, name, stopFlag());
        } catch (const FetchError& error) {
            qCWarning(lcSearch) << "board" << name << "skipped:" << error.what();
        }
    });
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
            if (query.isEmpty() || !m_sources.builtin.shard.owns(query))
                continue;
            const QString address = engine + u"/s?wd="_s + query;
            PageWork::survive(address, [&] {
                m_newPosts.takePage(m_fetcher.fetch(address), address, engine, searchSiteName(), stopFlag());
            });
        }
    } catch (const FetchError& error) {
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
