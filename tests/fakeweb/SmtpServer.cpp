/*
 * Runs an SMTP conversation on each connection that a LoopbackServer accepts, handing every socket
 * to converse() on that connection's own thread. converse() reads CRLF lines through SmtpLines,
 * answers each command, and builds a ReceivedMail that is stored when DATA ends. Every command
 * line and finished mail is appended under m_mutex, so mails() and commands() can copy them from
 * the test thread while sessions run. TLS starts before the greeting for ImplicitTls, or after a
 * STARTTLS command for StartTls.
 */
#include "fakeweb/SmtpServer.h"

#include "fakeweb/LoopbackServer.h"
#include "fakeweb/TlsFixture.h"

#include <openssl/ssl.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Each wait for more bytes from the client lasts this long before the line read gives up.
constexpr int lineWaitMs = 5000;
// A line whose CR LF has not arrived once the buffer passes this size ends the conversation.
constexpr qsizetype lineCapBytes = 1 << 20;
constexpr qsizetype mailCapBytes = 16 << 20;

// The lines of one client, plain or, after STARTTLS or from the start, through TLS.
class SmtpLines final {
public:
    explicit SmtpLines(int socket)
        : m_socket(socket)
    {}

    bool startTls(SSL_CTX* context)
    {
        m_tls.reset(SSL_new(context));
        m_buffer.clear(); // what came before the handshake is not to be trusted after it
        return m_tls && SSL_set_fd(m_tls.get(), m_socket) == 1 && SSL_accept(m_tls.get()) == 1;
    }
    bool overTls() const { return m_tls != nullptr; }

    // The next line without its CR LF; nothing when the client went away or quiet.
    std::optional<QByteArray> read()
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end >= 0) {
                QByteArray line = m_buffer.first(end);
                m_buffer.remove(0, end + 2);
                return line;
            }
            // Every pass searches the whole buffer again, so a CR LF split across two reads is
            // still found.
            if (m_buffer.size() > lineCapBytes || !receive())
                return std::nullopt;
        }
    }

    bool send(QByteArrayView bytes)
    {
        const auto size = static_cast<int>(bytes.size());
        return m_tls ? SSL_write(m_tls.get(), bytes.data(), size) == size
                     : ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == bytes.size();
    }

private:
    bool receive()
    {
        char chunk[16 * 1024];
        // Bytes that TLS has already decrypted do not show on the socket, so polling then could
        // block although a line is waiting.
        if (!(m_tls && SSL_pending(m_tls.get()) > 0)) {
            pollfd readable{m_socket, POLLIN, 0};
            if (poll(&readable, 1, lineWaitMs) != 1)
                return false;
        }
        const qsizetype got =
            m_tls ? SSL_read(m_tls.get(), chunk, sizeof chunk) : recv(m_socket, chunk, sizeof chunk, 0);
        // SSL_ERROR_WANT_READ means the record carried no application data; read() then loops and
        // waits again. EOF and every other error end the conversation.
        if (got <= 0)
            return m_tls && SSL_get_error(m_tls.get(), static_cast<int>(got)) == SSL_ERROR_WANT_READ;
        m_buffer.append(chunk, got);
        return true;
    }

    int m_socket;
    std::unique_ptr<SSL, decltype(&SSL_free)> m_tls{nullptr, SSL_free};
    QByteArray m_buffer;
};

// The address between the angle brackets of "MAIL FROM:<a>" or "RCPT TO:<a>".
QByteArray bracketed(const QByteArray& line)
{
    // For "MAIL FROM:<a@b> SIZE=10" this gives "a@b"; without '<' the result is empty.
    const qsizetype open = line.indexOf('<');
    const qsizetype close = line.indexOf('>', open);
    return open < 0 || close < 0 ? QByteArray() : line.sliced(open + 1, close - open - 1);
}

bool startsWithCommand(const QByteArray& line, QByteArrayView command)
{
    // The match is a case-insensitive prefix, so "ehlo host" counts as EHLO.
    return line.size() >= command.size() &&
           QByteArrayView(line).first(command.size()).compare(command, Qt::CaseInsensitive) == 0;
}

} // namespace

SmtpServer::SmtpServer(Security security, const ServerIdentity& identity)
    : m_security(security)
    , m_tls(serverTlsContext(identity))
    , m_server(std::make_unique<LoopbackServer>(0, [this](int socket) { converse(socket); }))
{}

SmtpServer::~SmtpServer()
{
    // Joins every session thread while m_mutex, m_mails and m_commands still exist.
    m_server->stop();
}

QString SmtpServer::url() const
{
    return QString::fromLatin1(m_security == Security::ImplicitTls ? "smtps" : "smtp") +
           QStringLiteral("://127.0.0.1:") + QString::number(m_server->port());
}

QList<ReceivedMail> SmtpServer::mails() const
{
    const std::lock_guard lock(m_mutex);
    return {m_mails.cbegin(), m_mails.cend()};
}

QByteArrayList SmtpServer::commands() const
{
    const std::lock_guard lock(m_mutex);
    return {m_commands.cbegin(), m_commands.cend()};
}

void SmtpServer::converse(int socket)
{
    SmtpLines lines(socket);
    // Smtps handshakes before the greeting; a failed handshake drops the client silently.
    if (m_security == Security::ImplicitTls && !lines.startTls(m_tls.get()))
        return;
    const auto note = [this](const QByteArray& line) {
        const std::lock_guard lock(m_mutex);
        m_commands.append(line);
    };
    ReceivedMail mail;
    if (!lines.send("220 127.0.0.1 fixture ESMTP\r\n"))
        return;
    while (const std::optional<QByteArray> line = lines.read()) {
        note(*line);
        QByteArray answer = "250 OK\r\n";
        if (startsWithCommand(*line, "EHLO") || startsWithCommand(*line, "HELO")) {
            // STARTTLS is advertised only while the line is still plain, so the EHLO a client
            // repeats after the handshake no longer offers it.
            const bool offersTls = m_security == Security::StartTls && !lines.overTls();
            answer = QByteArray("250-127.0.0.1\r\n") + (offersTls ? "250-STARTTLS\r\n" : "") +
                     "250-AUTH PLAIN\r\n250 8BITMIME\r\n";
        } else if (startsWithCommand(*line, "STARTTLS") && m_security == Security::StartTls && !lines.overTls()) {
            if (!lines.send("220 Go ahead\r\n") || !lines.startTls(m_tls.get()))
                return;
            // The 220 reply has already gone out, so the shared answer is skipped.
            continue;
        } else if (startsWithCommand(*line, "AUTH PLAIN")) {
            // "AUTH PLAIN" is 10 characters; the rest is the initial response, or empty when the
            // client waits for the 334 prompt.
            QByteArray response = line->sliced(10).trimmed();
            if (response.isEmpty()) {
                const std::optional<QByteArray> next = lines.send("334 \r\n") ? lines.read() : std::nullopt;
                if (!next)
                    return;
                note("AUTH-DATA");
                response = *next;
            }
            // PLAIN is authzid NUL user NUL password: "\0u\0p" gives "u" and "p". value() yields
            // empty for missing fields, and any credentials are accepted.
            const QByteArrayList fields = QByteArray::fromBase64(response).split('\0');
            mail.user = fields.value(1);
            mail.password = fields.value(2);
            answer = "235 Authenticated\r\n";
        } else if (startsWithCommand(*line, "MAIL FROM:")) {
            mail.from = bracketed(*line);
        } else if (startsWithCommand(*line, "RCPT TO:")) {
            mail.recipients.append(bracketed(*line));
        } else if (startsWithCommand(*line, "DATA")) {
            if (!lines.send("354 End with a single dot\r\n"))
                return;
            for (;;) {
                const std::optional<QByteArray> dataLine = lines.read();
                if (!dataLine)
                    return;
                if (*dataLine == ".")
                    break;
                // Lines past the cap are still read up to the dot but dropped. A leading dot is
                // unstuffed, so "..x" becomes ".x".
                if (mail.data.size() < mailCapBytes)
                    mail.data += (dataLine->startsWith('.') ? dataLine->sliced(1) : *dataLine) + "\r\n";
            }
            mail.overTls = lines.overTls();
            {
                const std::lock_guard lock(m_mutex);
                m_mails.append(mail);
            }
            mail.from.clear(); // the next mail of the conversation keeps the login only
            mail.recipients.clear();
            mail.data.clear();
            answer = "250 Queued\r\n";
        } else if (startsWithCommand(*line, "QUIT")) {
            // The send result is ignored because the conversation ends either way.
            lines.send("221 Bye\r\n");
            return;
        } else if (!startsWithCommand(*line, "RSET") && !startsWithCommand(*line, "NOOP")) {
            answer = "502 Not implemented\r\n";
        }
        if (!lines.send(answer))
            return;
    }
}
