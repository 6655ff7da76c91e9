#include "fakeweb/LoopbackServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qsizetype headCapBytes = 1 << 20;
constexpr qsizetype bodyCapBytes = 64 << 20;
constexpr int readChunkBytes = 64 * 1024;
// A request under way may pause this long between its pieces.
constexpr int midRequestWaitMs = 5000;
// A new connection may wait this long for its first request, a kept one this long for each further one.
constexpr int firstRequestWaitMs = 5000;
constexpr int keptConnectionWaitMs = 1000;
// How often the acceptor looks whether the server stops.
constexpr int acceptPollMs = 100;

// The header fields of a request head's lines after the request line; nothing when a line has no colon.
std::optional<FakeHeaders> headerFields(const QList<QByteArray>& lines)
{
    FakeHeaders fields;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0)
            return std::nullopt;
        fields.append({lines[i].first(colon).trimmed(), lines[i].sliced(colon + 1).trimmed()});
    }
    return fields;
}

// The whole address, when a caller takes the server for its proxy; empty otherwise.
QByteArray absoluteForm(const QByteArray& target)
{
    return target.startsWith("http://") ? target : QByteArray();
}

struct RequestHead {
    FakeRequest request;           // without its body
    bool keepsAliveUnasked = true; // HTTP/1.1 keeps the connection unless told otherwise, HTTP/1.0 ends it
};

// A caller that takes the server for its proxy names the whole address; the server answers it as its own path, so
// that a test can tell callers apart by the proxy port each was given.
QByteArray originForm(const QByteArray& target)
{
    if (!target.startsWith("http://"))
        return target;
    const qsizetype path = target.indexOf('/', qsizetype(7));
    return path < 0 ? QByteArray("/") : target.sliced(path);
}

// A request head (without its blank line); nothing when it is malformed.
std::optional<RequestHead> parsedHead(QByteArrayView head)
{
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    QList<QByteArray> trimmed;
    for (const QByteArray& line : lines)
        trimmed.append(line.endsWith('\r') ? line.chopped(1) : line);
    const QList<QByteArray> requestLine = trimmed.first().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1."))
        return std::nullopt;
    std::optional<FakeHeaders> fields = headerFields(trimmed);
    if (!fields)
        return std::nullopt;
    RequestHead parsed;
    parsed.request.method = requestLine[0];
    parsed.request.target = originForm(requestLine[1]);
    parsed.request.absoluteTarget = absoluteForm(requestLine[1]);
    parsed.request.headers = std::move(*fields);
    parsed.keepsAliveUnasked = requestLine[2] != "HTTP/1.0";
    return parsed;
}

bool waitReadable(int socket, int waitMs)
{
    pollfd readable{socket, POLLIN, 0};
    return poll(&readable, 1, waitMs) == 1;
}

} // namespace

qsizetype HttpConnection::receive(char* chunk, qsizetype size)
{
    if (!m_tls) {
        const ssize_t got = recv(m_socket, chunk, static_cast<size_t>(size), 0);
        return got > 0 ? got : 0;
    }
    const int got = SSL_read(m_tls, chunk, static_cast<int>(size));
    if (got > 0)
        return got;
    return SSL_get_error(m_tls, got) == SSL_ERROR_WANT_READ ? -1 : 0;
}

bool HttpConnection::fill(qsizetype size, int waitMs)
{
    char chunk[readChunkBytes];
    while (m_buffer.size() < size) {
        const bool buffered = m_tls && SSL_pending(m_tls) > 0;
        if (!buffered && !waitReadable(m_socket, waitMs))
            return false;
        const qsizetype got = receive(chunk, sizeof chunk);
        if (got == 0)
            return false;
        if (got > 0)
            m_buffer.append(chunk, got);
    }
    return true;
}

qsizetype HttpConnection::fillHead(int idleMs)
{
    qsizetype searchFrom = 0;
    int waitMs = idleMs;
    while (m_buffer.size() <= headCapBytes) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n", searchFrom);
        if (end >= 0)
            return end + 4;
        searchFrom = std::max<qsizetype>(0, m_buffer.size() - 3);
        if (!fill(m_buffer.size() + 1, waitMs))
            return -1;
        waitMs = midRequestWaitMs;
    }
    return -1;
}

std::optional<FakeRequest> HttpConnection::readRequest(int idleMs)
{
    const qsizetype headEnd = fillHead(idleMs);
    if (headEnd < 0)
        return std::nullopt;
    std::optional<RequestHead> head = parsedHead(QByteArrayView(m_buffer).first(headEnd - 4));
    m_buffer.remove(0, headEnd);
    if (!head || head->request.hasHeader("Transfer-Encoding"))
        return std::nullopt; // the program never sends a chunked body
    FakeRequest& request = head->request;
    bool sized = true;
    const qsizetype length =
        request.hasHeader("Content-Length") ? request.header("Content-Length").toLongLong(&sized) : 0;
    if (!sized || length < 0 || length > bodyCapBytes)
        return std::nullopt;
    if (length > 0 && request.header("Expect").compare("100-continue", Qt::CaseInsensitive) == 0 &&
        !send("HTTP/1.1 100 Continue\r\n\r\n"))
        return std::nullopt;
    if (!fill(length, midRequestWaitMs))
        return std::nullopt;
    request.body = m_buffer.first(length);
    m_buffer.remove(0, length);
    const QByteArray connection = request.header("Connection").toLower();
    m_closeAfterAnswer = connection == "close" || (!head->keepsAliveUnasked && connection != "keep-alive");
    return std::move(request);
}

bool HttpConnection::send(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const qsizetype sent =
            m_tls ? SSL_write(m_tls, bytes.data(), static_cast<int>(std::min<qsizetype>(bytes.size(), 1 << 30)))
                  : ::send(m_socket, bytes.data(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes = bytes.sliced(sent);
    }
    return true;
}

// Disconnecting an established TCP socket sends the reset at once; the descriptor stays its owner's to close.
void HttpConnection::reset()
{
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    connect(m_socket, &unspecified, sizeof unspecified);
}

LoopbackServer::LoopbackServer(quint16 port, Handler handler, std::shared_ptr<ssl_ctx_st> tls)
    : LoopbackServer(INADDR_LOOPBACK, port, std::move(handler), std::move(tls), {})
{}

LoopbackServer::LoopbackServer(quint32 address, quint16 port, Handler handler)
    : LoopbackServer(address, port, std::move(handler), {}, {})
{}

LoopbackServer::LoopbackServer(quint16 port, Session session)
    : LoopbackServer(INADDR_LOOPBACK, port, {}, {}, std::move(session))
{}

LoopbackServer::LoopbackServer(quint32 host, quint16 port, Handler handler, std::shared_ptr<ssl_ctx_st> tls,
                               Session session)
    : m_listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    , m_handler(std::move(handler))
    , m_session(std::move(session))
    , m_tls(std::move(tls))
{
    // OpenSSL writes to the socket with write(): a client gone mid-answer must not end the test with SIGPIPE.
    if (m_tls)
        signal(SIGPIPE, SIG_IGN);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(host);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    const int reuse = 1;
    if (m_listener < 0 || setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
        bind(m_listener, generic, length) != 0 || listen(m_listener, SOMAXCONN) != 0 ||
        getsockname(m_listener, generic, &length) != 0) {
        if (m_listener >= 0)
            close(m_listener);
        throw std::runtime_error("FakeWeb: cannot listen on loopback address " + std::to_string(host & 0xff) +
                                 ", port " + std::to_string(port));
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptConnections(); });
}

LoopbackServer::~LoopbackServer()
{
    stop();
    close(m_listener);
}

void LoopbackServer::stop()
{
    m_stopping = true;
    if (m_acceptor.joinable())
        m_acceptor.join();
    const std::lock_guard lock(m_mutex);
    for (const auto& connection : m_connections)
        shutdown(connection->socket, SHUT_RDWR); // wakes its thread wherever it reads or writes
    for (const auto& connection : m_connections) {
        connection->thread.join();
        close(connection->socket);
    }
    m_connections.clear();
}

void LoopbackServer::acceptConnections()
{
    while (!m_stopping) {
        if (!waitReadable(m_listener, acceptPollMs))
            continue;
        const int socket = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        const std::lock_guard lock(m_mutex);
        joinFinishedConnections();
        auto& connection = m_connections.emplace_back(std::make_unique<Connection>());
        connection->socket = socket;
        connection->thread = std::thread([this, &entry = *connection] { serve(entry); });
    }
}

void LoopbackServer::serve(Connection& connection)
{
    if (m_session)
        m_session(connection.socket);
    else
        serveHttp(connection);
    // The socket stays open until the thread is joined, so that stop() never shuts down a reused descriptor.
    shutdown(connection.socket, SHUT_RDWR);
    connection.done = true;
}

void LoopbackServer::serveHttp(Connection& connection)
{
    const std::unique_ptr<SSL, decltype(&SSL_free)> tls(m_tls ? SSL_new(m_tls.get()) : nullptr, SSL_free);
    if (m_tls) {
        ++m_tlsHandshakes;
        // A client that refuses the certificate ends here; stop() ends a handshake that hangs.
        if (!tls || SSL_set_fd(tls.get(), connection.socket) != 1 || SSL_accept(tls.get()) != 1)
            return;
    }
    HttpConnection http(connection.socket, tls.get());
    int waitMs = firstRequestWaitMs;
    while (!m_stopping) {
        const std::optional<FakeRequest> request = http.readRequest(waitMs);
        if (!request)
            break;
        m_handler(*request, http);
        if (http.closeAfterAnswer())
            break;
        waitMs = keptConnectionWaitMs;
    }
}

void LoopbackServer::joinFinishedConnections()
{
    m_connections.remove_if([](const std::unique_ptr<Connection>& connection) {
        if (!connection->done)
            return false;
        connection->thread.join();
        close(connection->socket);
        return true;
    });
}
