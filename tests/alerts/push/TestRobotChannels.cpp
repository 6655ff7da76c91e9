/*
 * Tests the three group-robot channels by sending hits to a fake web server. Each test checks the
 * request's address, headers and JSON body, the signatures, the failure reasons and how many hits
 * fit one message. robot() builds a channel of the wanted kind pointed at the fixture server,
 * pathOf gives the path its requests are recorded under, and each _data function feeds rows to the
 * slot of the same name. Signatures are recomputed with OpenSSL's HMAC and compared with what the
 * channel sent, with the clock pinned so the timestamp is known. cleanup unpins the clock and
 * clears recorded requests, so each row counts only its own posts.
 */
#include "alerts/push/RobotChannels.h"
#include "base/platform/Clock.h"
#include "fakeweb/FakeWeb.h"
#include "support/CapturedLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <memory>
#include <openssl/evp.h>
#include <openssl/hmac.h>

using namespace Qt::StringLiterals;

namespace {

// The Feishu path carries the group's hook id itself, which failures checks never appears in a log
// line or reason.
const QByteArray weComPath = "/cgi-bin/webhook/send";
const QByteArray dingTalkPath = "/robot/send";
const QByteArray feishuPath = "/open-apis/bot/v2/hook/7f3c9a1e-hook-id-of-the-group";
// token and secret are distinctive texts, so any leak into a log line or reason is easy to spot.
const QString token = u"TOKEN-d2f1c0ffee"_s;
const QString secret = u"SECdeadbeef0123456789"_s;

// HMAC-SHA256 by OpenSSL, apart from the program's own way of computing it, in Base64.
QByteArray hmacBase64(const QByteArray& key, const QByteArray& message)
{
    // EVP_MAX_MD_SIZE fits any digest; size receives the real length, 32 bytes for SHA-256, whose
    // Base64 is 44 characters ending in one "=".
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.constData()), static_cast<size_t>(message.size()), digest,
         &size);
    return QByteArray(reinterpret_cast<const char*>(digest), size).toBase64();
}

QJsonObject json(const QByteArray& text)
{
    // Malformed text gives an empty object, which is why messages checks that the expected side is
    // not empty.
    return QJsonDocument::fromJson(text).object();
}

PushHit hit(const QString& text)
{
    // Only text is set, the one field these robot tests build messages from.
    PushHit made;
    made.text = text;
    return made;
}

QList<PushHit> hits(const QStringList& texts)
{
    QList<PushHit> made;
    for (const QString& text : texts)
        made.append(hit(text));
    return made;
}

// What each robot answers when it took the message.
FakeReply accepted(const QString& kind)
{
    // Feishu confirms with code and msg, the other two with errcode and errmsg, so each kind needs
    // its own success answer.
    return FakeReply::page(kind == u"feishu" ? R"({"code":0,"msg":"success","data":{}})"
                                             : R"({"errcode":0,"errmsg":"ok"})",
                           "application/json");
}

} // namespace

class TestRobotChannels : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void messages_data();
    void messages();
    void dingTalkSignsItsAddress();
    void feishuSignsItsBody();
    void failures_data();
    void failures();
    void fitting_data();
    void fitting();
    void hitBeyondTheLimitGoesOutCut_data();
    void hitBeyondTheLimitGoesOutCut();

private:
    // The robot of this kind on the fixture web, its address holding the token.
    std::unique_ptr<RobotChannel> robot(const QString& kind, const QString& robotSecret = {}) const;
    QByteArray pathOf(const QString& kind) const;

    // One fake server serves every test; cleanup clears its record between tests and rows.
    FakeWeb m_web;
    // Never set, so no send is stopped early.
    std::atomic<bool> m_stop{false};
};

QByteArray TestRobotChannels::pathOf(const QString& kind) const
{
    // Any kind other than wecom or dingtalk is taken as feishu.
    return kind == u"wecom" ? weComPath : kind == u"dingtalk" ? dingTalkPath : feishuPath;
}

std::unique_ptr<RobotChannel> TestRobotChannels::robot(const QString& kind, const QString& robotSecret) const
{
    FetchSettings transport;
    transport.connectTimeoutMs = 5000;
    transport.readTimeoutMs = 5000;
    // WeCom keeps the token in its key field and takes no secret; DingTalk keeps it in
    // access_token and may sign; Feishu has no token in its address and signs when a secret is
    // given.
    if (kind == u"wecom")
        return std::make_unique<WeComRobot>(m_web.url(QString::fromLatin1(weComPath)) + u"?key="_s + token, transport);
    if (kind == u"dingtalk")
        return std::make_unique<DingTalkRobot>(
            m_web.url(QString::fromLatin1(dingTalkPath)) + u"?access_token="_s + token, robotSecret, transport);
    return std::make_unique<FeishuRobot>(m_web.url(QString::fromLatin1(feishuPath)), robotSecret, transport);
}

void TestRobotChannels::cleanup()
{
    Clock::setFixedNow(std::nullopt);
    m_web.clearRequests();
}

void TestRobotChannels::messages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("expected");
    // The expected content in JSON-escaped form: the two hits joined by one blank line, with their
    // quotes escaped.
    const QByteArray text =
        R"(【标题】某论坛 发现 \"供热\"\nhttp://bbs.example.cn/1.html\n\n【内容】另一论坛 发现 \"停水\"\nhttp://bbs.example.cn/2.html)";
    QTest::newRow("wecom") << u"wecom"_s << weComPath + "?key=" + token.toLatin1()
                           << R"({"msgtype":"text","text":{"content":")" + text + R"("}})";
    QTest::newRow("dingtalk without a secret") << u"dingtalk"_s << dingTalkPath + "?access_token=" + token.toLatin1()
                                               << R"({"msgtype":"text","text":{"content":")" + text + R"("}})";
    QTest::newRow("feishu without a secret")
        << u"feishu"_s << feishuPath << R"({"msg_type":"text","content":{"text":")" + text + R"("}})";
}

void TestRobotChannels::messages()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, expected);
    // The success answer is served before sending, so the attempt can be delivered.
    m_web.serveForm(pathOf(kind), accepted(kind));

    const PushAttempt attempt =
        robot(kind)->send(hits({u"【标题】某论坛 发现 \"供热\"\nhttp://bbs.example.cn/1.html"_s,
                                u"【内容】另一论坛 发现 \"停水\"\nhttp://bbs.example.cn/2.html"_s}),
                          m_stop);

    QVERIFY2(attempt.delivered, qPrintable(attempt.reason));
    const QList<FakeRequest> posts = m_web.requestsTo(pathOf(kind));
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts[0].method, "POST"_ba);
    QCOMPARE(posts[0].target, target);
    QCOMPARE(posts[0].header("Content-Type"), "application/json; charset=utf-8"_ba);
    // Without this, a malformed expected text would parse to an empty object and could match an
    // empty body.
    QVERIFY(!json(expected).isEmpty());
    // Comparing parsed objects makes key order and spacing in the body irrelevant.
    QCOMPARE(json(posts[0].body), json(expected));
}

void TestRobotChannels::dingTalkSignsItsAddress()
{
    // DingTalk's timestamp is in milliseconds, so the pinned time has a non-zero millisecond part.
    Clock::setFixedNow(QDateTime::fromMSecsSinceEpoch(1700000000123));
    m_web.serveForm(dingTalkPath, accepted(u"dingtalk"_s));

    QVERIFY(robot(u"dingtalk"_s, secret)->send(hits({u"一条"_s}), m_stop).delivered);

    const QList<FakeRequest> posts = m_web.requestsTo(dingTalkPath);
    QCOMPARE(posts.size(), 1);
    // The expected sign keys HMAC-SHA256 with the secret over "timestamp\nsecret".
    const QByteArray sign = hmacBase64(secret.toUtf8(), "1700000000123\n" + secret.toUtf8());
    const FakeFields expected{{"access_token", token.toLatin1()}, {"timestamp", "1700000000123"}, {"sign", sign}};
    // queryFields compares decoded values; the raw target is checked next for its encoding.
    QCOMPARE(posts[0].queryFields(), expected);
    // Base64's "+", "/" and "=" go percent-encoded.
    const QByteArray written = posts[0].target.sliced(posts[0].target.indexOf("&sign=") + 6);
    // The 32-byte digest's Base64 always ends in "=", so "%3D" must appear.
    QVERIFY(written.contains("%3D"));
    QVERIFY(!written.contains('=') && !written.contains('+') && !written.contains('/'));
    QCOMPARE(json(posts[0].body), json(R"({"msgtype":"text","text":{"content":"一条"}})"));
}

void TestRobotChannels::feishuSignsItsBody()
{
    // Feishu's timestamp is in whole seconds.
    Clock::setFixedNow(QDateTime::fromSecsSinceEpoch(1700000000));
    m_web.serveForm(feishuPath, accepted(u"feishu"_s));

    QVERIFY(robot(u"feishu"_s, secret)->send(hits({u"一条"_s}), m_stop).delivered);

    const QList<FakeRequest> posts = m_web.requestsTo(feishuPath);
    QCOMPARE(posts.size(), 1);
    // Here the roles swap: "timestamp\nsecret" is the HMAC key and the message is empty.
    const QByteArray sign = hmacBase64("1700000000\n" + secret.toUtf8(), {});
    // Timestamp and sign sit in the body beside the message, the timestamp as a string.
    QCOMPARE(json(posts[0].body), json(R"({"timestamp":"1700000000","sign":")" + sign +
                                       R"(","msg_type":"text","content":{"text":"一条"}})"));
}

void TestRobotChannels::failures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("reason");
    const auto answer = [](const char* text) { return FakeReply::page(text, "application/json"); };
    // Refusals read "errcode N: msg" for WeCom and DingTalk and "code N: msg" for Feishu; HTTP
    // errors only need their status in the reason, and a non-JSON answer is reported as holding no
    // errcode.
    QTest::newRow("wecom refuses") << u"wecom"_s << answer(R"({"errcode":93000,"errmsg":"invalid webhook url"})")
                                   << u"errcode 93000: invalid webhook url"_s;
    QTest::newRow("dingtalk refuses the signature")
        << u"dingtalk"_s << answer(R"({"errcode":310000,"errmsg":"sign not match"})")
        << u"errcode 310000: sign not match"_s;
    QTest::newRow("feishu refuses the signature")
        << u"feishu"_s << answer(R"({"code":19021,"msg":"sign match fail or timestamp is not within one hour"})")
        << u"code 19021: sign match fail or timestamp is not within one hour"_s;
    QTest::newRow("wecom answers 500") << u"wecom"_s << FakeReply::error(500) << u"500"_s;
    QTest::newRow("dingtalk answers 500") << u"dingtalk"_s << FakeReply::error(500) << u"500"_s;
    QTest::newRow("feishu answers 403") << u"feishu"_s << FakeReply::error(403) << u"403"_s;
    QTest::newRow("an answer that is no JSON")
        << u"dingtalk"_s << FakeReply::page("<html>busy</html>") << u"holds no errcode"_s;
}

void TestRobotChannels::failures()
{
    QFETCH(QString, kind);
    QFETCH(FakeReply, reply);
    QFETCH(QString, reason);
    m_web.serveForm(pathOf(kind), reply);
    // Every kind gets the secret, so signed DingTalk and Feishu requests are covered; WeCom's
    // constructor here takes none.
    const std::unique_ptr<RobotChannel> channel = robot(kind, secret);

    PushAttempt attempt;
    // Log lines written during the send are captured to search for the host and for leaks.
    const QStringList lines = CapturedLog::during([&] { attempt = channel->send(hits({u"一条"_s}), m_stop); });

    // send makes exactly one request even when it fails.
    QCOMPARE(m_web.requestsTo(pathOf(kind)).size(), 1);
    QVERIFY(!attempt.delivered);
    QVERIFY2(attempt.reason.contains(reason), qPrintable(attempt.reason));
    // Only for HTTP errors must the log name the host.
    if (reply.status >= 400)
        QVERIFY2(lines.join(u'\n').contains(u"127.0.0.1"_s), qPrintable(lines.join(u'\n')));
    // Neither the captured lines nor the reason may hold the token, the secret or the Feishu hook
    // path.
    for (const QString& text : lines + QStringList{attempt.reason}) {
        QVERIFY2(!text.contains(token) && !text.contains(secret) && !text.contains(QString::fromLatin1(feishuPath)),
                 qPrintable(text));
    }
}

void TestRobotChannels::fitting_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<qsizetype>("fitting");
    // 341 Chinese characters are 1,023 bytes of UTF-8; 3,333 are 9,999.
    const QString kilobyte(341, u'中');
    const QString tenKilobytes(3333, u'文');
    const QStringList shortTexts(5, u"短短一条"_s);
    // Hits are joined by a 2-byte blank line, so 1,023 + 2 + 1,023 = 2,048 fits WeCom's limit
    // exactly, while "a" would need 3 more bytes.
    QTest::newRow("wecom: two hits and their blank line make 2,048 bytes")
        << u"wecom"_s << QStringList{kilobyte, kilobyte, u"a"_s} << qsizetype(2);
    // 1,023 + 2 + 1,024 = 2,049 is one byte over, so only the first hit fits.
    QTest::newRow("wecom: one byte more and the second waits")
        << u"wecom"_s << QStringList{kilobyte, kilobyte + u'a', u"a"_s} << qsizetype(1);
    // 1,000 characters are 3,000 bytes, over the limit alone, yet fitting still answers 1 and not
    // 0.
    QTest::newRow("wecom: a hit beyond the limit goes alone")
        << u"wecom"_s << QStringList{QString(1000, u'中'), u"a"_s} << qsizetype(1);
    // Five hits of 12 bytes plus four separators make 68 bytes.
    QTest::newRow("wecom: short hits all fit") << u"wecom"_s << shortTexts << qsizetype(5);
    // 9,999 + 2 + 9,999 = 20,000 bytes, DingTalk's limit exactly.
    QTest::newRow("dingtalk: two hits make 20,000 bytes")
        << u"dingtalk"_s << QStringList{tenKilobytes, tenKilobytes, u"a"_s} << qsizetype(2);
    // 9,999 + 2 + 10,000 = 20,001 bytes is one over Feishu's limit.
    QTest::newRow("feishu: one byte more and the second waits")
        << u"feishu"_s << QStringList{tenKilobytes, tenKilobytes + u'a'} << qsizetype(1);
    // 3 × 1,023 + 2 × 2 = 3,073 bytes, over WeCom's 2,048 but inside Feishu's limit.
    QTest::newRow("feishu: what wecom splits goes in one")
        << u"feishu"_s << QStringList{kilobyte, kilobyte, kilobyte} << qsizetype(3);
}

void TestRobotChannels::fitting()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, texts);
    QFETCH(qsizetype, fitting);
    QCOMPARE(robot(kind)->fitting(hits(texts)), fitting);
}

void TestRobotChannels::hitBeyondTheLimitGoesOutCut_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("limit");
    // 1,000 characters are 3,000 bytes against 2,048; 8,000 are 24,000 against 20,000.
    QTest::newRow("wecom") << u"wecom"_s << QString(1000, u'中') << qsizetype(2048);
    QTest::newRow("dingtalk") << u"dingtalk"_s << QString(8000, u'中') << qsizetype(20000);
}

void TestRobotChannels::hitBeyondTheLimitGoesOutCut()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(qsizetype, limit);
    m_web.serveForm(pathOf(kind), accepted(kind));

    QVERIFY(robot(kind)->send(hits({text}), m_stop).delivered);

    const QList<FakeRequest> posts = m_web.requestsTo(pathOf(kind));
    QCOMPARE(posts.size(), 1);
    const QString sent = json(posts[0].body).value(u"text"_s).toObject().value(u"content"_s).toString();
    // The sent content must be a leading part of the text.
    QVERIFY(text.startsWith(sent));
    // Each character is 3 bytes, so a cut at a whole character lands within 2 bytes of the limit:
    // 682 characters make 2,046 bytes for WeCom, and 6,666 make 19,998 for DingTalk.
    QVERIFY(sent.toUtf8().size() <= limit);
    QVERIFY(sent.toUtf8().size() > limit - 3); // cut at the last whole character, not dropped
}

QTEST_GUILESS_MAIN(TestRobotChannels)
#include "TestRobotChannels.moc"
