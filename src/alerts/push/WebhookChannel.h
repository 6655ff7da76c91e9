#pragma once

#include "alerts/push/PushChannel.h"
#include "base/net/PageFetcher.h"

#include <QByteArray>

// push/webhook: any address taking the hits as JSON, {"hits":[{"kind","site","title","keywords","link","found"}]},
// every value a string and found in ISO 8601 with its offset. A message fails when no connection is made or the
// answer's HTTP status is 400 or more.
class WebhookChannel final : public PushChannel {
public:
    static constexpr int perMinute = 60;
    static constexpr qsizetype mostHits = 100;

    WebhookChannel(QString address, FetchSettings transport);

    static QByteArray body(const QList<PushHit>& hits);
    static QString foundText(const QDateTime& found);

    QString name() const override;
    QString host() const override;
    int messagesPerMinute() const override { return perMinute; }
    qsizetype fitting(const QList<PushHit>& hits) const override;
    PushAttempt send(const QList<PushHit>& hits, const std::atomic<bool>& stop) override;

private:
    QString m_address; // may hold a token: never logged or shown
    FetchSettings m_transport;
};
