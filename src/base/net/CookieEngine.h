#pragma once

#include "base/net/CookieFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <curl/curl.h>
#include <optional>

// The cookies of one client: libcurl's cookie engine of its easy handle, which holds the servers' cookies and those
// of the user's cookie file, and the Cookie line a request carries. Throws FetchError when libcurl refuses a change.
class CookieEngine final {
public:
    // The handle's engine is on (CURLOPT_COOKIEFILE ""). cookieFile empty: the client reads no cookie file.
    CookieEngine(CURL* easy, const QString& cookieFile);

    // A changed cookie file replaces the cookies the file gave before, except those a server has changed since;
    // the servers' own cookies stay.
    void takeFileCookies();

    // Beside a custom Cookie line libcurl would send the engine's cookies in a second line of their own. So the
    // caller's cookie lines become one, with the engine's cookies for this address that it does not name, and the
    // engine sits the request out. (A redirect to another host then goes without them, as it goes without the
    // caller's line.) The cookies set aside, which restore() gives back once the request is over; nothing when
    // the engine takes part as usual.
    std::optional<QList<FileCookie>> mergeCookieLines(QList<QByteArray>& headerLines, const QString& url);
    // The cookies set aside, and those servers set during the request.
    void restore(const QList<FileCookie>& setAside);

private:
    QList<FileCookie> engineCookies() const;
    void add(const QList<FileCookie>& cookies);
    void clear();

    CURL* m_easy;
    std::optional<CookieFileWatch> m_cookieFile;
    QList<FileCookie> m_fileCookies; // as the file last gave them
};
