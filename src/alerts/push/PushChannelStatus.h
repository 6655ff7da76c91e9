#pragma once

#include <QDateTime>
#include <QString>

// How a channel's last attempt ended, for the settings page; a channel not tried yet has a null time.
struct PushChannelStatus {
    QString channel; // the channel's key in [push]: "wecom", "dingtalk", "feishu", "webhook", "mail"
    QDateTime time;
    bool delivered = false;
    QString reason; // why not, when not delivered; never a token or a password

    bool operator==(const PushChannelStatus&) const = default;
};
