#include "search/content/ContentMatcher.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"
#include "base/work/PageWork.h"
#include "config/BuiltinSettings.h"
#include "model/SearchSwitches.h"

using namespace Qt::StringLiterals;

namespace {
// The least time between two requests to one site's host.
constexpr std::chrono::milliseconds postGap{300};
} // namespace

ContentMatcher::ContentMatcher(Sources sources, FetchSettings fetchSettings)
    : m_sources(sources)
    , m_posts(std::move(fetchSettings), postGap)
{
    m_posts.watchStop(stopFlag());
}

ContentMatcher::Progress ContentMatcher::progress() const
{
    std::lock_guard lock(m_contentMutex);
    return m_progress;
}

ContentMatcher::Progress ContentMatcher::takeProgressForStatus(qsizetype maxBytes, qsizetype keptBytes)
{
    std::lock_guard lock(m_contentMutex);
    m_progress.status = Text::shortenGbk(m_progress.status, int(maxBytes), int(keptBytes));
    return m_progress;
}

void ContentMatcher::runPass()
{
    if (!claimPass([this] { return m_sources.switches.content.load(); }))
        return;
    m_queuedUpTo = progress().cursor;
    queueNew();
    m_posts.drive(
        [this] {
            queueNew();
            return m_sources.switches.content.load();
        },
        [this](std::size_t index) { return begin(index); }, [this](PacedFetcher::Result result) { match(result); });
    // The posts a stop cut off, and those the switch kept from being sent, are read in a later pass.
    m_reading.clear();
}

// The candidates found since the last look go to the pace; those already hit are passed over without a request.
void ContentMatcher::queueNew()
{
    const std::vector<CandidatePost> found = m_sources.candidates.copyFrom(m_queuedUpTo);
    for (const CandidatePost& candidate : found) {
        const std::size_t index = m_queuedUpTo++;
        if (m_readAhead.contains(index))
            continue;
        if (alreadyHit(candidate.link)) {
            markRead(index);
            continue;
        }
        m_reading[index] = candidate;
        const BuiltinSettings& builtin = m_sources.builtin;
        m_posts.enqueue(
            {index, candidate.link, forumCookieHeaders(candidate.link, builtin.cookieHost, builtin.forumCookie)});
    }
}

// Hits are only ever appended, so the links of those since the last look are all that is new.
bool ContentMatcher::alreadyHit(const QString& link)
{
    for (const ContentHit& hit : m_sources.hits.copyFrom(m_hitLinksUpTo)) {
        m_hitLinks.insert(hit.link);
        ++m_hitLinksUpTo;
    }
    return m_hitLinks.contains(link);
}

bool ContentMatcher::begin(std::size_t index)
{
    const auto candidate = m_reading.find(index);
    if (candidate == m_reading.end())
        return false;
    noteReading(candidate->second);
    return true;
}

// Every candidate is read at most once: a failed read is not tried again. The post page is decoded as the board page
// it was found on declared itself, not as the post page does.
void ContentMatcher::match(const PacedFetcher::Result& result)
{
    const auto reading = m_reading.find(result.tag);
    if (reading == m_reading.end())
        return;
    const CandidatePost candidate = std::move(reading->second);
    m_reading.erase(reading);
    if (!result.page)
        qCWarning(lcFetch) << "the post page was not read:" << candidate.link;
    PageWork::survive(candidate.link, [&] {
        const QString text = result.page ? Text::decodePage(*result.page, candidate.charset) : QString();
        if (text.isEmpty())
            return;
        const std::shared_ptr<const Configuration> config = m_sources.config.get();
        if (m_matcher.rules() != config->rules)
            m_matcher.setRules(config->rules);
        for (const QString& keywords : m_matcher.hits(text, candidate.site, stopFlag()))
            m_sources.hits.append({candidate.title, keywords, candidate.site, candidate.link, candidate.charset});
    });
    markRead(result.tag);
}

void ContentMatcher::noteReading(const CandidatePost& candidate)
{
    std::lock_guard lock(m_contentMutex);
    ++m_progress.readCounter;
    m_progress.status = u"《"_s + candidate.site + u"】关于 《"_s + candidate.title + u"》的帖子"_s;
}

void ContentMatcher::markRead(std::size_t index)
{
    m_readAhead.insert(index);
    std::lock_guard lock(m_contentMutex);
    while (m_readAhead.erase(m_progress.cursor) > 0)
        ++m_progress.cursor;
}
