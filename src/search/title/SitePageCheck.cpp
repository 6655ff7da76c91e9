#include "search/title/SitePageCheck.h"

#include "base/text/Text.h"
#include "config/BuiltinSettings.h"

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

SitePageCheck::SitePageCheck(const BuiltinSettings& builtin)
    : m_cookieHost(builtin.cookieHost)
    , m_forumCookie(builtin.forumCookie)
    , m_client(windowFetchSettings(builtin))
{}

QByteArray SitePageCheck::getPage(const QString& address)
{
    return m_client.fetch(address, acceptHeader);
}

PageCheck SitePageCheck::verifydata(const QString& address)
{
    QByteArray page;
    try {
        const QByteArray cookie = forumCookieHeaders(address, m_cookieHost, m_forumCookie);
        page = cookie.isEmpty() ? getPage(address) : m_client.fetch(address, acceptHeader + "\r\n" + cookie);
    } catch (const FetchError&) {
        return {};
    }
    const std::optional<QString> title = pageTitle(Text::decodePage(page, Text::charsetFlag(page)));
    if (!title)
        return {PageCheck::Result::NoTitle, {}};
    if (title->contains(u"错误"))
        return {};
    return {PageCheck::Result::Usable, *title};
}
