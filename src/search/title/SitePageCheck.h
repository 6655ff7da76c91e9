#pragma once

#include "base/net/PageFetcher.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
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

// How a check reads the page. The site editor's client sends the windows' User-Agent and inflates gzip; the
// microblog settings read the plain body with the HTTP library's defaults: no User-Agent, no gzip.
enum class PageReading { WindowClient, PlainLibraryClient };

// The page check's HTTP client, within the time-outs of a window. Each fetch blocks its caller and has a client of
// its own, so a copy of this object may fetch on any thread; cookies servers set hold for that fetch's redirects.
class SitePageCheck final {
public:
    explicit SitePageCheck(const BuiltinSettings& builtin, PageReading reading = PageReading::WindowClient);

    // _Get: the page's bytes, inflated when gzipped and the reading takes gzip. Throws FetchError.
    QByteArray getPage(const QString& address) const;
    // verifydata: fetches the page (with the stored forum cookie on the cookie-carrying forum) and reads its title,
    // a feed's own title when the page is a feed; the microblog settings' verifydata1 is the same with the plain
    // reading.
    PageCheck verifydata(const QString& address) const;

private:
    QByteArray fetch(const QString& address, const QByteArray& customHeaders) const;

    QString m_cookieHost;
    QString m_forumCookie; // a secret: never logged or shown
    FetchSettings m_fetchSettings;
};

// The check of a new page, run off the calling thread one at a time; the answer comes back on this object's thread.
class PageCheckRunner final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageCheckRunner)

public:
    explicit PageCheckRunner(const BuiltinSettings& builtin, PageReading reading = PageReading::WindowClient,
                             QObject* parent = nullptr);

    // verifydata of the address; checked() or brokeDown() follows. A call while a check is under way does nothing.
    void start(const QString& address);
    // The check under way, if any, is forgotten: its answer is dropped when it comes.
    void drop();
    bool isChecking() const { return m_pending != nullptr; }

signals:
    void checked(const PageCheck& check);
    // The check itself failed, which is not the same as a page refused.
    void brokeDown();

private:
    void takeAnswer();

    SitePageCheck m_check;
    QFutureWatcher<std::optional<PageCheck>>* m_pending = nullptr; // while a check is under way
};
