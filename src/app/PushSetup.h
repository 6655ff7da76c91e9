#pragma once

#include "alerts/push/PushChannelStatus.h"
#include "config/PushSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the parameters window's "推送设置" page does, without its widgets: the [push] keys of vestrel.ini as the page
// shows them, the refusal of an address of the wrong kind with a message naming its field, the saving, and each
// channel's last result as a line of text. Secrets pass through it and are never logged.
class PushSetup final {
public:
    enum class Outcome { Saved, Refused, WriteFailed };
    struct SaveResult {
        Outcome outcome = Outcome::Saved;
        QString refusedKey; // the [push] key of the refused address
        QString message;    // what the page says about a refusal or a failed write; empty when saved
    };

    explicit PushSetup(QString dataDir);

    PushSettings current() const;
    // Trims the fields, drops empty list items and writes the section; with an address refused nothing is written.
    SaveResult save(PushSettings settings) const;

    // The mail recipients as typed: addresses separated by "," (also the full-width "，").
    static QStringList splitAddresses(const QString& text);
    // The channels' keys in the order the page lists them, and the names it gives them.
    static QStringList channels();
    static QString channelName(const QString& channel);
    // "从未发送", or the time of the last attempt with "发送成功" or "发送失败：" and the reason.
    static QString statusText(const PushChannelStatus& status);
    // One line per channel of channels(), from the last result given for it, in that order.
    static QStringList statusTexts(const QList<PushChannelStatus>& statuses);

private:
    QString m_dataDir;
};
