#pragma once

#include <QString>
#include <QStringList>

// The alert channels of vestrel.ini's [push] section; each is off while its address is empty. The secrets
// (robot secrets, tokens inside addresses, the mail password) are never logged or shown.
struct PushSettings {
    QString wecom;                  // push/wecom: a WeCom group robot's webhook address
    QString dingtalk;               // push/dingtalk: a DingTalk robot's address
    QString dingtalkSecret;         // push/dingtalkSecret: signs its requests when set
    QString feishu;                 // push/feishu: a Feishu robot's address
    QString feishuSecret;           // push/feishuSecret
    QString webhook;                // push/webhook: any address taking the hits as JSON
    QString mailServer;             // push/mailServer: smtp://host:port (STARTTLS required) or smtps://host:port
    QString mailUser;               // push/mailUser
    QString mailPassword;           // push/mailPassword
    QString mailFrom;               // push/mailFrom
    QStringList mailTo;             // push/mailTo: addresses joined by ","
    QStringList kinds = allKinds(); // push/kinds: which hits go out

    static QStringList allKinds()
    {
        return {QStringLiteral("title"), QStringLiteral("content"), QStringLiteral("microblog"),
                QStringLiteral("user")};
    }

    static PushSettings load(const QString& dataDir);
    // Writes every key of the section into vestrel.ini, leaving its other sections as they are. Lists are written
    // unquoted, items joined by ",".
    void save(const QString& dataDir) const;

    bool wants(const QString& kind) const { return kinds.contains(kind); }
    bool operator==(const PushSettings&) const = default;
    bool anyChannel() const;
    // The key of the first robot or webhook address that is neither http:// nor https://, or of a mail server that is
    // neither smtp:// nor smtps://; empty when every address given is one.
    QString refusedAddressKey() const;
};
