#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class HttpConnection;
class LoopbackServer;

// A server's certificate and private key, as PEM.
struct ServerIdentity {
    QByteArray certificatePem;
    QByteArray privateKeyPem;
};

using FakeHeaders = QList<std::pair<QByteArray, QByteArray>>;
using FakeFields = QList<std::pair<QByteArray, QByteArray>>; // name, value

// One request as the fixture server received it.
struct FakeRequest {
    QByteArray method;
    QByteArray target;         // path with query
    QByteArray absoluteTarget; // the whole address when the caller took the server for its proxy, else empty
    FakeHeaders headers;
    QByteArray body;

    QByteArray path() const;
    // Header names compare without regard to case.
    bool hasHeader(QByteArrayView name) const;
    QByteArray header(QByteArrayView name) const;
    // A field of an url-encoded form body, percent-decoded to its raw bytes; empty when missing.
    QByteArray formValue(QByteArrayView name) const;
    // The fields of the query, in order, their values percent-decoded to raw bytes.
    FakeFields queryFields() const;
};

// One answer of the fixture server. The body goes out byte for byte: the server never compresses it.
struct FakeReply {
    int status = 200;
    QByteArray contentType = "text/html";
    FakeHeaders headers;
    QByteArray body;
    int stallMs = 0;                // the headers go out, then nothing for this long; needs a non-empty body
    int trickleMs = 0;              // the body goes out a byte at a time, each this long after the one before
    qsizetype resetAfterBytes = -1; // from 0: this many bytes of the body go out, then the connection is reset

    static FakeReply page(QByteArray body, QByteArray contentType = "text/html");
    // The body as given, labelled with this Content-Encoding.
    static FakeReply encoded(QByteArray contentEncoding, QByteArray body);
    // The plain bytes gzipped, labelled with this spelling of gzip.
    static FakeReply gzipped(QByteArrayView plain, QByteArray contentEncoding = "gzip");
    static FakeReply error(int status);
    static FakeReply redirect(QByteArray location, int status = 302);
    static FakeReply stalled(int stallMs);
    static FakeReply trickling(QByteArray body, int trickleMs);
    // The headers and the first bytes of the body, then a TCP reset.
    static FakeReply reset(QByteArray body, qsizetype afterBytes);
    FakeReply withHeader(QByteArray name, QByteArray value) const;
};
Q_DECLARE_METATYPE(FakeReply)

// The bytes as a gzip stream (RFC 1952).
QByteArray gzipBytes(QByteArrayView plain);

// A port on 127.0.0.1 that lets clients connect and never says a word, so a TLS client stays in its handshake.
class SilentPort final {
public:
    // Throws std::runtime_error when no port can be had.
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    quint16 port() const { return m_port; }
    // Waits up to the time given for a client to connect; the connection is held open and never read.
    bool waitForCaller(int timeoutMs);

private:
    int m_listener = -1;
    QList<int> m_callers;
    quint16 m_port = 0;
};

// An HTTP server on 127.0.0.1 that answers from its own threads while the test goes on. Routes can be
// replaced at any time; an unknown path gets 404. Every request is recorded before it is answered.
class FakeWeb final {
public:
    using Responder = std::function<FakeReply(const FakeRequest&)>;

    // Port 0 takes an ephemeral port. Throws std::runtime_error when the port cannot be had.
    explicit FakeWeb(quint16 port = 0);
    // Plain http on the loopback address 127.0.0.<lastByte> (1 to 254): a site of a host of its own.
    static std::unique_ptr<FakeWeb> onLoopbackAddress(int lastByte);
    // Serves https with this certificate (HttpsFakeWeb makes one and its CA file in one go).
    explicit FakeWeb(const ServerIdentity& identity, quint16 port = 0);
    ~FakeWeb();
    FakeWeb(const FakeWeb&) = delete;
    FakeWeb& operator=(const FakeWeb&) = delete;

    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:<port>", or "https://..." when it serves https
    QString url(QStringView path) const;
    // The TLS handshakes clients began (https only), whether they ended in a session or not.
    int tlsHandshakes() const;

    // GET of this exact path (the query does not count).
    void serve(const QByteArray& path, FakeReply reply);
    void serve(const QByteArray& path, Responder responder);
    // GET of every path that begins with the prefix; the longest matching prefix wins, an exact path first.
    void servePrefix(const QByteArray& prefix, Responder responder);
    // POST of this exact path; the form body is in requests().
    void serveForm(const QByteArray& path, FakeReply reply);

    QList<FakeRequest> requests() const;
    QList<FakeRequest> requestsTo(QByteArrayView path) const;
    void clearRequests();
    // A long-running server may stop keeping what it receives.
    void setRecording(bool on);
    // The least time between two requests as they arrived, since the start or clearRequests() (the gap from the
    // request before counts), whether recording or not; nothing before a second request.
    std::optional<std::chrono::nanoseconds> leastGap() const;

    // Idempotent; stalled answers wake up and end.
    void stop();

private:
    struct Route {
        QByteArray method;
        QByteArray path;
        bool isPrefix = false;
        Responder responder;
    };

    void addRoute(Route entry);
    void answer(const FakeRequest& request, HttpConnection& connection);
    Responder recordAndFind(const FakeRequest& request);
    void write(const FakeReply& reply, HttpConnection& connection);
    void sendBody(QByteArrayView body, int trickleMs, HttpConnection& connection);
    void waitUnlessStopping(int ms);

    explicit FakeWeb(std::unique_ptr<LoopbackServer> server);

    std::unique_ptr<LoopbackServer> m_server;
    QString m_host = QStringLiteral("127.0.0.1");
    std::optional<std::chrono::steady_clock::time_point> m_lastArrival;
    std::optional<std::chrono::nanoseconds> m_leastGap;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    bool m_recording = true;
    QList<Route> m_routes;
    QList<FakeRequest> m_requests;
};
