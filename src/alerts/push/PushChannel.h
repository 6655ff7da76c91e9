#pragma once

#include "alerts/push/PushHit.h"

#include <QList>
#include <QString>
#include <atomic>

// How one attempt to deliver a message ended.
struct PushAttempt {
    bool delivered = false;
    QString reason; // why not: no connection, an HTTP status, a robot's error code. Never a token or a password
};

// One way out for alerts: a chat group robot, a webhook, mail. The dispatcher decides what goes when; a channel
// only knows how many hits one message holds and how to send one. send() runs on the sender thread.
class PushChannel {
public:
    virtual ~PushChannel() = default;

    // The key of the channel in vestrel.ini's [push] section: "wecom", "dingtalk", "feishu", "webhook", "mail".
    virtual QString name() const = 0;
    // The host it talks to, for log lines (the address may hold a token: never logged whole).
    virtual QString host() const = 0;
    // Messages the far side takes in a minute: 20 for a robot, 1 for mail, more for a webhook.
    virtual int messagesPerMinute() const = 0;
    // How many hits from the front of the list one message holds: at least one, fewer when their joined text
    // would pass the far side's size limit.
    virtual qsizetype fitting(const QList<PushHit>& hits) const = 0;
    // One message with these hits. Never throws; a stop flag raised ends a transfer under way.
    virtual PushAttempt send(const QList<PushHit>& hits, const std::atomic<bool>& stop) = 0;
};
