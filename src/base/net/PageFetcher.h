#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <curl/curl.h>
#include <memory>
#include <optional>
#include <stdexcept>

class FetchError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How one HTTP client behaves. Crawled pages are hostile: every size and time is bounded.
struct FetchSettings {
    QByteArray userAgent;
    bool followRedirects = true;
    int maxRedirects = 10;
    int connectTimeoutMs = 10000;
    int readTimeoutMs = 10000; // no byte received for this long ends the request
    // Hard bound of one request, redirects included. Unset, it is the connect and read time-outs together, so a
    // server trickling a byte now and then cannot hold a request much longer than one that stalls.
    std::optional<int> totalTimeoutMs;
    qsizetype maxBodyBytes = qsizetype(16) << 20;
    qsizetype maxInflatedBytes = qsizetype(64) << 20;
    bool closeAfterRequest = false; // no connection is kept open for the next request
    // On, every encoding libcurl decodes is offered and the body decoded (within maxInflatedBytes); off, no
    // Accept-Encoding is sent and a body is taken as it came, even one labelled gzip.
    bool decodeBodies = true;
    // On, a failure's log line and error name only the scheme and host of the address, which may hold a token.
    bool logHostOnly = false;

    // The installation's transport, the same for every client of the program (baseFetchSettings).
    QString caFile;       // a PEM bundle trusted instead of the system's CA store; empty for the system's
    QByteArray proxy;     // used instead of http_proxy / https_proxy of the environment; may hold a password
    QString cookieFile;   // the user's cookies.txt (Netscape format), read again when it changes; empty for none
    int maxInFlight = 32; // the program's requests in flight at once, for the clients that read many sites (HostPace)

    // The User-Agent every scanning worker sends.
    static QByteArray workerUserAgent()
    {
        return "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; .NET CLR 2.0.50727)";
    }
    // The User-Agent of the clients the windows use.
    static QByteArray windowUserAgent() { return "Mozilla/4.0 (compatible; MSIE 6.0; Windows 98; Maxthon)"; }
};

// One HTTP client (a libcurl easy handle), used by one thread only. Cookies set by servers are kept for the
// client's life and sent back with those of the cookie file, in one Cookie line. TLS peers are always verified.
class PageFetcher final {
public:
    explicit PageFetcher(FetchSettings settings);
    ~PageFetcher();
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // Once per process, before any thread starts. Constructors call it too, in case a caller forgot.
    static void globalInit();
    // Makes every running and later transfer of the process fail at once; a quitting program waits for none.
    static void stopAll();
    // Lets transfers run again after stopAll().
    static void resumeAll();

    // A seam for tests: called with the URL of every body received, before it is returned; it may throw, as the
    // handling of a page too large for the memory left would.
    using BodySeam = void (*)(const QString& url);
    static void setBodySeamForTests(BodySeam seam);

    // While the flag is up (it may be raised from any thread), a running transfer ends within about a tenth of
    // a second and every later one at once, each with a FetchError.
    void watchStop(const std::atomic<bool>& stop);

    // GET with the given custom header lines ("Name: value", CR LF between lines; empty sends none), which
    // replace those of the previous request. A "Cookie:" line among them goes out as it is, with the cookies of the
    // client (the file's and the servers') that it does not name added to it. A body is decoded when the client
    // decodes bodies; the result is the page text: the body's lines joined by CR LF, with a CR LF after the last line.
    // Throws FetchError on any failure: connection, a refused certificate, time-out, HTTP error status, broken
    // encoded data, a bound exceeded, a stop; each failure leaves a log line with the URL and the reason, never the
    // header lines, a cookie or the proxy's password.
    QByteArray fetch(const QString& url, const QByteArray& customHeaders = {});
    // GET of a picture or other binary content: the body byte for byte (decoded as fetch() does), its line ends
    // untouched; otherwise as fetch().
    QByteArray fetchBody(const QString& url, const QByteArray& customHeaders = {});
    // POST of a form body that is already url-encoded; otherwise as fetch().
    QByteArray post(const QString& url, const QByteArray& formBody, const QByteArray& customHeaders = {});
    // POST of a JSON body (Content-Type "application/json; charset=utf-8"); the answer's body byte for byte. The body
    // sent is never logged; otherwise as fetch().
    QByteArray postJson(const QString& url, const QByteArray& jsonBody);

    // For a driver of several transfers at once (PacedFetcher): beginFetch() sets up the GET of fetch() and gives the
    // client's easy handle to run on the driver's multi handle; once it has run, finishFetch() gives what fetch()
    // would have given for that result, or abandonFetch() forgets a transfer that was cut off. A request that cannot
    // be set up throws at once, as fetch() does.
    CURL* beginFetch(const QString& url, const QByteArray& customHeaders = {});
    QByteArray finishFetch(const QString& url, CURLcode result);
    void abandonFetch();

private:
    QByteArray perform(const QString& url, const QByteArray& customHeaders);
    QByteArray receiveBody(const QString& url, const QByteArray& customHeaders);
    bool stopRequested() const;
    void prepare(const QString& url, const QByteArray& customHeaders);
    QByteArray complete(const QString& url, CURLcode result);
    void abandon();

    struct Handle;
    FetchSettings m_settings;
    std::unique_ptr<Handle> m_handle;
    const std::atomic<bool>* m_stop = nullptr;
};

// The custom header text for a URL: the stored forum cookie line when the URL contains the cookie host
// fragment, else nothing.
QByteArray forumCookieHeaders(const QString& url, const QString& cookieHost, const QString& cookie);
