#include "search/content/ContentMatcher.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"
#include "base/work/PageWork.h"
#include "config/BuiltinSettings.h"
#include "model/SearchSwitches.h"

using namespace Qt::StringLiterals;

ContentMatcher::ContentMatcher(Sources sources, FetchSettings fetchSettings)
    : m_sources(sources)
    , m_fetcher(std::move(fetchSettings))
{
    m_fetcher.watchStop(stopFlag());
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
    const std::optional<CandidatePost> candidate = m_sources.candidates.at(progress().cursor);
    if (!candidate)
        return;
    if (!alreadyHit(candidate->link))
        PageWork::survive(candidate->link, [&] { readAndMatch(*candidate); });
    advance();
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

// Every candidate is read at most once: a failed read is not tried again.
void ContentMatcher::readAndMatch(const CandidatePost& candidate)
{
    noteReading(candidate);
    const QString text = readPage(candidate);
    if (text.isEmpty())
        return;
    const std::shared_ptr<const Configuration> config = m_sources.config.get();
    if (m_matcher.rules() != config->rules)
        m_matcher.setRules(config->rules);
    for (const QString& keywords : m_matcher.hits(text, candidate.site, stopFlag()))
        m_sources.hits.append({candidate.title, keywords, candidate.site, candidate.link, candidate.charset});
}

void ContentMatcher::noteReading(const CandidatePost& candidate)
{
    std::lock_guard lock(m_contentMutex);
    ++m_progress.readCounter;
    m_progress.status = u"《"_s + candidate.site + u"】关于 《"_s + candidate.title + u"》的帖子"_s;
}

// The post page is decoded as the board page it was found on declared itself, not as the post page does.
QString ContentMatcher::readPage(const CandidatePost& candidate)
{
    const BuiltinSettings& builtin = m_sources.builtin;
    try {
        const QByteArray page = m_fetcher.fetch(
            candidate.link, forumCookieHeaders(candidate.link, builtin.cookieHost, builtin.forumCookie));
        return Text::decodePage(page, candidate.charset);
    } catch (const FetchError& error) {
        qCWarning(lcFetch) << "the post page was not read:" << candidate.link << error.what();
        return {};
    }
}

void ContentMatcher::advance()
{
    std::lock_guard lock(m_contentMutex);
    ++m_progress.cursor;
}
