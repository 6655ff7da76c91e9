/*
 * Builds whole MIME mails, either from hits or from a text with one attached file, and sends them
 * through libcurl's SMTP client on the calling thread. mail() and mailWithFile() both start with
 * header(), which adds the date, the addresses, an encoded subject and a fresh Message-ID, and
 * both use textPart() for the body. transmit() then streams the finished bytes through
 * Upload::read while CurlTransfer::run drives the transfer and polls the stop flag. Addresses are
 * flattened to one line when the channel is built, and a failure comes back as a PushAttempt
 * reason, not as an exception.
 */
#include "alerts/push/MailChannel.h"

#include "base/log/LogCategories.h"
#include "base/net/CurlOption.h"
#include "base/net/CurlTransfer.h"
#include "base/platform/Clock.h"
#include "base/text/Text.h"

#include <QFile>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One mail a minute, with every hit of that minute up to this many.
constexpr qsizetype hitsPerMail = 200;
// A whole SMTP conversation, the mail sent included, ends within this.
constexpr int mailTimeoutMs = 60000;
// An encoded word of the subject stays within 75 characters: 45 bytes make 60 of Base64.
constexpr qsizetype subjectChunkBytes = 45;
// The longest line a Base64 body may have under MIME.
constexpr qsizetype base64LineChars = 76;

// An address as it goes into a header line or an SMTP command: a line break would start another.
QString oneLine(const QString& text)
{
    QString line = text;
    // The line breaks go before trimmed(), so a break at either end leaves no blank behind.
    line.remove(u'\r').remove(u'\n');
    return line.trimmed();
}

// The subject as RFC 2047 encoded words, each cut at a character's end, folded onto lines of their own.
QByteArray encodedSubject(const QString& subject)
{
    QByteArrayList words;
    QStringView rest = subject;
    while (!rest.isEmpty()) {
        // At 45 bytes, each word is 10 characters of prefix, 60 of Base64 and 2 of suffix: 72,
        // within the 75 allowed.
        QString chunk = Text::cutUtf8Bytes(rest, subjectChunkBytes);
        if (chunk.isEmpty())
            chunk = rest.first(1).toString(); // never reached for valid text; keeps the loop finite
        words.append("=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=");
        // The slice is by UTF-16 units, the same units the chunk was measured in, so no character
        // is split between two words.
        rest = rest.sliced(chunk.size());
    }
    // Each further word goes on a continuation line that starts with a space, so a long subject
    // stays one header field.
    return words.join("\r\n ");
}

QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    // For example, 100 bytes give 136 Base64 characters, which become one line of 76 and one of
    // 60, each ending in CR LF.
    for (qsizetype at = 0; at < encoded.size(); at += base64LineChars)
        lines += encoded.mid(at, base64LineChars) + "\r\n";
    return lines;
}

// A text part: its content fields, an empty line and the text in Base64 with CR LF line ends.
QByteArray textPart(const QString& plain)
{
    QString text = plain;
    // CR LF is folded to LF first, so the last step does not double it. For example, "a\r\nb\rc"
    // becomes "a\r\nb\r\nc".
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u"\n"_s, u"\r\n"_s);
    return "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           base64Lines(text.toUtf8());
}

// The domain a Message-ID names: the sender's.
QString senderDomain(const QString& from)
{
    const qsizetype at = from.lastIndexOf(u'@');
    return at < 0 || at + 1 == from.size() ? u"localhost"_s : from.sliced(at + 1);
}

// The read side of libcurl's upload: it hands out the mail from the offset reached so far.
struct Upload {
    QByteArray bytes;
    qsizetype sent = 0;

    static size_t read(char* buffer, size_t size, size_t count, void* userData)
    {
        auto* upload = static_cast<Upload*>(userData);
        // Gives at most what libcurl's buffer takes and what remains. At the end the chunk is 0,
        // which tells libcurl the upload is over.
        const qsizetype chunk = std::min(static_cast<qsizetype>(size * count), upload->bytes.size() - upload->sent);
        std::copy_n(upload->bytes.constData() + upload->sent, chunk, buffer);
        upload->sent += chunk;
        return static_cast<size_t>(chunk);
    }
};

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using Multi = std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)>;
using Recipients = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

} // namespace

MailChannel::MailChannel(const PushSettings& settings, const FetchSettings& transport)
    : m_server(settings.mailServer)
    , m_user(settings.mailUser)
    , m_password(settings.mailPassword)
    , m_from(oneLine(settings.mailFrom))
    , m_caFile(transport.caFile)
    , m_connectTimeoutMs(transport.connectTimeoutMs)
    , m_readTimeoutMs(transport.readTimeoutMs)
{
    // Blank entries are dropped, so m_to holds only addresses that have content after flattening.
    for (const QString& address : settings.mailTo) {
        if (!oneLine(address).isEmpty())
            m_to.append(oneLine(address));
    }
}

QString MailChannel::name() const
{
    return u"mail"_s;
}

QString MailChannel::host() const
{
    // Only the host goes into log lines, never the user or the password.
    return QUrl(m_server).host();
}

int MailChannel::messagesPerMinute() const
{
    return 1;
}

qsizetype MailChannel::fitting(const QList<PushHit>& hits) const
{
    // There is no size check: up to 200 hits go into one mail, and the rest wait for the next
    // minute.
    return std::min(hits.size(), hitsPerMail);
}

QByteArray MailChannel::header(const QString& subject) const
{
    // A fresh UUID makes each mail's Message-ID unique.
    const QByteArray messageId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
    return "Date: " + Clock::now().toString(Qt::RFC2822Date).toLatin1() + "\r\nFrom: " + m_from.toUtf8() +
           "\r\nTo: " + m_to.join(u", "_s).toUtf8() + "\r\nSubject: " + encodedSubject(subject) + "\r\nMessage-ID: <" +
           messageId + '@' + senderDomain(m_from).toUtf8() + ">\r\nMIME-Version: 1.0\r\n";
}

QByteArray MailChannel::mail(const QList<PushHit>& hits) const
{
    QStringList texts;
    for (const PushHit& hit : hits)
        texts.append(hit.text);
    // The subject gives the number of hits, and the hits' texts are separated by empty lines.
    return header(u"监控提醒：%1 条新信息"_s.arg(hits.size())) + textPart(texts.join(u"\n\n"_s));
}

QByteArray MailChannel::mailWithFile(const QString& subject, const QString& text, const QString& fileName,
                                     const QByteArray& content) const
{
    // A new UUID in the boundary keeps it from appearing in the Base64 parts.
    const QByteArray boundary = "=_vestrel_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    const QByteArray name = oneLine(fileName).toUtf8();
    // RFC 2231 for the clients that read it, an encoded word for the others.
    const QByteArray disposition = "attachment; filename*=UTF-8''" + name.toPercentEncoding() + "; filename=\"" +
                                   encodedSubject(QString::fromUtf8(name)).replace("\r\n ", "") + '"';
    return header(subject) + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n--" + boundary +
           "\r\n" + textPart(text) + "--" + boundary + "\r\nContent-Type: application/octet-stream\r\n" +
           "Content-Disposition: " + disposition + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
           base64Lines(content) + "--" + boundary + "--\r\n";
}

PushAttempt MailChannel::send(const QList<PushHit>& hits, const std::atomic<bool>& stop)
{
    return transmit(mail(hits), stop);
}

PushAttempt MailChannel::sendFile(const QString& subject, const QString& text, const QString& fileName,
                                  const QByteArray& content, const std::atomic<bool>& stop)
{
    return transmit(mailWithFile(subject, text, fileName, content), stop);
}

PushAttempt MailChannel::transmit(const QByteArray& wholeMail, const std::atomic<bool>& stop)
{
    // Called before any easy handle is made.
    PageFetcher::globalInit();
    // The upload keeps its own copy of the mail and an offset that starts at 0.
    Upload upload{wholeMail};
    // The buffer is zeroed, so an empty first byte means libcurl wrote no message.
    std::array<char, CURL_ERROR_SIZE> errorText{};
    QString reason;
    try {
        const Easy easy(curl_easy_init(), curl_easy_cleanup);
        const Multi multi(curl_multi_init(), curl_multi_cleanup);
        if (!easy || !multi)
            throw FetchError("cannot create a mail client");
        Recipients recipients(nullptr, curl_slist_free_all);
        for (const QString& address : m_to) {
            // curl_slist_append returns the head of the list. Only the first call creates the
            // head, and the owner takes it then; later calls add to that same head.
            curl_slist* appended =
                curl_slist_append(recipients.get(), QByteArray('<' + address.toUtf8() + '>').constData());
            if (!appended)
                throw FetchError("out of memory for the recipients");
            if (!recipients)
                recipients.reset(appended);
        }
        CURL* handle = easy.get();
        // Without this, libcurl may use signals for timeouts, which are unusable off the main
        // thread.
        setCurlOption(handle, CURLOPT_NOSIGNAL, 1L);
        setCurlOption(handle, CURLOPT_ERRORBUFFER, errorText.data());
        setCurlOption(handle, CURLOPT_URL, m_server.toUtf8().constData());
        setCurlOption(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        // smtp:// goes on only after STARTTLS; smtps:// speaks TLS from the first byte.
        setCurlOption(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        setCurlOption(handle, CURLOPT_SSL_VERIFYPEER, 1L);
        setCurlOption(handle, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_caFile.isEmpty()) {
            setCurlOption(handle, CURLOPT_CAINFO, QFile::encodeName(m_caFile).constData());
            // With the path cleared, the configured file alone supplies the CAs.
            setCurlOption(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
        }
        // An empty string turns off every proxy, including one set in the environment.
        setCurlOption(handle, CURLOPT_PROXY, ""); // the pages' proxy, and the environment's, are for HTTP
        // Without a user, the server is asked for no login.
        if (!m_user.isEmpty()) {
            setCurlOption(handle, CURLOPT_USERNAME, m_user.toUtf8().constData());
            setCurlOption(handle, CURLOPT_PASSWORD, m_password.toUtf8().constData());
        }
        setCurlOption(handle, CURLOPT_MAIL_FROM, QByteArray('<' + m_from.toUtf8() + '>').constData());
        setCurlOption(handle, CURLOPT_MAIL_RCPT, recipients.get());
        setCurlOption(handle, CURLOPT_UPLOAD, 1L);
        setCurlOption(handle, CURLOPT_READFUNCTION, &Upload::read);
        setCurlOption(handle, CURLOPT_READDATA, &upload);
        // Giving the size ahead lets libcurl know where the mail ends before the reads finish.
        setCurlOption(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload.bytes.size()));
        setCurlOption(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeoutMs));
        setCurlOption(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(mailTimeoutMs));
        setCurlOption(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // The read timeout becomes a stall limit in whole seconds, rounded up: 1500 ms gives 2 s,
        // and 0 gives 1 s because of the max.
        setCurlOption(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max(1, (m_readTimeoutMs + 999) / 1000)));
        // The stop flag is polled during the transfer, so raising it ends a mail under way.
        const CURLcode result = CurlTransfer::run(multi.get(), handle, [&stop] { return stop.load(); });
        if (result != CURLE_OK)
            reason = QString::fromUtf8(errorText[0] != '\0' ? errorText.data() : curl_easy_strerror(result));
    } catch (const FetchError& error) {
        reason = QString::fromUtf8(error.what());
    }
    // An empty reason is success, whichever path was taken.
    if (reason.isEmpty())
        return {true, {}};
    qCWarning(lcFetch).noquote() << u"mail to %1: %2"_s.arg(host(), reason);
    return {false, reason};
}
