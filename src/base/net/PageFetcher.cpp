#include "base/net/PageFetcher.h"

#include "base/log/LogCategories.h"
#include "base/net/CookieEngine.h"
#include "base/net/CurlOption.h"
#include "base/net/CurlTransfer.h"

#include <QFile>
#include <QList>
#include <QScopeGuard>
#include <QUrl>
#include <algorithm>
#include <array>
#include <curl/curl.h>
#include <mutex>
#include <utility>

namespace {

// A form post names its content type; the empty Expect line keeps libcurl from waiting for "100 Continue".
constexpr const char* formHeaders = "Content-Type: application/x-www-form-urlencoded\nExpect:";

// A JSON post names its content type and character set.
constexpr const char* jsonHeaders = "Content-Type: application/json; charset=utf-8\nExpect:";

std::atomic<PageFetcher::BodySeam> bodySeam{nullptr};

// Every failed request leaves one log line; the header lines, which may carry cookies, are never part of it, nor,
// when the client says so, the address beyond its scheme and host.
template <typename Request>
QByteArray loggingFailure(const char* method, const QString& url, bool hostOnly, Request request)
{
    try {
        return request();
    } catch (const FetchError& error) {
        const QString named = hostOnly ? QUrl(url)
                                             .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePort | QUrl::RemovePath |
                                                       QUrl::RemoveQuery | QUrl::RemoveFragment)
                                             .toString()
                                       : url;
        const std::string failure = method + (" " + named.toStdString()) + ": " + error.what();
        qCWarning(lcFetch).noquote() << QString::fromStdString(failure);
        throw FetchError(failure);
    }
}

// libcurl's low-speed check counts whole seconds.
long readTimeoutSeconds(int readTimeoutMs)
{
    return std::max(1L, (static_cast<long>(readTimeoutMs) + 999) / 1000);
}

QList<QByteArray> headerLines(const QByteArray& customHeaders)
{
    QList<QByteArray> lines;
    for (const QByteArray& line : customHeaders.split('\n')) {
        const QByteArray header = line.trimmed();
        if (!header.isEmpty())
            lines.append(header);
    }
    return lines;
}

// The password of a proxy address ("http://user:password@host:port", the scheme optional), as written and
// percent-decoded; empty when it has none.
QList<QByteArray> proxyPasswords(const QByteArray& proxy)
{
    const qsizetype schemeEnd = proxy.indexOf("://");
    const qsizetype authority = schemeEnd < 0 ? 0 : schemeEnd + 3;
    const qsizetype at = proxy.lastIndexOf('@');
    if (at < authority)
        return {};
    const QByteArray userInfo = proxy.sliced(authority, at - authority);
    const qsizetype colon = userInfo.indexOf(':');
    if (colon < 0 || colon + 1 == userInfo.size())
        return {};
    const QByteArray password = userInfo.sliced(colon + 1);
    return {password, QByteArray::fromPercentEncoding(password)};
}

// Lines end with CR, LF or CR LF; the page text ends every line with CR LF.
QByteArray joinLinesCrLf(QByteArrayView body)
{
    QByteArray text;
    text.reserve(body.size() + body.size() / 16 + 2);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c != '\r' && c != '\n')
            continue;
        text.append(body.sliced(lineStart, i - lineStart)).append("\r\n");
        if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < body.size())
        text.append(body.sliced(lineStart)).append("\r\n");
    return text;
}

} // namespace

struct PageFetcher::Handle {
    explicit Handle(const FetchSettings& settings)
        : easy(curl_easy_init())
        , multi(curl_multi_init())
        , maxWrittenBytes(settings.decodeBodies ? settings.maxInflatedBytes : settings.maxBodyBytes)
        , maxReceivedBytes(settings.maxBodyBytes)
        , caFile(settings.caFile)
        , proxyPasswords(::proxyPasswords(settings.proxy))
        , cookies(easy, settings.cookieFile)
    {
        if (!easy || !multi) {
            curl_easy_cleanup(easy);
            curl_multi_cleanup(multi);
            throw FetchError("cannot create an HTTP client");
        }
    }
    ~Handle()
    {
        curl_easy_cleanup(easy);
        curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    enum class Overflow { None, Received, Decoded };

    // Aborting the transfer here keeps a hostile page, or a small one that decodes to a huge one, from filling the
    // memory. libcurl hands over the decoded bytes.
    static size_t collectBody(char* data, size_t size, size_t count, void* userData)
    {
        auto* handle = static_cast<Handle*>(userData);
        const auto bytes = static_cast<qsizetype>(size * count);
        if (handle->body.size() + bytes > handle->maxWrittenBytes) {
            handle->overflow =
                handle->maxWrittenBytes < handle->maxReceivedBytes ? Overflow::Received : Overflow::Decoded;
            return 0;
        }
        handle->body.append(data, bytes);
        return size * count;
    }

    // The bytes as they came over the wire, before decoding, are bounded here.
    static int watchReceived(void* userData, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
    {
        auto* handle = static_cast<Handle*>(userData);
        if (received <= handle->maxReceivedBytes)
            return 0;
        handle->overflow = Overflow::Received;
        return 1;
    }

    void replaceHeaders(const QList<QByteArray>& lines)
    {
        curl_slist* list = nullptr;
        const auto freeOnFailure = qScopeGuard([&list] { curl_slist_free_all(list); });
        for (const QByteArray& line : lines)
            appendHeader(list, line.constData());
        setCurlOption(easy, CURLOPT_HTTPHEADER, list);
        curl_slist_free_all(std::exchange(headers, std::exchange(list, nullptr)));
    }

    static void appendHeader(curl_slist*& list, const char* line)
    {
        curl_slist* appended = curl_slist_append(list, line);
        if (!appended)
            throw FetchError("out of memory for request headers");
        list = appended;
    }

    // libcurl's progress call may come after the last bytes of a short transfer, or not at all.
    void checkReceivedCount()
    {
        curl_off_t received = 0;
        if (curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received) == CURLE_OK && received > maxReceivedBytes)
            overflow = Overflow::Received;
    }

    QString lastHost() const
    {
        const char* last = nullptr;
        curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &last);
        return last ? QUrl(QString::fromUtf8(last)).host() : QString();
    }

    std::string failureText(CURLcode result) const
    {
        std::string text = errorText[0] != '\0' ? errorText.data() : curl_easy_strerror(result);
        if (overflow == Overflow::Received)
            text = "body larger than " + std::to_string(maxReceivedBytes) + " bytes";
        else if (overflow == Overflow::Decoded)
            text = "body decodes beyond " + std::to_string(maxWrittenBytes) + " bytes";
        else if (result == CURLE_PEER_FAILED_VERIFICATION)
            text = "certificate of " + lastHost().toStdString() + " refused: " + text;
        else if (result == CURLE_SSL_CACERT_BADFILE)
            text = "the CA file " + QFile::encodeName(caFile).toStdString() + " cannot be used: " + text;
        else if (result == CURLE_BAD_CONTENT_ENCODING)
            text = "broken encoded body: " + text;
        for (const QByteArray& password : proxyPasswords) {
            for (size_t at = text.find(password.toStdString()); at != std::string::npos;
                 at = text.find(password.toStdString(), at))
                text.replace(at, static_cast<size_t>(password.size()), "***");
        }
        return text;
    }

    CURL* easy;
    CURLM* multi; // one of its own, so that it keeps the connection cache of this client alone
    curl_slist* headers = nullptr;
    QByteArray body;
    qsizetype maxWrittenBytes;
    qsizetype maxReceivedBytes;
    Overflow overflow = Overflow::None;
    std::array<char, CURL_ERROR_SIZE> errorText{};
    QString caFile;
    QList<QByteArray> proxyPasswords;
    CookieEngine cookies;
    // The client's cookies that the request's own Cookie line set aside, put back once it has ended.
    std::optional<QList<FileCookie>> setAside;

    void restoreCookies()
    {
        if (!setAside)
            return;
        try {
            cookies.restore(*std::exchange(setAside, std::nullopt));
        } catch (const FetchError& error) {
            qCWarning(lcFetch) << "the client's cookies are lost:" << error.what();
        }
    }
};

PageFetcher::PageFetcher(FetchSettings settings)
    : m_settings(std::move(settings))
{
    globalInit();
    m_handle = std::make_unique<Handle>(m_settings);
    CURL* easy = m_handle->easy;
    setCurlOption(easy, CURLOPT_NOSIGNAL, 1L);
    setCurlOption(easy, CURLOPT_ERRORBUFFER, m_handle->errorText.data());
    setCurlOption(easy, CURLOPT_WRITEFUNCTION, &Handle::collectBody);
    setCurlOption(easy, CURLOPT_WRITEDATA, m_handle.get());
    setCurlOption(easy, CURLOPT_NOPROGRESS, 0L);
    setCurlOption(easy, CURLOPT_XFERINFOFUNCTION, &Handle::watchReceived);
    setCurlOption(easy, CURLOPT_XFERINFODATA, m_handle.get());
    setCurlOption(easy, CURLOPT_USERAGENT, m_settings.userAgent.isEmpty() ? nullptr : m_settings.userAgent.constData());
    // "" offers every encoding this libcurl decodes (gzip, deflate, br, zstd on Debian's) and has it decode them.
    setCurlOption(easy, CURLOPT_ACCEPT_ENCODING, m_settings.decodeBodies ? "" : static_cast<const char*>(nullptr));
    setCurlOption(easy, CURLOPT_HTTP_CONTENT_DECODING, m_settings.decodeBodies ? 1L : 0L);
    // The cookie engine on, with no file of libcurl's own: the cookie file is read by the client's CookieEngine.
    setCurlOption(easy, CURLOPT_COOKIEFILE, "");
    setCurlOption(easy, CURLOPT_FOLLOWLOCATION, m_settings.followRedirects ? 1L : 0L);
    setCurlOption(easy, CURLOPT_MAXREDIRS, static_cast<long>(m_settings.maxRedirects));
    setCurlOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    setCurlOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setCurlOption(easy, CURLOPT_FAILONERROR, 1L);
    setCurlOption(easy, CURLOPT_FORBID_REUSE, m_settings.closeAfterRequest ? 1L : 0L);
    setCurlOption(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.connectTimeoutMs));
    setCurlOption(
        easy, CURLOPT_TIMEOUT_MS,
        static_cast<long>(m_settings.totalTimeoutMs.value_or(m_settings.connectTimeoutMs + m_settings.readTimeoutMs)));
    setCurlOption(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setCurlOption(easy, CURLOPT_LOW_SPEED_TIME, readTimeoutSeconds(m_settings.readTimeoutMs));
    // A peer that fails verification fails the request; it is never asked again unverified.
    setCurlOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    setCurlOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_settings.caFile.isEmpty()) {
        // Instead of the system's store, not beside it: its directory is libcurl's default too.
        setCurlOption(easy, CURLOPT_CAINFO, QFile::encodeName(m_settings.caFile).constData());
        setCurlOption(easy, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    // Unset, libcurl takes the proxy from http_proxy, https_proxy and no_proxy of the environment.
    if (!m_settings.proxy.isEmpty())
        setCurlOption(easy, CURLOPT_PROXY, m_settings.proxy.constData());
}

PageFetcher::~PageFetcher() = default;

void PageFetcher::globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw FetchError("cannot initialise libcurl");
    });
}

void PageFetcher::stopAll()
{
    CurlTransfer::stopAll();
}

void PageFetcher::resumeAll()
{
    CurlTransfer::resumeAll();
}

void PageFetcher::watchStop(const std::atomic<bool>& stop)
{
    m_stop = &stop;
}

bool PageFetcher::stopRequested() const
{
    return m_stop && *m_stop;
}

void PageFetcher::setBodySeamForTests(BodySeam seam)
{
    bodySeam = seam;
}

QByteArray PageFetcher::fetch(const QString& url, const QByteArray& customHeaders)
{
    return loggingFailure("GET", url, m_settings.logHostOnly, [&] {
        setCurlOption(m_handle->easy, CURLOPT_HTTPGET, 1L);
        return perform(url, customHeaders);
    });
}

QByteArray PageFetcher::fetchBody(const QString& url, const QByteArray& customHeaders)
{
    return loggingFailure("GET", url, m_settings.logHostOnly, [&] {
        setCurlOption(m_handle->easy, CURLOPT_HTTPGET, 1L);
        return receiveBody(url, customHeaders);
    });
}

QByteArray PageFetcher::post(const QString& url, const QByteArray& formBody, const QByteArray& customHeaders)
{
    return loggingFailure("POST", url, m_settings.logHostOnly, [&] {
        // The size goes first: COPYPOSTFIELDS copies that many bytes.
        setCurlOption(m_handle->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody.size()));
        setCurlOption(m_handle->easy, CURLOPT_COPYPOSTFIELDS, formBody.constData());
        return perform(url, customHeaders + '\n' + formHeaders);
    });
}

QByteArray PageFetcher::postJson(const QString& url, const QByteArray& jsonBody)
{
    return loggingFailure("POST", url, m_settings.logHostOnly, [&] {
        setCurlOption(m_handle->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(jsonBody.size()));
        setCurlOption(m_handle->easy, CURLOPT_COPYPOSTFIELDS, jsonBody.constData());
        return receiveBody(url, jsonHeaders);
    });
}

QByteArray PageFetcher::perform(const QString& url, const QByteArray& customHeaders)
{
    return joinLinesCrLf(receiveBody(url, customHeaders));
}

QByteArray PageFetcher::receiveBody(const QString& url, const QByteArray& customHeaders)
{
    prepare(url, customHeaders);
    CURLcode result = CURLE_OK;
    try {
        result = CurlTransfer::run(m_handle->multi, m_handle->easy, [this] { return stopRequested(); });
    } catch (const FetchError&) {
        abandon();
        throw;
    }
    return complete(url, result);
}

void PageFetcher::prepare(const QString& url, const QByteArray& customHeaders)
{
    Handle& handle = *m_handle;
    handle.cookies.takeFileCookies();
    QList<QByteArray> lines = headerLines(customHeaders);
    handle.setAside = handle.cookies.mergeCookieLines(lines, url);
    auto restoreOnFailure = qScopeGuard([this] { abandon(); });
    handle.replaceHeaders(lines);
    setCurlOption(handle.easy, CURLOPT_URL, url.toUtf8().constData());
    handle.body.clear();
    handle.overflow = Handle::Overflow::None;
    handle.errorText[0] = '\0';
    restoreOnFailure.dismiss();
}

void PageFetcher::abandon()
{
    m_handle->body.clear();
    m_handle->restoreCookies();
}

QByteArray PageFetcher::complete(const QString& url, CURLcode result)
{
    Handle& handle = *m_handle;
    const auto restore = qScopeGuard([&handle] { handle.restoreCookies(); });
    QByteArray body = std::exchange(handle.body, QByteArray());
    handle.checkReceivedCount();
    if (result != CURLE_OK || handle.overflow != Handle::Overflow::None)
        throw FetchError(handle.failureText(result));
    if (const BodySeam seam = bodySeam.load())
        seam(url);
    return body;
}

CURL* PageFetcher::beginFetch(const QString& url, const QByteArray& customHeaders)
{
    loggingFailure("GET", url, m_settings.logHostOnly, [&] {
        setCurlOption(m_handle->easy, CURLOPT_HTTPGET, 1L);
        prepare(url, customHeaders);
        return QByteArray();
    });
    return m_handle->easy;
}

QByteArray PageFetcher::finishFetch(const QString& url, CURLcode result)
{
    return loggingFailure("GET", url, m_settings.logHostOnly, [&] { return joinLinesCrLf(complete(url, result)); });
}

void PageFetcher::abandonFetch()
{
    abandon();
}

QByteArray forumCookieHeaders(const QString& url, const QString& cookieHost, const QString& cookie)
{
    if (cookieHost.isEmpty() || !url.contains(cookieHost))
        return {};
    return "cookie: " + cookie.toUtf8();
}
