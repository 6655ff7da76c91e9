/*
 * Tests MailChannel against a local SMTP server from the fixtures, using certificates from test
 * authorities whose CA file is written for each test. Delivery rows check the received envelope,
 * the decoded headers and the Base64 UTF-8 body over both STARTTLS and implicit TLS. Refusal rows
 * check that nothing was sent and AUTH never ran, and that neither the single log line nor the
 * reason holds any part of the password. ParsedMail and decodedHeader read raw mail data back, and
 * a separate test builds a mail with an attachment without any server.
 */
#include "alerts/push/MailChannel.h"
#include "base/platform/Clock.h"
#include "fakeweb/SmtpServer.h"
#include "fakeweb/TlsFixture.h"
#include "support/CapturedLog.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// Lets the server's security mode serve as a QTest data column.
Q_DECLARE_METATYPE(SmtpServer::Security)

namespace {

// The password mixes ASCII, a blank and non-ASCII text, so the checks cover UTF-8 credentials and
// look for a fragment of the password as well as the whole.
const QString password = u"p@ss 秘密-4711"_s;

// Each hit breaks its line with a bare newline; the delivered body is expected to have CRLF line
// ends and a blank line between hits.
QList<PushHit> twoHits()
{
    PushHit first;
    first.text = u"【标题】某论坛 发现 \"供热\"\nhttp://bbs.example.cn/1.html"_s;
    PushHit second;
    second.text = u"【微博】某人 发现 \"停水\"\nhttps://weibo.example.cn/2"_s;
    return {first, second};
}

// The header fields of a mail, folded lines unfolded, and its body.
struct ParsedMail {
    QMap<QByteArray, QByteArray> fields;
    QByteArray body;

    explicit ParsedMail(const QByteArray& data)
    {
        // The head ends at the first blank line. A folded line starts with a blank or tab and is
        // appended to the previous field with its leading whitespace kept. Field names are
        // lowercased so lookups ignore case, and values are trimmed.
        const qsizetype end = data.indexOf("\r\n\r\n");
        body = data.sliced(end + 4);
        QByteArray last;
        for (const QByteArray& line : data.first(end).split('\n')) {
            const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
            if ((text.startsWith(' ') || text.startsWith('\t')) && !last.isEmpty()) {
                fields[last] += text;
                continue;
            }
            const qsizetype colon = text.indexOf(':');
            last = text.first(colon).toLower();
            fields[last] = text.sliced(colon + 1).trimmed();
        }
    }
};

// An RFC 2047 header decoded: every "=?UTF-8?B?...?=" word's bytes, the blanks between words dropped.
QString decodedHeader(const QByteArray& value)
{
    // The bytes of all encoded words are joined before UTF-8 decoding, so a character whose bytes
    // are split across two words still decodes.
    static const QRegularExpression word(uR"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    QByteArray bytes;
    for (const QRegularExpressionMatch& match : word.globalMatch(QString::fromLatin1(value)))
        bytes += QByteArray::fromBase64(match.captured(1).toLatin1());
    return QString::fromUtf8(bytes);
}

} // namespace

class TestMailChannel : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void deliversUtf8Mail_data();
    void deliversUtf8Mail();
    void refused_data();
    void refused();
    void fileGoesAsAttachment();

private:
    PushSettings settingsFor(const SmtpServer& server) const;

    // Holds the CA file for the delivery tests; refusal rows use their own directory.
    QTemporaryDir m_dir;
    // Issues the server's certificate; a CA file from the other authority makes verification fail.
    TestAuthority m_authority{"Vestrel mail test authority"};
    TestAuthority m_otherAuthority{"Another authority"};
};

PushSettings TestMailChannel::settingsFor(const SmtpServer& server) const
{
    // Two recipients, so the To header and the envelope must both carry the list, joined in order.
    PushSettings settings;
    settings.mailServer = server.url();
    settings.mailUser = u"watcher@example.com"_s;
    settings.mailPassword = password;
    settings.mailFrom = u"watcher@example.com"_s;
    settings.mailTo = {u"desk@example.com"_s, u"chief@example.org"_s};
    return settings;
}

void TestMailChannel::cleanup()
{
    // deliversUtf8Mail pins the clock, so the clock is released after every test function.
    Clock::setFixedNow(std::nullopt);
}

void TestMailChannel::deliversUtf8Mail_data()
{
    QTest::addColumn<SmtpServer::Security>("security");
    QTest::newRow("smtp with STARTTLS") << SmtpServer::Security::StartTls;
    QTest::newRow("smtps") << SmtpServer::Security::ImplicitTls;
}

void TestMailChannel::deliversUtf8Mail()
{
    QFETCH(SmtpServer::Security, security);
    // A fixed offset of 8 hours lets the Date header be parsed back and compared with the same
    // instant.
    const QDateTime now(QDate(2024, 3, 5), QTime(9, 30, 15), QTimeZone(8 * 3600));
    Clock::setFixedNow(now);
    const SmtpServer server(security, m_authority.serverIdentity());
    FetchSettings transport;
    transport.caFile = m_authority.writeCaFile(m_dir.path());
    MailChannel channel(settingsFor(server), transport);
    // A stop flag that stays false lets the send run to the end.
    const std::atomic<bool> stop{false};

    const PushAttempt attempt = channel.send(twoHits(), stop);

    // The refusal reason is printed if delivery fails.
    QVERIFY2(attempt.delivered, qPrintable(attempt.reason));
    const QList<ReceivedMail> mails = server.mails();
    QCOMPARE(mails.size(), 1);
    const ReceivedMail& mail = mails[0];
    QVERIFY(mail.overTls);
    QCOMPARE(mail.user, "watcher@example.com"_ba);
    QCOMPARE(QString::fromUtf8(mail.password), password);
    QCOMPARE(mail.from, "watcher@example.com"_ba);
    QCOMPARE(mail.recipients, (QByteArrayList{"desk@example.com", "chief@example.org"}));

    const ParsedMail parsed(mail.data);
    QCOMPARE(decodedHeader(parsed.fields.value("subject")), u"监控提醒：2 条新信息"_s);
    QCOMPARE(parsed.fields.value("from"), "watcher@example.com"_ba);
    QCOMPARE(parsed.fields.value("to"), "desk@example.com, chief@example.org"_ba);
    QCOMPARE(QDateTime::fromString(QString::fromLatin1(parsed.fields.value("date")), Qt::RFC2822Date), now);
    // Message-ID holds a 36-character UUID text at the sender's domain.
    QVERIFY(QRegularExpression(u"^<[0-9a-f-]{36}@example\\.com>$"_s)
                .match(QString::fromLatin1(parsed.fields.value("message-id")))
                .hasMatch());
    QCOMPARE(parsed.fields.value("content-type"), "text/plain; charset=UTF-8"_ba);
    QCOMPARE(parsed.fields.value("content-transfer-encoding"), "base64"_ba);
    // The body is one Base64 text/plain part: hits are joined with an empty line, and bare
    // newlines become CRLF.
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(parsed.body)),
             u"【标题】某论坛 发现 \"供热\"\r\nhttp://bbs.example.cn/1.html\r\n\r\n"
             u"【微博】某人 发现 \"停水\"\r\nhttps://weibo.example.cn/2"_s);
}

void TestMailChannel::refused_data()
{
    QTest::addColumn<SmtpServer::Security>("security");
    QTest::addColumn<bool>("trustedAuthority");
    QTest::addColumn<bool>("stopped");
    // Each row must fail before any mail goes out: a server without STARTTLS, a certificate from
    // an authority the CA file does not hold on either transport, or a stop flag already raised.
    QTest::newRow("a server without STARTTLS") << SmtpServer::Security::NoStartTls << true << false;
    QTest::newRow("a certificate of another authority") << SmtpServer::Security::StartTls << false << false;
    QTest::newRow("smtps with a certificate of another authority")
        << SmtpServer::Security::ImplicitTls << false << false;
    QTest::newRow("the stop flag raised") << SmtpServer::Security::StartTls << true << true;
}

void TestMailChannel::refused()
{
    QFETCH(SmtpServer::Security, security);
    QFETCH(bool, trustedAuthority);
    QFETCH(bool, stopped);
    const SmtpServer server(security, m_authority.serverIdentity());
    QTemporaryDir caDir;
    FetchSettings transport;
    transport.caFile = (trustedAuthority ? m_authority : m_otherAuthority).writeCaFile(caDir.path());
    MailChannel channel(settingsFor(server), transport);
    const std::atomic<bool> stop{stopped};

    PushAttempt attempt;
    // CapturedLog gathers the log lines written during the send; exactly one line is expected, and
    // it names the loopback host.
    const QStringList lines = CapturedLog::during([&] { attempt = channel.send(twoHits(), stop); });

    QVERIFY(!attempt.delivered);
    QVERIFY(!attempt.reason.isEmpty());
    QVERIFY(server.mails().isEmpty());
    // The password never went over the wire in the clear, nor to the log.
    for (const QByteArray& command : server.commands())
        QVERIFY2(!command.startsWith("AUTH"), command.constData());
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(u"mail to 127.0.0.1"_s), qPrintable(lines[0]));
    for (const QString& text : lines + QStringList{attempt.reason})
        QVERIFY2(!text.contains(password) && !text.contains(u"秘密"_s), qPrintable(text));
}

// A file of any bytes under a Chinese name, beside a text part, both in Base64.
void TestMailChannel::fileGoesAsAttachment()
{
    PushSettings settings;
    settings.mailFrom = u"watcher@example.com"_s;
    settings.mailTo = {u"desk@example.com"_s};
    const MailChannel channel(settings, FetchSettings());
    // The content holds CR LF dot CR LF, a NUL and a high byte, so it must come back byte for byte
    // through Base64. The explicit length of 15 keeps the NUL and the brace after it.
    const QByteArray content("{\\rtf1 \r\n.\r\n\0\xff}", 15);

    const QByteArray mail = channel.mailWithFile(u"舆情简报草稿"_s, u"附件是草稿。"_s, u"简报.rtf"_s, content);

    const ParsedMail parsed(mail);
    QCOMPARE(decodedHeader(parsed.fields.value("subject")), u"舆情简报草稿"_s);
    const QByteArray type = parsed.fields.value("content-type");
    QVERIFY2(type.startsWith("multipart/mixed; boundary=\""), type.constData());
    // The boundary is the quoted value in Content-Type; its delimiter lines start with two dashes.
    const QByteArray boundary = "--" + type.sliced(type.indexOf('"') + 1).chopped(1);
    const QList<QByteArray> parts = parsed.body.split('\n');
    // Splitting on LF leaves a CR at each line end, so a delimiter line compares as boundary plus
    // CR. Two delimiters mean two parts, and the closing delimiter ends the body.
    QCOMPARE(parts.count(boundary + '\r'), 2);
    QVERIFY(parsed.body.endsWith(QByteArray(boundary + "--\r\n")));
    const qsizetype attachment = parsed.body.indexOf("Content-Disposition: attachment");
    QVERIFY(attachment > 0);
    // The file name, percent-encoded as UTF-8, follows the attachment disposition.
    QVERIFY(parsed.body.indexOf("filename*=UTF-8''%E7%AE%80%E6%8A%A5.rtf") > attachment);
    const qsizetype start = parsed.body.indexOf("\r\n\r\n", attachment) + 4;
    // QByteArray::fromBase64 skips the CR LF around the encoded block, so the span from the blank
    // line to the next delimiter decodes to the original bytes.
    QCOMPARE(QByteArray::fromBase64(parsed.body.sliced(start, parsed.body.indexOf(boundary, start) - start)), content);
    const qsizetype text = parsed.body.indexOf("Content-Type: text/plain; charset=UTF-8");
    // The text part comes before the attachment.
    QVERIFY(text > 0 && text < attachment);
    const qsizetype textStart = parsed.body.indexOf("\r\n\r\n", text) + 4;
    QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(
                 parsed.body.sliced(textStart, parsed.body.indexOf(boundary, textStart) - textStart))),
             u"附件是草稿。"_s);
}

QTEST_GUILESS_MAIN(TestMailChannel)
#include "TestMailChannel.moc"
