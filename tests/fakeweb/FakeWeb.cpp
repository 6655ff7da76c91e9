#include "fakeweb/FakeWeb.h"

#define ZLIB_CONST
#include <QScopeGuard>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

namespace {

const std::string listenHost = "127.0.0.1";

FakeRequest received(const httplib::Request& request)
{
    FakeRequest fake;
    fake.method = QByteArray::fromStdString(request.method);
    fake.target = QByteArray::fromStdString(request.target);
    for (const auto& [name, value] : request.headers)
        fake.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
    fake.body = QByteArray::fromStdString(request.body);
    return fake;
}

quint16 portOf(const sockaddr_in& address)
{
    return ntohs(address.sin_port);
}

// The socket of this server's connection from the client port: httplib hands its handlers no socket.
int connectionSocket(quint16 serverPort, int clientPort)
{
    DIR* descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return -1;
    const auto closeDirectory = qScopeGuard([descriptors] { closedir(descriptors); });
    while (const dirent* entry = readdir(descriptors)) {
        char* end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        const int connection = static_cast<int>(descriptor);
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localLength = sizeof local;
        socklen_t peerLength = sizeof peer;
        if (getsockname(connection, reinterpret_cast<sockaddr*>(&local), &localLength) == 0 &&
            getpeername(connection, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0 &&
            local.sin_family == AF_INET && portOf(local) == serverPort && portOf(peer) == clientPort)
            return connection;
    }
    return -1;
}

// Disconnecting an established TCP socket sends a reset at once and leaves the descriptor to its owner, who
// closes it as usual.
void resetConnection(quint16 serverPort, int clientPort)
{
    const int connection = connectionSocket(serverPort, clientPort);
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    if (connection >= 0)
        connect(connection, &unspecified, sizeof unspecified);
}

} // namespace

QByteArray FakeRequest::path() const
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.first(query);
}

bool FakeRequest::hasHeader(QByteArrayView name) const
{
    return std::any_of(headers.cbegin(), headers.cend(),
                       [name](const auto& header) { return header.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray FakeRequest::header(QByteArrayView name) const
{
    for (const auto& [headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArray FakeRequest::formValue(QByteArrayView name) const
{
    for (const QByteArray& field : body.split('&')) {
        const qsizetype equals = field.indexOf('=');
        if (equals >= 0 && field.first(equals) == name)
            return QByteArray::fromPercentEncoding(field.sliced(equals + 1).replace('+', ' '));
    }
    return {};
}

FakeReply FakeReply::page(QByteArray body, QByteArray contentType)
{
    FakeReply reply;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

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

FakeReply FakeReply::redirect(QByteArray location, int status)
{
    FakeReply reply = FakeReply().withHeader("Location", std::move(location));
    reply.status = status;
    return reply;
}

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

FakeReply FakeReply::reset(QByteArray body, qsizetype afterBytes)
{
    FakeReply reply = page(std::move(body));
    reply.resetAfterBytes = afterBytes;
    return reply;
}

FakeReply FakeReply::withHeader(QByteArray name, QByteArray value) const
{
    FakeReply reply = *this;
    reply.headers.append({std::move(name), std::move(value)});
    return reply;
}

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
    : m_server(std::make_unique<httplib::Server>())
{
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        answer(request, response);
    };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    // Clients keep connections open; a short keep-alive lets stop() return soon.
    m_server->set_keep_alive_timeout(1);

    const int bound =
        port == 0 ? m_server->bind_to_any_port(listenHost) : (m_server->bind_to_port(listenHost, port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("FakeWeb: cannot listen on 127.0.0.1:" + std::to_string(port));
    m_port = static_cast<quint16>(bound);
    m_listener = std::thread([this] {
        m_server->listen_after_bind();
        m_listenerEnded = true;
    });
    // httplib's stop() does nothing before the loop runs, so stop() must not come earlier.
    while (!m_server->is_running() && !m_listenerEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeWeb::~FakeWeb()
{
    stop();
}

QString FakeWeb::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_port);
}

QString FakeWeb::url(QStringView path) const
{
    return baseUrl() + path;
}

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

void FakeWeb::clearRequests()
{
    const std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void FakeWeb::setRecording(bool on)
{
    const std::lock_guard lock(m_mutex);
    m_recording = on;
}

void FakeWeb::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    m_server->stop();
    if (m_listener.joinable())
        m_listener.join();
}

void FakeWeb::addRoute(Route entry)
{
    const std::lock_guard lock(m_mutex);
    m_routes.removeIf([&entry](const Route& known) {
        return known.method == entry.method && known.path == entry.path && known.isPrefix == entry.isPrefix;
    });
    m_routes.append(std::move(entry));
}

void FakeWeb::answer(const httplib::Request& request, httplib::Response& response)
{
    const FakeRequest fake = received(request);
    const Responder responder = recordAndFind(fake);
    write(responder ? responder(fake) : FakeReply::error(404), request.remote_port, response);
}

FakeWeb::Responder FakeWeb::recordAndFind(const FakeRequest& request)
{
    const std::lock_guard lock(m_mutex);
    if (m_recording)
        m_requests.append(request);
    const QByteArray path = request.path();
    const auto rank = [](const Route& known) { return std::pair(!known.isPrefix, known.path.size()); };
    const Route* best = nullptr;
    for (const Route& known : m_routes) {
        const bool matches =
            known.method == request.method && (known.isPrefix ? path.startsWith(known.path) : path == known.path);
        if (matches && (!best || rank(known) > rank(*best)))
            best = &known;
    }
    return best ? best->responder : Responder();
}

void FakeWeb::write(const FakeReply& reply, int clientPort, httplib::Response& response)
{
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        response.set_header(name.toStdString(), value.toStdString());
    if (reply.body.isEmpty()) {
        response.set_content(std::string(), reply.contentType.toStdString());
        return;
    }
    // httplib compresses only bodies it holds itself, so a sized provider sends the bytes exactly as given.
    const QByteArray body = reply.body;
    const int stallMs = reply.stallMs;
    const int trickleMs = reply.trickleMs;
    const auto resetAt = static_cast<size_t>(reply.resetAfterBytes);
    const bool resets = reply.resetAfterBytes >= 0;
    response.set_content_provider(static_cast<size_t>(body.size()), reply.contentType.toStdString(),
                                  [this, body, stallMs, trickleMs, resets, resetAt,
                                   clientPort](size_t offset, size_t length, httplib::DataSink& sink) {
                                      if (offset == 0 && stallMs > 0)
                                          waitUnlessStopping(stallMs);
                                      if (trickleMs > 0) {
                                          waitUnlessStopping(trickleMs);
                                          length = 1;
                                      }
                                      if (resets && offset + length > resetAt) {
                                          if (offset < resetAt)
                                              sink.write(body.constData() + offset, resetAt - offset);
                                          resetConnection(m_port, clientPort);
                                          return false;
                                      }
                                      return sink.write(body.constData() + offset, length);
                                  });
}

void FakeWeb::waitUnlessStopping(int ms)
{
    std::unique_lock lock(m_mutex);
    m_stopping.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopped; });
}
