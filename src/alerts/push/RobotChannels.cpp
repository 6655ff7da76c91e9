/*
 * Sends hits to the WeCom, DingTalk and Feishu group robots as one JSON text message per post.
 * RobotChannel holds the shared work: counting how many hits fit within a byte limit, joining and
 * cutting their texts, posting through a PageFetcher set for short answers, and reading the
 * robot's status code. Each subclass supplies a Kind with its text limit and answer field names,
 * its own message shape, and, for signed robots, a timestamp and an HMAC signature, placed either
 * in the address or in the body.
 */
#include "alerts/push/RobotChannels.h"

#include "base/platform/Clock.h"
#include "base/text/Text.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Between two hits' texts: an empty line.
const QString hitSeparator = u"\n\n"_s;
// A robot takes about 20 messages a minute.
constexpr int robotMessagesPerMinute = 20;
// WeCom's text limit, lower than the other two robots'.
constexpr qsizetype weComTextLimitBytes = 2048;
constexpr qsizetype longTextLimitBytes = 20000;
// A robot's answer is a short JSON object; its words go to the settings page, so they are bounded.
constexpr qsizetype answerCapBytes = 64 * 1024;
constexpr int answerWordsCapChars = 200;

// Base64 of HMAC-SHA256, as both robots sign.
QByteArray signature(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256).toBase64();
}

// The text message of WeCom's and DingTalk's robots.
QJsonObject textMessage(const QString& text)
{
    return {{u"msgtype"_s, u"text"_s}, {u"text"_s, QJsonObject{{u"content"_s, text}}}};
}

} // namespace

RobotChannel::RobotChannel(QString address, const FetchSettings& transport, Kind kind)
    : m_address(std::move(address))
    , m_kind(std::move(kind))
    , m_fetcher([&transport] {
        FetchSettings settings = transport;
        settings.logHostOnly = true;
        settings.followRedirects = false; // a post redirected would turn into a GET
        settings.maxBodyBytes = answerCapBytes;
        settings.maxInflatedBytes = answerCapBytes;
        return settings;
    }())
{}

QString RobotChannel::host() const
{
    return QUrl(m_address).host();
}

int RobotChannel::messagesPerMinute() const
{
    return robotMessagesPerMinute;
}

qsizetype RobotChannel::fitting(const QList<PushHit>& hits) const
{
    qsizetype bytes = 0;
    for (qsizetype count = 0; count < hits.size(); ++count) {
        // The separator's two characters are one byte each in UTF-8. For example, with WeCom's
        // 2048 bytes, texts of 1000, 1000 and 100 bytes add up to 1000, 2002 and then 2104, so 2
        // hits fit.
        bytes += (count > 0 ? hitSeparator.size() : 0) + hits[count].text.toUtf8().size();
        if (bytes > m_kind.textLimitBytes)
            return std::max<qsizetype>(count, 1);
    }
    return hits.size();
}

QString RobotChannel::messageText(const QList<PushHit>& hits) const
{
    QStringList texts;
    texts.reserve(hits.size());
    for (const PushHit& hit : hits)
        texts.append(hit.text);
    // The cut applies to the joined text, so the last hit may lose its end.
    return Text::cutUtf8Bytes(texts.join(hitSeparator), m_kind.textLimitBytes);
}

QString RobotChannel::postAddress() const
{
    return m_address;
}

PushAttempt RobotChannel::send(const QList<PushHit>& hits, const std::atomic<bool>& stop)
{
    const QByteArray body = QJsonDocument(message(messageText(hits))).toJson(QJsonDocument::Compact);
    // The stop flag is handed to the fetcher before the post, so raising it ends the post under
    // way.
    m_fetcher.watchStop(stop);
    QByteArray answer;
    try {
        answer = m_fetcher.postJson(postAddress(), body);
    } catch (const FetchError& error) {
        return {false, QString::fromStdString(error.what())};
    }
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    const QJsonValue code = document.object().value(m_kind.codeField);
    // A non-object parses to an empty object, so a missing or non-numeric code fails here.
    if (!document.isObject() || !code.isDouble())
        return {false, u"the robot's answer holds no "_s + m_kind.codeField};
    if (code.toInteger() != 0) {
        // The robot's words are elided to 200 characters before they reach the settings page.
        const QString words = Text::elide(document.object().value(m_kind.messageField).toString(), answerWordsCapChars);
        // For example, the reason reads "errcode 310000: " followed by the robot's words.
        return {false, m_kind.codeField + u' ' + QString::number(code.toInteger()) + u": "_s + words};
    }
    return {true, {}};
}

WeComRobot::WeComRobot(QString address, const FetchSettings& transport)
    : RobotChannel(std::move(address), transport, {weComTextLimitBytes, u"errcode"_s, u"errmsg"_s})
{}

QString WeComRobot::name() const
{
    return u"wecom"_s;
}

QJsonObject WeComRobot::message(const QString& text) const
{
    return textMessage(text);
}

DingTalkRobot::DingTalkRobot(QString address, QString secret, const FetchSettings& transport)
    : RobotChannel(std::move(address), transport, {longTextLimitBytes, u"errcode"_s, u"errmsg"_s})
    , m_secret(std::move(secret))
{}

QString DingTalkRobot::name() const
{
    return u"dingtalk"_s;
}

QString DingTalkRobot::postAddress() const
{
    if (m_secret.isEmpty())
        return address();
    // DingTalk's timestamp is in milliseconds. The HMAC is keyed with the secret and signs
    // "timestamp\nsecret".
    const QByteArray timestamp = QByteArray::number(Clock::now().toMSecsSinceEpoch());
    const QByteArray sign = signature(m_secret.toUtf8(), timestamp + '\n' + m_secret.toUtf8());
    // The signature is appended with '&' when the address already has a query, and with '?'
    // otherwise. It is percent-encoded because Base64 can contain '+', '/' and '='.
    return address() + (QUrl(address()).hasQuery() ? u'&' : u'?') + u"timestamp="_s + QString::fromLatin1(timestamp) +
           u"&sign="_s + QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(sign)));
}

QJsonObject DingTalkRobot::message(const QString& text) const
{
    return textMessage(text);
}

FeishuRobot::FeishuRobot(QString address, QString secret, const FetchSettings& transport)
    : RobotChannel(std::move(address), transport, {longTextLimitBytes, u"code"_s, u"msg"_s})
    , m_secret(std::move(secret))
{}

QString FeishuRobot::name() const
{
    return u"feishu"_s;
}

QJsonObject FeishuRobot::message(const QString& text) const
{
    QJsonObject body{{u"msg_type"_s, u"text"_s}, {u"content"_s, QJsonObject{{u"text"_s, text}}}};
    if (!m_secret.isEmpty()) {
        // Feishu keys the HMAC with the timestamp and the secret and signs nothing.
        const QByteArray timestamp = QByteArray::number(Clock::now().toSecsSinceEpoch());
        body.insert(u"timestamp"_s, QString::fromLatin1(timestamp));
        body.insert(u"sign"_s, QString::fromLatin1(signature(timestamp + '\n' + m_secret.toUtf8(), {})));
    }
    return body;
}
