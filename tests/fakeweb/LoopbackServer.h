#pragma once

#include "fakeweb/FakeWeb.h"

#include <QByteArray>
#include <QByteArrayView>
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

struct ssl_ctx_st;
struct ssl_st;

// One client's connection as the handler sees it: the answer's bytes go out through it.
class HttpConnection final {
public:
    // With a TLS session, the bytes go through it.
    explicit HttpConnection(int socket, ssl_st* tls = nullptr)
        : m_socket(socket)
        , m_tls(tls)
    {}

    // The next request on the connection: nothing when the client closed it, went quiet for longer than the wait,
    // or sent what is no HTTP request.
    std::optional<FakeRequest> readRequest(int idleMs);
    // Sends every byte; false once the client has gone or the server is stopping.
    bool send(QByteArrayView bytes);
    // Ends the connection with a TCP reset, as a server that fails mid-answer does.
    void reset();
    // Whether the last request asked for the connection to end after its answer.
    bool closeAfterAnswer() const { return m_closeAfterAnswer; }

private:
    // Reads until the buffer holds this many bytes; false when the client closed or went quiet.
    bool fill(qsizetype size, int waitMs);
    // Reads until the buffer holds a header block's end; its position after the blank line, or -1.
    qsizetype fillHead(int idleMs);
    // Some bytes into the chunk: their count, 0 when the client has gone, -1 when a TLS record held none.
    qsizetype receive(char* chunk, qsizetype size);

    int m_socket;
    ssl_st* m_tls;
    QByteArray m_buffer; // read past the request before
    bool m_closeAfterAnswer = false;
};

// A plain HTTP/1.1 server on 127.0.0.1, written for the fixture web so that every line of it runs under the
// sanitizers: a thread accepts, a thread per connection reads its requests one after another (keep-alive) and
// hands each to the handler, which writes the whole answer. Given a TLS context, it speaks https (OpenSSL).
class LoopbackServer final {
public:
    using Handler = std::function<void(const FakeRequest&, HttpConnection&)>;
    // A connection's socket as it was accepted, for a server that speaks something else than HTTP over it; stop()
    // shuts the socket down under the session.
    using Session = std::function<void(int socket)>;

    // Port 0 takes an ephemeral port. Throws std::runtime_error when the port cannot be had.
    LoopbackServer(quint16 port, Handler handler, std::shared_ptr<ssl_ctx_st> tls = {});
    // Listens on another loopback address (127.0.0.x, in host byte order).
    LoopbackServer(quint32 address, quint16 port, Handler handler);
    LoopbackServer(quint16 port, Session session);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    quint16 port() const { return m_port; }
    bool speaksTls() const { return m_tls != nullptr; }
    // The TLS handshakes clients began, whether they ended in a session or not.
    int tlsHandshakes() const { return m_tlsHandshakes; }
    // Ends every connection and waits for their threads; idempotent.
    void stop();

private:
    struct Connection {
        int socket = -1;
        std::thread thread;
        std::atomic<bool> done = false;
    };

    LoopbackServer(quint32 address, quint16 port, Handler handler, std::shared_ptr<ssl_ctx_st> tls, Session session);
    void acceptConnections();
    void serveHttp(Connection& connection);
    void serve(Connection& connection);
    // Caller holds m_mutex.
    void joinFinishedConnections();

    int m_listener = -1;
    quint16 m_port = 0;
    Handler m_handler;
    Session m_session;
    std::shared_ptr<ssl_ctx_st> m_tls;
    std::atomic<int> m_tlsHandshakes = 0;
    std::thread m_acceptor;
    std::atomic<bool> m_stopping = false;
    std::mutex m_mutex;
    std::list<std::unique_ptr<Connection>> m_connections;
};
