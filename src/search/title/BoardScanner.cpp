#include "search/title/BoardScanner.h"

#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "config/KeywordRule.h"
#include "config/SiteRecord.h"
#include "model/AppSettings.h"
#include "model/SearchSwitches.h"
#include "search/title/BoardPage.h"

using namespace Qt::StringLiterals;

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

void BoardScanner::shortenCurrentSite(qsizetype maxBytes, qsizetype keptBytes)
{
    std::lock_guard lock(m_progressMutex);
    m_progress.currentSite = Text::shortenGbk(m_progress.currentSite, int(maxBytes), int(keptBytes));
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
    int siteIndex = 0;
    {
        std::lock_guard lock(m_progressMutex);
        if (m_progress.siteIndex >= m_sources.siteLines.size()) {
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
    SiteRecord site = parseSiteRecord(m_sources.siteLines.at(siteIndex), u"http:");
    const QString name = site.name.trimmed();
    const QString url = site.url.trimmed();
    const QString prefix = site.prefix.trimmed();
    {
        std::lock_guard lock(m_progressMutex);
        m_progress.currentSite = site.title.trimmed();
        ++m_progress.pageCounter;
    }
    const BuiltinSettings& builtin = m_sources.builtin;
    // A failed fetch or parse drops the rest of this board (and, in a search pass, the remaining queries).
    try {
        const QByteArray cookie = forumCookieHeaders(url, builtin.cookieHost, builtin.forumCookie);
        if (cookie.isEmpty() && siteIndex == 0 && m_sources.settings.searchEngineSwitch == u"1")
            searchPass();
        parsePage(m_fetcher.fetch(url, cookie), prefix, name);
    } catch (const std::exception&) {
        return;
    }
}

void BoardScanner::searchPass()
{
    {
        std::lock_guard lock(m_progressMutex);
        m_progress.keywordIndex = 0;
    }
    const QString engine = m_sources.builtin.searchEngine;
    for (const KeywordRule& rule : m_sources.rules) {
        const QString query = searchQuery(rule.terms);
        {
            std::lock_guard lock(m_progressMutex);
            ++m_progress.keywordIndex;
        }
        if (query.isEmpty())
            continue;
        parsePage(m_fetcher.fetch(engine + u"/s?wd="_s + query), engine, searchSiteName());
    }
}

// Only rules of several terms are searched; the query is the terms' GBK bytes, percent-encoded.
QString BoardScanner::searchQuery(const QString& terms) const
{
    if (!terms.contains(u' '))
        return {};
    return QString::fromLatin1(Text::toGbk(terms).toPercentEncoding());
}

void BoardScanner::parsePage(const QByteArray& page, const QString& prefix, const QString& site)
{
    const QString charset = Text::charsetFlag(page);
    const QString text = Text::decodePage(page, charset);
    for (BoardPage::Link& post : BoardPage::postLinks(text, prefix)) {
        if (m_seenLinks.contains(post.link))
            continue;
        m_seenLinks.insert(post.link);
        m_candidates.append({post.link, post.text.trimmed(), site, charset, prefix});
    }
}
