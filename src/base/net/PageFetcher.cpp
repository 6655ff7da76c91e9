#include "base/net/PageFetcher.h"

#include "base/log/LogCategories.h"

#define ZLIB_CONST
#include <QList>
#include <QScopeGuard>
#include <algorithm>
#include <array>
#include <curl/curl.h>
#include <mutex>
#include <utility>
#include <zlib.h>

namespace {

// We decode bodies ourselves, so we also say what we can take.
constexpr const char* acceptEncodingHeader = "Accept-Encoding: gzip";
// A form post names its content type; the empty Expect line keeps libcurl from waiting for "100 Continue".
constexpr const char* formHeaders = "Content-Type: application/x-www-form-urlencoded\nExpect:";

// How long a transfer waits on its sockets before it looks at the stop flags again.
constexpr int stopCheckIntervalMs = 100;

std::atomic<bool> allTransfersStopped{false};
std::atomic<PageFetcher::BodySeam> bodySeam{nullptr};

template <typename Value> void setOption(CURL* easy, CURLoption option, Value value)
{
    const CURLcode result = curl_easy_setopt(easy, option, value);
    if (result != CURLE_OK)
        throw FetchError(std::string("cannot set up the HTTP client: ") + curl_easy_strerror(result));
}

void checkMulti(CURLMcode result)
{
    if (result != CURLM_OK)
        throw FetchError(std::string("HTTP client failure: ") + curl_multi_strerror(result));
}

// Every failed request leaves one log line; the header lines, which may carry cookies, are never part of it.
template <typename Request> QByteArray loggingFailure(const char* method, const QString& url, Request request)
{
    try {
        return request();
    } catch (const FetchError& error) {
        const std::string failure = method + (" " + url.toStdString()) + ": " + error.what();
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

bool isGzip(const QByteArray& contentEncoding)
{
    return contentEncoding.trimmed().compare("gzip", Qt::CaseInsensitive) == 0;
}

// Inflates step by step so that a small body claiming a huge size fails at the bound instead of allocating it.
QByteArray inflateGzip(QByteArrayView body, qsizetype maxInflatedBytes)
{
    z_stream stream{};
    if (inflateInit2(&stream, 32 + MAX_WBITS) != Z_OK)
        throw FetchError("cannot start gzip decoding");
    const auto end = qScopeGuard([&stream] { inflateEnd(&stream); });
    stream.next_in = reinterpret_cast<const Bytef*>(body.data());
    stream.avail_in = static_cast<uInt>(body.size());

    QByteArray inflated;
    std::array<char, 64 * 1024> chunk;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            throw FetchError("broken gzip data");
        const auto produced = static_cast<qsizetype>(chunk.size() - stream.avail_out);
        if (inflated.size() + produced > maxInflatedBytes)
            throw FetchError("gzip body inflates beyond " + std::to_string(maxInflatedBytes) + " bytes");
        inflated.append(chunk.data(), produced);
    }
    return inflated;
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
    explicit Handle(qsizetype maxBody)
        : easy(curl_easy_init())
        , multi(curl_multi_init())
        , maxBodyBytes(maxBody)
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

    // Aborting the transfer here keeps a hostile page from filling the memory.
    static size_t collectBody(char* data, size_t size, size_t count, void* userData)
    {
        auto* handle = static_cast<Handle*>(userData);
        const auto bytes = static_cast<qsizetype>(size * count);
        if (handle->body.size() + bytes > handle->maxBodyBytes) {
            handle->bodyTooLarge = true;
            return 0;
        }
        handle->body.append(data, bytes);
        return size * count;
    }

    void replaceHeaders(const QByteArray& customHeaders, bool acceptGzip)
    {
        curl_slist* list = nullptr;
        const auto freeOnFailure = qScopeGuard([&list] { curl_slist_free_all(list); });
        if (acceptGzip)
            appendHeader(list, acceptEncodingHeader);
        for (const QByteArray& line : headerLines(customHeaders))
            appendHeader(list, line.constData());
        setOption(easy, CURLOPT_HTTPHEADER, list);
        curl_slist_free_all(std::exchange(headers, std::exchange(list, nullptr)));
    }

    static void appendHeader(curl_slist*& list, const char* line)
    {
        curl_slist* appended = curl_slist_append(list, line);
        if (!appended)
            throw FetchError("out of memory for request headers");
        list = appended;
    }

    // Runs the request in waits of a tenth of a second at most, so a raised stop flag ends it that soon whether
    // it is connecting, stalled or trickling; left to itself, libcurl wakes less often while nothing arrives.
    template <typename StopRequested> CURLcode run(StopRequested stopRequested)
    {
        checkMulti(curl_multi_add_handle(multi, easy));
        const auto detach = qScopeGuard([this] { curl_multi_remove_handle(multi, easy); });
        int running = 1;
        while (running > 0) {
            if (stopRequested()) {
                body.clear();
                throw FetchError("stopped");
            }
            checkMulti(curl_multi_perform(multi, &running));
            if (running > 0)
                checkMulti(curl_multi_poll(multi, nullptr, 0, stopCheckIntervalMs, nullptr));
        }
        int queued = 0;
        const CURLMsg* done = curl_multi_info_read(multi, &queued);
        if (!done || done->msg != CURLMSG_DONE)
            throw FetchError("the request ended without a result");
        return done->data.result;
    }

    // Read at once: the next curl_easy_header call overwrites the value.
    QByteArray contentEncoding() const
    {
        curl_header* header = nullptr;
        if (curl_easy_header(easy, "Content-Encoding", 0, CURLH_HEADER, -1, &header) != CURLHE_OK)
            return {};
        return QByteArray(header->value);
    }

    std::string failureText(CURLcode result) const
    {
        if (bodyTooLarge)
            return "body larger than " + std::to_string(maxBodyBytes) + " bytes";
        return errorText[0] != '\0' ? errorText.data() : curl_easy_strerror(result);
    }

    CURL* easy;
    CURLM* multi; // one of its own, so that it keeps the connection cache of this client alone
    curl_slist* headers = nullptr;
    QByteArray body;
    qsizetype maxBodyBytes;
    bool bodyTooLarge = false;
    std::array<char, CURL_ERROR_SIZE> errorText{};
};

PageFetcher::PageFetcher(FetchSettings settings)
    : m_settings(std::move(settings))
{
    globalInit();
    m_handle = std::make_unique<Handle>(m_settings.maxBodyBytes);
    CURL* easy = m_handle->easy;
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    setOption(easy, CURLOPT_ERRORBUFFER, m_handle->errorText.data());
    setOption(easy, CURLOPT_WRITEFUNCTION, &Handle::collectBody);
    setOption(easy, CURLOPT_WRITEDATA, m_handle.get());
    setOption(easy, CURLOPT_USERAGENT, m_settings.userAgent.isEmpty() ? nullptr : m_settings.userAgent.constData());
    setOption(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    setOption(easy, CURLOPT_COOKIEFILE, "");
    setOption(easy, CURLOPT_FOLLOWLOCATION, m_settings.followRedirects ? 1L : 0L);
    setOption(easy, CURLOPT_MAXREDIRS, static_cast<long>(m_settings.maxRedirects));
    setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_FAILONERROR, 1L);
    setOption(easy, CURLOPT_FORBID_REUSE, m_settings.closeAfterRequest ? 1L : 0L);
    setOption(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_settings.connectTimeoutMs));
    setOption(
        easy, CURLOPT_TIMEOUT_MS,
        static_cast<long>(m_settings.totalTimeoutMs.value_or(m_settings.connectTimeoutMs + m_settings.readTimeoutMs)));
    setOption(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setOption(easy, CURLOPT_LOW_SPEED_TIME, readTimeoutSeconds(m_settings.readTimeoutMs));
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
    allTransfersStopped = true;
}

void PageFetcher::resumeAll()
{
    allTransfersStopped = false;
}

void PageFetcher::watchStop(const std::atomic<bool>& stop)
{
    m_stop = &stop;
}

bool PageFetcher::stopRequested() const
{
    return allTransfersStopped || (m_stop && *m_stop);
}

void PageFetcher::setBodySeamForTests(BodySeam seam)
{
    bodySeam = seam;
}

QByteArray PageFetcher::fetch(const QString& url, const QByteArray& customHeaders)
{
    return loggingFailure("GET", url, [&] {
        setOption(m_handle->easy, CURLOPT_HTTPGET, 1L);
        return perform(url, customHeaders);
    });
}

QByteArray PageFetcher::fetchBody(const QString& url, const QByteArray& customHeaders)
{
    return loggingFailure("GET", url, [&] {
        setOption(m_handle->easy, CURLOPT_HTTPGET, 1L);
        return receiveBody(url, customHeaders);
    });
}

QByteArray PageFetcher::post(const QString& url, const QByteArray& formBody, const QByteArray& customHeaders)
{
    return loggingFailure("POST", url, [&] {
        // The size goes first: COPYPOSTFIELDS copies that many bytes.
        setOption(m_handle->easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(formBody.size()));
        setOption(m_handle->easy, CURLOPT_COPYPOSTFIELDS, formBody.constData());
        return perform(url, customHeaders + '\n' + formHeaders);
    });
}

QByteArray PageFetcher::perform(const QString& url, const QByteArray& customHeaders)
{
    return joinLinesCrLf(receiveBody(url, customHeaders));
}

QByteArray PageFetcher::receiveBody(const QString& url, const QByteArray& customHeaders)
{
    Handle& handle = *m_handle;
    handle.replaceHeaders(customHeaders, m_settings.acceptGzip);
    setOption(handle.easy, CURLOPT_URL, url.toUtf8().constData());
    handle.body.clear();
    handle.bodyTooLarge = false;
    handle.errorText[0] = '\0';

    const CURLcode result = handle.run([this] { return stopRequested(); });
    QByteArray body = std::exchange(handle.body, QByteArray());
    if (result != CURLE_OK)
        throw FetchError(handle.failureText(result));
    if (m_settings.acceptGzip && isGzip(handle.contentEncoding()))
        body = inflateGzip(body, m_settings.maxInflatedBytes);
    if (const BodySeam seam = bodySeam.load())
        seam(url);
    return body;
}

QByteArray forumCookieHeaders(const QString& url, const QString& cookieHost, const QString& cookie)
{
    if (cookieHost.isEmpty() || !url.contains(cookieHost))
        return {};
    return "cookie: " + cookie.toUtf8();
}
