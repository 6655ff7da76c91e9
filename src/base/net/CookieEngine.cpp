/*
 * Keeps a libcurl easy handle's cookie engine in step with the user's cookie file and with any
 * Cookie header the caller sets. Every change goes through the engine's own cookie list:
 * engineCookies() reads it as FileCookie values, clear() empties it and add() feeds Netscape lines
 * back in. takeFileCookies() brings in a changed file. Whatever mergeCookieLines() returns must
 * later reach restore(), so that the engine holds its cookies again after the request.
 */
#include "base/net/CookieEngine.h"

#include "base/net/CurlOption.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSet>
#include <QUrl>
#include <algorithm>

namespace {

constexpr QByteArrayView cookieHeaderName = "cookie:";

bool isCookieLine(QByteArrayView line)
{
    return line.size() >= cookieHeaderName.size() &&
           line.first(cookieHeaderName.size()).compare(cookieHeaderName, Qt::CaseInsensitive) == 0;
}

// The names of the cookies of a Cookie line's value ("a=1; b=2").
QSet<QByteArray> cookieNames(QByteArrayView value)
{
    QSet<QByteArray> names;
    for (const QByteArray& pair : value.toByteArray().split(';')) {
        // The name is the text before the first '='. A pair with no '=' counts as a name as a
        // whole, and a blank pair is skipped.
        const QByteArray name = pair.left(pair.indexOf('=')).trimmed();
        if (!name.isEmpty())
            names.insert(name);
    }
    return names;
}

} // namespace

CookieEngine::CookieEngine(CURL* easy, const QString& cookieFile)
    : m_easy(easy)
{
    if (!cookieFile.isEmpty())
        m_cookieFile.emplace(cookieFile);
}

void CookieEngine::takeFileCookies()
{
    if (!m_cookieFile)
        return;
    std::optional<QList<FileCookie>> changed = m_cookieFile->changes();
    if (!changed)
        return;
    // These are the engine's cookies that differ from what the file gave last time: the servers'
    // own cookies, and any file cookie a server has changed, since a changed cookie no longer
    // compares equal.
    QList<FileCookie> kept = engineCookies();
    kept.removeIf([this](const FileCookie& cookie) { return m_fileCookies.contains(cookie); });
    // The engine is rebuilt from the kept cookies and then from the file's current list. A missing
    // file gives an empty list, so the cookies it gave before simply go.
    clear();
    add(kept);
    add(*changed);
    // Remembered exactly as the file gave them, so the next change can tell them apart from
    // cookies that servers set.
    m_fileCookies = std::move(*changed);
}

std::optional<QList<FileCookie>> CookieEngine::mergeCookieLines(QList<QByteArray>& headerLines, const QString& url)
{
    // Index of the first Cookie line. Any later Cookie lines are folded into it and removed.
    const qsizetype first = std::find_if(headerLines.cbegin(), headerLines.cend(), isCookieLine) - headerLines.cbegin();
    if (first == headerLines.size())
        return std::nullopt;
    QByteArray merged = headerLines[first];
    QSet<QByteArray> named = cookieNames(QByteArrayView(merged).sliced(cookieHeaderName.size()));
    // Walking back from the end lets takeAt() remove lines without shifting the ones still to be
    // visited. Example: the lines [Cookie: a=1, Accept: x, Cookie: b=2] become [Cookie: a=1; b=2,
    // Accept: x].
    for (qsizetype i = headerLines.size() - 1; i > first; --i) {
        if (isCookieLine(headerLines[i])) {
            const QByteArray value = headerLines.takeAt(i).sliced(cookieHeaderName.size()).trimmed();
            merged += "; " + value;
            named.unite(cookieNames(value));
        }
    }

    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    const QString host = target.host().toLower();
    const QByteArray path = target.path(QUrl::FullyEncoded).toUtf8();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<FileCookie> engine = engineCookies();
    bool engineWouldSend = false;
    // Only cookies the engine would send to this address count. When the caller already names a
    // cookie, the caller's value stays and the engine's is not added.
    for (const FileCookie& cookie : std::as_const(engine)) {
        if (!cookie.goesWith(scheme, host, path, now))
            continue;
        engineWouldSend = true;
        if (!named.contains(cookie.name))
            merged += "; " + cookie.name + '=' + cookie.value;
    }
    headerLines[first] = merged;
    // None of the engine's cookies apply here, so the engine is left as it is and nothing needs
    // restoring; the merged line is still written back.
    if (!engineWouldSend)
        return std::nullopt;
    // The engine is emptied so libcurl adds no second Cookie line. The full list goes back to the
    // caller, to be handed to restore() later.
    clear();
    return engine;
}

void CookieEngine::restore(const QList<FileCookie>& setAside)
{
    // These are the cookies servers set while the engine was empty. They are added after the
    // set-aside ones, so a server's cookie comes last.
    const QList<FileCookie> setMeanwhile = engineCookies();
    clear();
    add(setAside);
    add(setMeanwhile);
}

QList<FileCookie> CookieEngine::engineCookies() const
{
    curl_slist* list = nullptr;
    // The list returned by CURLINFO_COOKIELIST belongs to the caller; the scope guard frees it on
    // every path out of this function.
    if (curl_easy_getinfo(m_easy, CURLINFO_COOKIELIST, &list) != CURLE_OK)
        throw FetchError("cannot read the cookies");
    const auto free = qScopeGuard([list] { curl_slist_free_all(list); });
    QList<FileCookie> cookies;
    for (const curl_slist* item = list; item; item = item->next) {
        if (std::optional<FileCookie> cookie = FileCookie::parse(item->data))
            cookies.append(std::move(*cookie));
    }
    return cookies;
}

void CookieEngine::add(const QList<FileCookie>& cookies)
{
    for (const FileCookie& cookie : cookies)
        setCurlOption(m_easy, CURLOPT_COOKIELIST, cookie.netscapeLine().constData());
}

void CookieEngine::clear()
{
    // "ALL" is libcurl's command to erase every cookie the handle holds.
    setCurlOption(m_easy, CURLOPT_COOKIELIST, "ALL");
}
