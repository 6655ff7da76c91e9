/*
 * Walks the configured boards on a worker thread and hands each fetched page to NewPostLinks,
 * which queues unseen post links as candidates. A pass reads one configuration snapshot and may
 * run the search-engine queries at the start of a walk. It then queues the remaining boards on the
 * paced fetcher, which drives them through beginBoard and finishBoard. m_walk holds each board's
 * state by site index, m_progress.siteIndex stays on the first board not Done, and m_generation
 * lets a restart void the older walk's callbacks; m_progressMutex guards all three.
 */
#include "search/title/BoardScanner.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"
#include "base/work/PageWork.h"
#include "config/BuiltinSettings.h"
#include "config/KeywordRule.h"
#include "config/SiteRecord.h"
#include "model/SearchSwitches.h"

using namespace Qt::StringLiterals;

namespace {
// The least time between two requests to one site's host.
constexpr std::chrono::milliseconds boardGap{200};
} // namespace

// m_newPosts keeps a reference to m_candidates, which is declared earlier and so is already built
// here.
BoardScanner::BoardScanner(Sources sources, FetchSettings fetchSettings)
    : m_sources(sources)
    , m_fetcher(fetchSettings)
    , m_boards(std::move(fetchSettings), boardGap)
    , m_newPosts(m_candidates)
{
    m_fetcher.watchStop(stopFlag());
    m_boards.watchStop(stopFlag());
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
    // Only the first Waiting board at or after the place is marked Done; Begun boards are left to
    // finish.
    for (std::size_t board = std::size_t(m_progress.siteIndex); board < m_walk.size(); ++board) {
        if (m_walk[board] == BoardState::Waiting) {
            m_walk[board] = BoardState::Done;
            break;
        }
    }
    // Past the end of the walk there is no board left to mark, so the place itself moves on by
    // one.
    if (std::size_t(m_progress.siteIndex) >= m_walk.size())
        ++m_progress.siteIndex;
    advancePastDone();
}

void BoardScanner::restartWalk()
{
    std::lock_guard lock(m_progressMutex);
    m_progress.siteIndex = 0;
    m_walk.clear();
    ++m_generation;
}

void BoardScanner::advancePastDone()
{
    // Example: states [Done, Done, Waiting] with the place at 0 move it to 2; when all are Done it
    // stops at the walk's size.
    while (std::size_t(m_progress.siteIndex) < m_walk.size() && m_walk[m_progress.siteIndex] == BoardState::Done)
        ++m_progress.siteIndex;
}

void BoardScanner::runPass()
{
    if (!claimPass([this] { return m_sources.switches.title || m_sources.switches.content; }))
        return;
    m_pass = m_sources.config.get();
    int siteIndex = 0;
    int generation = 0;
    {
        std::lock_guard lock(m_progressMutex);
        // With an empty site list the place 0 already equals the size, so this also keeps the
        // at(0) below from running on no lines.
        if (m_progress.siteIndex >= m_pass->siteLines.size()) {
            // The walk is over; the next one begins after one more pause.
            m_progress.siteIndex = 0;
            m_walk.clear();
            return;
        }
        // A changed list keeps the place; a shortened one ends the walk early.
        m_walk.resize(std::size_t(m_pass->siteLines.size()), BoardState::Waiting);
        siteIndex = m_progress.siteIndex;
        generation = m_generation;
    }
    // Search queries run only on a walk's first pass, and only when the first board's address gets
    // no forum cookie headers and the engine switch reads "1".
    if (siteIndex == 0) {
        const SiteRecord first = parseSiteRecord(m_pass->siteLines.at(0), UrlMarks::SchemeColon);
        const BuiltinSettings& builtin = m_sources.builtin;
        if (forumCookieHeaders(Text::trimBlanks(first.url), builtin.cookieHost, builtin.forumCookie).isEmpty() &&
            m_pass->settings.searchEngineSwitch == u"1")
            searchPass();
    }
    queueBoards(siteIndex, generation);
    // The pace is given walkOn to tell whether to go on, beginBoard before fetching a board by the
    // index given at enqueue, and finishBoard with each result; all three carry this pass's
    // generation.
    m_boards.drive(
        [this, generation] { return walkOn(generation); },
        [this, generation](std::size_t board) { return beginBoard(int(board), generation); },
        [this, generation](PacedFetcher::Result result) { finishBoard(int(result.tag), generation, result.page); });
    std::lock_guard lock(m_progressMutex);
    // After a restart the new walk's states belong to the next pass, so they are left as they are.
    if (m_generation != generation)
        return;
    // Boards cut off by a stop are read again in the next pass.
    for (BoardState& state : m_walk) {
        if (state == BoardState::Begun)
            state = BoardState::Waiting;
    }
}

bool BoardScanner::walkOn(int generation) const
{
    if (!(m_sources.switches.title || m_sources.switches.content))
        return false;
    std::lock_guard lock(m_progressMutex);
    return m_generation == generation;
}

// The boards of other watchers' shares are passed over; those of this share go to the pace in walk order.
void BoardScanner::queueBoards(int from, int generation)
{
    const Shard& shard = m_sources.builtin.shard;
    const BuiltinSettings& builtin = m_sources.builtin;
    std::lock_guard lock(m_progressMutex);
    if (m_generation != generation)
        return;
    for (int board = from; board < m_pass->siteLines.size(); ++board) {
        if (m_walk[std::size_t(board)] != BoardState::Waiting)
            continue;
        const QString url = Text::trimBlanks(parseSiteRecord(m_pass->siteLines.at(board), UrlMarks::SchemeColon).url);
        // Each board not owned is marked Done at once, so the place can pass over it.
        if (!shard.owns(url)) {
            m_walk[std::size_t(board)] = BoardState::Done;
            continue;
        }
        m_boards.enqueue({std::size_t(board), url, forumCookieHeaders(url, builtin.cookieHost, builtin.forumCookie)});
    }
    advancePastDone();
}

bool BoardScanner::beginBoard(int siteIndex, int generation)
{
    std::lock_guard lock(m_progressMutex);
    // A board that was skipped or taken since it was queued, or one from an older walk, is not
    // fetched; false tells the pace so.
    if (m_generation != generation || m_walk[std::size_t(siteIndex)] != BoardState::Waiting)
        return false;
    m_walk[std::size_t(siteIndex)] = BoardState::Begun;
    m_progress.currentSite =
        Text::trimBlanks(parseSiteRecord(m_pass->siteLines.at(siteIndex), UrlMarks::SchemeColon).title);
    ++m_progress.pageCounter;
    return true;
}

// A failed fetch drops the rest of this board.
void BoardScanner::finishBoard(int siteIndex, int generation, const std::optional<QByteArray>& page)
{
    const SiteRecord site = parseSiteRecord(m_pass->siteLines.at(siteIndex), UrlMarks::SchemeColon);
    const QString name = Text::trimBlanks(site.name);
    const QString url = Text::trimBlanks(site.url);
    if (page) {
        PageWork::survive(url,
                          [&] { m_newPosts.takePage(*page, url, Text::trimBlanks(site.prefix), name, stopFlag()); });
    } else {
        qCWarning(lcSearch) << "board" << name << "skipped";
    }
    std::lock_guard lock(m_progressMutex);
    // A result from before a restart leaves the new walk's states untouched, though its posts were
    // still taken above.
    if (m_generation != generation)
        return;
    m_walk[std::size_t(siteIndex)] = BoardState::Done;
    advancePastDone();
}

// A failed query drops the remaining ones; the board that comes with the pass is still scanned.
void BoardScanner::searchPass()
{
    {
        std::lock_guard lock(m_progressMutex);
        // keywordIndex counts the rules gone through, skipped ones included, so it equals the rule
        // count when the loop ends without error.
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
            // Single-term rules give an empty query; a query that another watcher owns is left to
            // that watcher.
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
    // Example: "a b" gives "a%20b", while "ab" gives nothing.
    return QString::fromLatin1(Text::toGbk(terms).toPercentEncoding());
}
