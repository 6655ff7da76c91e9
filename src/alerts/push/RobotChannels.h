#pragma once

#include "alerts/push/PushChannel.h"
#include "base/net/PageFetcher.h"

#include <QJsonObject>

// A chat group robot: one JSON post per message, the hits' texts a paragraph each, within the robot's size limit.
// Its address holds the robot's token: failure lines name its scheme and host only.
class RobotChannel : public PushChannel {
public:
    // What sets one robot apart besides its message: its size limit and the fields of its answer that hold its
    // result code (0 for success) and the words beside it.
    struct Kind {
        qsizetype textLimitBytes;
        QString codeField;
        QString messageField;
    };

    RobotChannel(QString address, const FetchSettings& transport, Kind kind);

    QString host() const override;
    int messagesPerMinute() const override;
    qsizetype fitting(const QList<PushHit>& hits) const override;
    // The dispatcher hands over at most fitting() hits; a single hit longer than the limit goes out cut to it.
    PushAttempt send(const QList<PushHit>& hits, const std::atomic<bool>& stop) override;

    // The message's text: the hits' texts a paragraph each, cut to the limit.
    QString messageText(const QList<PushHit>& hits) const;

protected:
    // Where one post goes at this moment; a robot that signs its posts adds the signature.
    virtual QString postAddress() const;
    virtual QJsonObject message(const QString& text) const = 0;

    const QString& address() const { return m_address; }

private:
    QString m_address;
    Kind m_kind;
    PageFetcher m_fetcher;
};

// A WeCom group robot: "key=" in its address.
class WeComRobot final : public RobotChannel {
public:
    WeComRobot(QString address, const FetchSettings& transport);
    QString name() const override;

protected:
    QJsonObject message(const QString& text) const override;
};

// A DingTalk group robot: "access_token=" in its address; with a secret, every post is signed in its address.
class DingTalkRobot final : public RobotChannel {
public:
    DingTalkRobot(QString address, QString secret, const FetchSettings& transport);
    QString name() const override;

protected:
    QString postAddress() const override;
    QJsonObject message(const QString& text) const override;

private:
    QString m_secret;
};

// A Feishu group robot: a hook id in its address's path; with a secret, every post is signed in its body.
class FeishuRobot final : public RobotChannel {
public:
    FeishuRobot(QString address, QString secret, const FetchSettings& transport);
    QString name() const override;

protected:
    QJsonObject message(const QString& text) const override;

private:
    QString m_secret;
};
