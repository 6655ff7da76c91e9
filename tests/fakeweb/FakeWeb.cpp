/*
 * Serves scripted HTTP replies through a loopback server: routes map a method and an exact path or
 * path prefix to a responder, and each request is timed, optionally recorded, matched to its best
 * route and answered. A reply is written as a head, then a body that may stall, trickle one byte
 * at a time, or stop early with a connection reset. One mutex guards the routes, recorded
 * requests, gap timing and stop flag; stop() wakes any wait so slow replies end at once.
 * SilentPort accepts connections and never answers them.
 */
#include "fakeweb/FakeWeb.h"

#include "fakeweb/LoopbackServer.h"
#include "fakeweb/TlsFixture.h"

#define ZLIB_CONST
#include <QScopeGuard>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Codes not listed get a generic phrase: below 400 "Status", otherwise "Error", so 500 becomes
// "500 Error".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 404:
        return "Not Found";
    default:
        return status < 400 ? "Status" : "Error";
    }
}

// Content-Length is the full body size even for a reset reply, which then sends fewer bytes than
// it declared; extra headers follow in the order they were added.
QByteArray answerHead(const FakeReply& reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n" +
                      "Content-Type: " + reply.contentType +
                      "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

// "name=value" pairs joined by "&", each value percent-decoded ("+" a blank); a field without "=" is left out.
FakeFields urlEncodedFields(const QByteArray& text)
{
    FakeFields fields;
    for (const QByteArray& field : text.split('&')) {
        const qsizetype equals = field.indexOf('=');
        if (equals >= 0)
            fields.append(
                {field.first(equals), QByteArray::fromPercentEncoding(field.sliced(equals + 1).replace('+', ' '))});
    }
    return fields;
}

} // namespace

QByteArray FakeRequest::path() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.first(query);
}

// Names compare case-insensitively.
bool FakeRequest::hasHeader(QByteArrayView name) const
{
    return std::any_of(headers.cbegin(), headers.cend(),
                       [name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

// Returns the first match; an empty result cannot tell a missing header from an empty one, and
// hasHeader can.
QByteArray FakeRequest::header(QByteArrayView name) const
{
    for (const auto& [headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Re-parses the body on each call and returns the first field whose name matches exactly, or an
// empty value.
QByteArray FakeRequest::formValue(QByteArrayView name) const
{
    for (const auto& [fieldName, value] : urlEncodedFields(body)) {
        if (fieldName == name)
            return value;
    }
    return {};
}

FakeFields FakeRequest::queryFields() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? FakeFields() : urlEncodedFields(target.sliced(query + 1));
}

FakeReply FakeReply::page(QByteArray body, QByteArray contentType)
{
    FakeReply reply;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

// The body is sent as given; only the Content-Encoding header is added.
FakeReply FakeReply::encoded(QByteArray contentEncoding, QByteArray body)
{
    return page(std::move(body)).withHeader("Content-Encoding", std::move(contentEncoding));
}

FakeReply FakeReply::gzipped(QByteArrayView plain, QByteArray contentEncoding)
{
    return encoded(std::move(contentEncoding), gzipBytes(plain));
}

FakeReply FakeReply::error(int status)
{
    FakeReply reply = page("error " + QByteArray::number(status), "text/plain");
    reply.status = status;
    return reply;
}

// The body is empty; the Location header carries the target.
FakeReply FakeReply::redirect(QByteArray location, int status)
{
    FakeReply reply = FakeReply().withHeader("Location", std::move(location));
    reply.status = status;
    return reply;
}

// The head goes out at once and the body only after stallMs, or sooner if the web stops.
FakeReply FakeReply::stalled(int stallMs)
{
    FakeReply reply = page("too late");
    reply.stallMs = stallMs;
    return reply;
}

FakeReply FakeReply::trickling(QByteArray body, int trickleMs)
{
    FakeReply reply = page(std::move(body));
    reply.trickleMs = trickleMs;
    return reply;
}

// A reply resets once afterBytes >= 0; write sends at most that many body bytes before the reset.
FakeReply FakeReply::reset(QByteArray body, qsizetype afterBytes)
{
    FakeReply reply = page(std::move(body));
    reply.resetAfterBytes = afterBytes;
    return reply;
}

// Returns a changed copy, leaving the original reply as it was.
FakeReply FakeReply::withHeader(QByteArray name, QByteArray value) const
{
    FakeReply reply = *this;
    reply.headers.append({std::move(name), std::move(value)});
    return reply;
}

// Window bits 16 + MAX_WBITS select the gzip wrapper; deflateBound sizes the buffer so a single
// Z_FINISH call is enough, and the scope guard frees the stream on both return and throw.
QByteArray gzipBytes(QByteArrayView plain)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzipBytes: cannot start deflate");
    const auto end = qScopeGuard([&stream] { deflateEnd(&stream); });
    QByteArray packed(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(plain.size()))),
                      Qt::Uninitialized);
    stream.next_in = reinterpret_cast<const Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("gzipBytes: deflate did not finish");
    packed.resize(static_cast<qsizetype>(stream.total_out));
    return packed;
}

SilentPort::SilentPort()
    : m_listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (m_listener < 0 || bind(m_listener, generic, length) != 0 || listen(m_listener, 8) != 0 ||
        getsockname(m_listener, generic, &length) != 0) {
        if (m_listener >= 0)
            close(m_listener);
        throw std::runtime_error("SilentPort: cannot listen on 127.0.0.1");
    }
    m_port = ntohs(address.sin_port);
}

SilentPort::~SilentPort()
{
    for (const int caller : std::as_const(m_callers))
        close(caller);
    close(m_listener);
}

// Waits up to timeoutMs for a connection; accepted sockets are kept open, never read or written,
// until the destructor, so callers hang without a reply.
bool SilentPort::waitForCaller(int timeoutMs)
{
    pollfd listening{m_listener, POLLIN, 0};
    if (poll(&listening, 1, timeoutMs) != 1)
        return false;
    const int caller = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (caller < 0)
        return false;
    m_callers.append(caller);
    return true;
}

FakeWeb::FakeWeb(quint16 port)
    : m_server(std::make_unique<LoopbackServer>(
          port, [this](const FakeRequest& request, HttpConnection& connection) { answer(request, connection); }))
{}

FakeWeb::FakeWeb(std::unique_ptr<LoopbackServer> server)
    : m_server(std::move(server))
{}

// The web is built with no server first so the server's lambda can capture its final heap address;
// the server then listens on 127.0.0.lastByte with a port the system chooses.
std::unique_ptr<FakeWeb> FakeWeb::onLoopbackAddress(int lastByte)
{
    std::unique_ptr<FakeWeb> web(new FakeWeb(std::unique_ptr<LoopbackServer>()));
    FakeWeb* self = web.get();
    web->m_server = std::make_unique<LoopbackServer>(
        (quint32(127) << 24) | quint32(lastByte), 0,
        [self](const FakeRequest& request, HttpConnection& connection) { self->answer(request, connection); });
    web->m_host = QStringLiteral("127.0.0.%1").arg(lastByte);
    return web;
}

// The smallest gap between two arrivals since the last clear; empty until there have been two
// requests.
std::optional<std::chrono::nanoseconds> FakeWeb::leastGap() const
{
    const std::lock_guard lock(m_mutex);
    return m_leastGap;
}

FakeWeb::FakeWeb(const ServerIdentity& identity, quint16 port)
    : m_server(std::make_unique<LoopbackServer>(
          port, [this](const FakeRequest& request, HttpConnection& connection) { answer(request, connection); },
          serverTlsContext(identity)))
{}

FakeWeb::~FakeWeb()
{
    stop();
}

quint16 FakeWeb::port() const
{
    return m_server->port();
}

QString FakeWeb::baseUrl() const
{
    return (m_server->speaksTls() ? QStringLiteral("https") : QStringLiteral("http")) + QStringLiteral("://") + m_host +
           u':' + QString::number(port());
}

int FakeWeb::tlsHandshakes() const
{
    return m_server->tlsHandshakes();
}

QString FakeWeb::url(QStringView path) const
{
    return baseUrl() + path;
}

// Each request gets its own copy of the fixed reply.
void FakeWeb::serve(const QByteArray& path, FakeReply reply)
{
    serve(path, [reply = std::move(reply)](const FakeRequest&) { return reply; });
}

void FakeWeb::serve(const QByteArray& path, Responder responder)
{
    addRoute({"GET", path, false, std::move(responder)});
}

void FakeWeb::servePrefix(const QByteArray& prefix, Responder responder)
{
    addRoute({"GET", prefix, true, std::move(responder)});
}

void FakeWeb::serveForm(const QByteArray& path, FakeReply reply)
{
    addRoute({"POST", path, false, [reply = std::move(reply)](const FakeRequest&) { return reply; }});
}

// The list handed out is a copy of its own, not one sharing the recorder's buffer: a shared buffer would be
// released by one thread and grown by the other with no ordering the race checker can see.
QList<FakeRequest> FakeWeb::requests() const
{
    const std::lock_guard lock(m_mutex);
    return {m_requests.cbegin(), m_requests.cend()};
}

QList<FakeRequest> FakeWeb::requestsTo(QByteArrayView path) const
{
    const std::lock_guard lock(m_mutex);
    QList<FakeRequest> matching;
    for (const FakeRequest& request : m_requests) {
        if (request.path() == path)
            matching.append(request);
    }
    return matching;
}

// The last arrival time is kept, so the first gap after a clear is still measured from the request
// before it.
void FakeWeb::clearRequests()
{
    const std::lock_guard lock(m_mutex);
    m_requests.clear();
    m_leastGap.reset();
}

void FakeWeb::setRecording(bool on)
{
    const std::lock_guard lock(m_mutex);
    m_recording = on;
}

// The flag is set under the lock before notifying, so a wait that starts afterwards sees it and
// returns at once.
void FakeWeb::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    m_server->stop();
}

// A route with the same method, path and kind replaces the earlier one, so the latest registration
// wins.
void FakeWeb::addRoute(Route entry)
{
    const std::lock_guard lock(m_mutex);
    m_routes.removeIf([&entry](const Route& known) {
        return known.method == entry.method && known.path == entry.path && known.isPrefix == entry.isPrefix;
    });
    m_routes.append(std::move(entry));
}

// The responder runs outside the lock, so it can be slow or call back into this web.
void FakeWeb::answer(const FakeRequest& request, HttpConnection& connection)
{
    const Responder responder = recordAndFind(request);
    write(responder ? responder(request) : FakeReply::error(404), connection);
}

// Every request's arrival counts toward the gap, even one that matches no route.
FakeWeb::Responder FakeWeb::recordAndFind(const FakeRequest& request)
{
    const std::lock_guard lock(m_mutex);
    const auto arrival = std::chrono::steady_clock::now();
    if (m_lastArrival) {
        const auto gap = std::chrono::duration_cast<std::chrono::nanoseconds>(arrival - *m_lastArrival);
        m_leastGap = m_leastGap ? std::min(*m_leastGap, gap) : gap;
    }
    m_lastArrival = arrival;
    if (m_recording)
        m_requests.append(request);
    const QByteArray path = request.path();
    // Exact routes outrank prefixes, and longer prefixes outrank shorter ones; a tie keeps the
    // earlier route because the comparison is strict.
    const auto rank = [](const Route& known) { return std::pair(!known.isPrefix, known.path.size()); };
    const Route* best = nullptr;
    for (const Route& known : m_routes) {
        const bool matches =
            known.method == request.method && (known.isPrefix ? path.startsWith(known.path) : path == known.path);
        if (matches && (!best || rank(known) > rank(*best)))
            best = &known;
    }
    // A copy is returned so it can run after the lock is released.
    return best ? best->responder : Responder();
}

// Nothing more is sent if the head fails; a body of 100 bytes with resetAfterBytes 10 sends 10
// bytes and then resets.
void FakeWeb::write(const FakeReply& reply, HttpConnection& connection)
{
    if (!connection.send(answerHead(reply)))
        return;
    if (reply.stallMs > 0)
        waitUnlessStopping(reply.stallMs);
    const bool resets = reply.resetAfterBytes >= 0;
    const QByteArrayView body =
        resets ? QByteArrayView(reply.body).first(std::min(reply.resetAfterBytes, reply.body.size())) : reply.body;
    sendBody(body, reply.trickleMs, connection);
    if (resets)
        connection.reset();
}

// In trickle mode each byte is its own send followed by a wait, including after the last byte; a
// failed send ends it early.
void FakeWeb::sendBody(QByteArrayView body, int trickleMs, HttpConnection& connection)
{
    if (trickleMs <= 0) {
        connection.send(body);
        return;
    }
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (!connection.send(body.sliced(i, 1)))
            return;
        waitUnlessStopping(trickleMs);
    }
}

// The predicate covers a stop that happened before the wait and spurious wakeups, so the wait ends
// either after ms or as soon as stop() runs.
void FakeWeb::waitUnlessStopping(int ms)
{
    std::unique_lock lock(m_mutex);
    m_stopping.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopped; });
}
