/*
 * Fetches a page and reads its title to judge whether a new board address is usable: a feed gives
 * its own title, and any other page gives the HTML title element of its decoded text.
 * PageCheckRunner runs one such check at a time on QtConcurrent's pool and reports back through
 * checked() or brokeDown().
 */
#include "search/title/SitePageCheck.h"

#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "search/FeedReader.h"

#include <QtConcurrent/QtConcurrentRun>
#include <array>

namespace {
const QByteArray acceptHeader = QByteArrayLiteral("Accept: text/html, */*");

bool startsWithAny(QStringView text, std::array<QStringView, 2> forms)
{
    return text.startsWith(forms[0]) || text.startsWith(forms[1]);
}

std::optional<QString> textBeforeEndMark(QStringView page, std::array<QStringView, 2> endMarks)
{
    constexpr std::array<QStringView, 2> startMarks{u"<title>", u"<TITLE>"};
    qsizetype titleStart = 0;
    // Each opening tag met moves the start past it, so the last one before the first closing mark
    // wins; both opening forms are seven characters, so one size serves both. Example:
    // "<title>a</title>" gives start 7 and end 8, so the text is "a".
    for (qsizetype i = 0; i < page.size(); ++i) {
        const QStringView rest = page.sliced(i);
        if (startsWithAny(rest, startMarks))
            titleStart = i + startMarks[0].size();
        else if (startsWithAny(rest, endMarks))
            return page.sliced(titleStart, i - titleStart).toString();
    }
    return std::nullopt;
}
} // namespace

std::optional<QString> pageTitle(QStringView page)
{
    constexpr std::array<QStringView, 2> closingTags{u"</title>", u"</TITLE>"};
    if (page.contains(closingTags[0]) || page.contains(closingTags[1]))
        return textBeforeEndMark(page, closingTags);
    return textBeforeEndMark(page, {u"/title>", u"/TITLE>"});
}

SitePageCheck::SitePageCheck(const BuiltinSettings& builtin, PageReading reading)
    : m_cookieHost(builtin.cookieHost)
    , m_forumCookie(builtin.forumCookie)
    , m_fetchSettings(windowFetchSettings(builtin))
{
    // The plain reading sends no User-Agent and leaves gzipped bodies as they came.
    if (reading == PageReading::PlainLibraryClient) {
        m_fetchSettings.userAgent.clear();
        m_fetchSettings.decodeBodies = false;
    }
}

QByteArray SitePageCheck::fetch(const QString& address, const QByteArray& customHeaders) const
{
    PageFetcher client(m_fetchSettings);
    return client.fetch(address, customHeaders);
}

QByteArray SitePageCheck::getPage(const QString& address) const
{
    return fetch(address, acceptHeader);
}

PageCheck SitePageCheck::verifydata(const QString& address) const
{
    QByteArray page;
    try {
        const QByteArray cookie = forumCookieHeaders(address, m_cookieHost, m_forumCookie);
        page = cookie.isEmpty() ? getPage(address) : fetch(address, acceptHeader + "\r\n" + cookie);
    } catch (const FetchError&) {
        // A failed fetch gives the default PageCheck, which is Refused.
        return {};
    }
    // A feed is checked by its own title, that of its channel or of the Atom feed.
    const std::optional<FeedReader::Feed> feed = FeedReader::read(page, address);
    const std::optional<QString> title =
        feed ? feed->title : pageTitle(Text::decodePage(page, Text::charsetFlag(page)));
    if (!title)
        return {PageCheck::Result::NoTitle, {}};
    // A title containing this text also counts as Refused, and no title is kept.
    if (title->contains(u"错误"))
        return {};
    return {PageCheck::Result::Usable, *title};
}

PageCheckRunner::PageCheckRunner(const BuiltinSettings& builtin, PageReading reading, QObject* parent)
    : QObject(parent)
    , m_check(builtin, reading)
{}

void PageCheckRunner::start(const QString& address)
{
    // Only one watcher exists at a time; it is a child of this object, so it is destroyed along
    // with it.
    if (m_pending)
        return;
    m_pending = new QFutureWatcher<std::optional<PageCheck>>(this);
    connect(m_pending, &QFutureWatcherBase::finished, this, &PageCheckRunner::takeAnswer);
    // The task owns a copy of the check, so it outlives this object safely.
    m_pending->setFuture(QtConcurrent::run([check = m_check, address]() -> std::optional<PageCheck> {
        try {
            return check.verifydata(address);
        } catch (const std::exception&) {
            // Any other exception becomes no answer, which takeAnswer reports as brokeDown().
            return std::nullopt;
        }
    }));
}

void PageCheckRunner::drop()
{
    delete m_pending; // its answer, even one already posted to this thread, goes with it
    m_pending = nullptr;
}

void PageCheckRunner::takeAnswer()
{
    const std::optional<PageCheck> answer = m_pending->result();
    // takeAnswer runs from the watcher's own finished signal, so the watcher is deleted later
    // rather than here.
    m_pending->deleteLater();
    m_pending = nullptr;
    if (answer)
        emit checked(*answer);
    else
        emit brokeDown();
}
