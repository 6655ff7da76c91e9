#pragma once

#include "base/net/PageFetcher.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

struct BuiltinSettings;

// A page's title as the site editor reads it: the text after the last "<title>" (or "<TITLE>") before the first
// "</title>" (or "</TITLE>"), from the page's start when no opening tag comes first. A page without either
// closing form is read the same way up to "/title>" or "/TITLE>". Nothing when no closing form is found.
std::optional<QString> pageTitle(QStringView page);

// What the check of a new board page found.
struct PageCheck {
    enum class Result {
        NoTitle, // the page answered without a title
        Refused, // the page did not answer, or its title reports an error
        Usable,
    };
    Result result = Result::Refused;
    QString title; // of a usable page
};

// The site editor's HTTP client: it fetches one page at a time on the UI thread, within the time-outs of a
// window, and keeps the cookies servers set.
class SitePageCheck final {
public:
    explicit SitePageCheck(const BuiltinSettings& builtin);

    // _Get: the page's bytes, inflated when gzipped. Throws FetchError.
    QByteArray getPage(const QString& address);
    // verifydata: fetches the page (with the stored forum cookie on the cookie-carrying forum) and reads its title.
    PageCheck verifydata(const QString& address);

private:
    QString m_cookieHost;
    QString m_forumCookie; // a secret: never logged or shown
    PageFetcher m_client;
};
