#pragma once

#include "alerts/push/PushChannel.h"
#include "base/net/PageFetcher.h"
#include "config/PushSettings.h"

// Mail through an SMTP server: smtp:// with STARTTLS required, or smtps://. The server's certificate is checked
// against the CAs pages are checked against; no proxy applies. The password is never logged.
class MailChannel final : public PushChannel {
public:
    MailChannel(const PushSettings& settings, const FetchSettings& transport);

    QString name() const override;
    QString host() const override;
    int messagesPerMinute() const override;
    qsizetype fitting(const QList<PushHit>& hits) const override;
    PushAttempt send(const QList<PushHit>& hits, const std::atomic<bool>& stop) override;

    // The whole mail as it goes to the server: its header, an empty line and the text in Base64, lines ending in
    // CR LF.
    QByteArray mail(const QList<PushHit>& hits) const;

    // A mail of its own beside the hits: the text with one file attached, in Base64 under its name.
    QByteArray mailWithFile(const QString& subject, const QString& text, const QString& fileName,
                            const QByteArray& content) const;
    PushAttempt sendFile(const QString& subject, const QString& text, const QString& fileName,
                         const QByteArray& content, const std::atomic<bool>& stop);

private:
    // The header lines up to the content fields, each ending in CR LF.
    QByteArray header(const QString& subject) const;
    PushAttempt transmit(const QByteArray& wholeMail, const std::atomic<bool>& stop);

    QString m_server;
    QString m_user;
    QString m_password;
    QString m_from;
    QStringList m_to;
    QString m_caFile;
    int m_connectTimeoutMs;
    int m_readTimeoutMs;
};
