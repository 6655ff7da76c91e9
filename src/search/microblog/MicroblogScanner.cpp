#include "search/microblog/MicroblogScanner.h"

#include "base/log/LogCategories.h"
#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "base/text/Text.h"
#include "base/work/PageWork.h"
#include "config/MicroblogServices.h"
#include "model/SearchSwitches.h"
#include "search/FeedReader.h"

using namespace Qt::StringLiterals;

MicroblogScanner::MicroblogScanner(Sources sources, FetchSettings fetchSettings, MicroblogServices services)
    : m_sources(sources)
    , m_fetchSettings(std::move(fetchSettings))
    , m_services(std::move(services))
{
    newFetcher();
}

MicroblogScanner::~MicroblogScanner() = default;

void MicroblogScanner::newFetcher()
{
    m_fetcher = std::make_unique<PageFetcher>(m_fetchSettings);
    m_fetcher->watchStop(stopFlag());
}

QString MicroblogScanner::serviceKind(const QString& address) const
{
    const QString tencent = m_services.tencentHost;
    if (address.contains(tencent) || address.contains(tencent.toUpper()))
        return u"2"_s;
    if (address.contains(m_services.sinaHost))
        return u"1"_s;
    return u"3"_s;
}

void MicroblogScanner::runPass()
{
    if (!claimPass([this] { return m_sources.switches.microblog.load(); }))
        return;
    const std::shared_ptr<const Configuration> config = m_sources.config.get();
    QList<MicroblogKeyword> keywords;
    for (const QString& keyword : config->microblogKeywords)
        keywords.append(MicroblogKeyword::parse(keyword));
    for (const SiteRecord& page : config->microblogPages) {
        if (stopFlag())
            return;
        if (m_sources.shard.owns(Text::trimBlanks(page.url)))
            PageWork::survive(page.url, [&] { scanPage(page, keywords); });
        else
            passOver(page.url);
    }
}

void MicroblogScanner::scanPage(const SiteRecord& page, const QList<MicroblogKeyword>& keywords)
{
    const std::optional<PageRead> read = readPage(page.url);
    if (!read)
        return;
    const QString site = Text::trimBlanks(page.name);
    // The service of a feed's item is that of its post, not of the feed server: a Weibo post read through RSSHub
    // is Sina's.
    if (const auto feed = FeedReader::read(read->body, Text::trimBlanks(page.url), stopFlag())) {
        for (const MicroblogText& hit : findFeedMicroblogTexts(feed->items, keywords, knownTexts(), stopFlag()))
            record(hit, site, serviceKind(hit.link), feed->charset);
        return;
    }
    const QString charset = Text::charsetFlag(read->body);
    // UTF-8 pages are read straight into text: microblog texts keep what GBK cannot hold.
    const QString text = charset == u"1" ? Text::fromUtf8(read->body) : Text::fromGbk(read->body);
    const QList<MicroblogText> found =
        findMicroblogTexts({text, page.url, page.prefix, read->signedIn}, keywords, knownTexts(), stopFlag());
    const QString kind = serviceKind(page.url);
    for (const MicroblogText& hit : found)
        record(hit, site, kind, charset);
}

void MicroblogScanner::record(const MicroblogText& found, const QString& site, const QString& kind,
                              const QString& charset)
{
    m_sources.hits.append({found.link, found.text, Text::trimBlanks(found.keywords), site,
                           DateFormats::longTime(Clock::now().time()), kind, charset, found.multiTerm});
}

// Nothing when the page is passed over in this pass; an empty body when its request failed.
std::optional<MicroblogScanner::PageRead> MicroblogScanner::readPage(const QString& url)
{
    if (const std::optional<QString> cookie = tableCookie(url))
        return PageRead{fetchWithTableCookie(url, *cookie), true};
    if (m_sinaStartPageMet || m_tencentStartPageMet)
        return PageRead{fetchWithPlaceholder(url), false};
    noteStartPageMet(url);
    return std::nullopt;
}

// A page of another watcher's share counts for the start-page flags as if it were read here: otherwise a share
// that owns neither start page would never read its pages that have no table cookie.
void MicroblogScanner::passOver(const QString& url)
{
    if (!tableCookie(url) && !m_sinaStartPageMet && !m_tencentStartPageMet)
        noteStartPageMet(url);
}

// A request that fails with a table cookie may have left the client in a state the service refuses: the next
// request starts with a new one.
QByteArray MicroblogScanner::fetchWithTableCookie(const QString& url, const QString& cookie)
{
    try {
        return m_fetcher->fetch(url, "cookie: " + cookie.toUtf8());
    } catch (const FetchError&) {
        qCInfo(lcSearch) << "a new microblog client replaces the one whose signed-in request failed";
        newFetcher();
        return {};
    }
}

QByteArray MicroblogScanner::fetchWithPlaceholder(const QString& url)
{
    try {
        return m_fetcher->fetch(url, "cookie: qweqwe");
    } catch (const FetchError&) {
        return {}; // the fetcher logged it; the page is read again in the next pass
    }
}

// The first entry whose fragment stands inside the address without being all of it; the Tencent start page
// never gets one.
std::optional<QString> MicroblogScanner::tableCookie(const QString& url) const
{
    if (url == m_services.tencentStartPage)
        return std::nullopt;
    for (const CookieEntry& entry : m_cookieTable) {
        if (!entry.fragment.isEmpty() && url.contains(entry.fragment) && url != entry.fragment)
            return entry.cookie;
    }
    return std::nullopt;
}

// Only the first start page met counts: once one is, the pages without a cookie are read.
void MicroblogScanner::noteStartPageMet(const QString& url)
{
    if (url == m_services.sinaStartPage)
        m_sinaStartPageMet = true;
    if (url == m_services.tencentStartPage)
        m_tencentStartPageMet = true;
}

KnownTexts& MicroblogScanner::knownTexts()
{
    if (!m_known) {
        m_known.emplace();
        for (const MicroblogHit& hit : m_sources.hits.copyFrom(0))
            m_known->add(hit.text);
    }
    return *m_known;
}
