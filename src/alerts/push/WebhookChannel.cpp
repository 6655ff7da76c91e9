#include "alerts/push/WebhookChannel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

WebhookChannel::WebhookChannel(QString address, FetchSettings transport)
    : m_address(std::move(address))
    , m_transport(std::move(transport))
{
    // The address may hold a token: a failure names its scheme and host only.
    m_transport.logHostOnly = true;
}

// "2024-05-10T09:30:00+08:00": the offset is written out also when it is zero, where Qt would write "Z".
QString WebhookChannel::foundText(const QDateTime& found)
{
    const int offsetMinutes = found.offsetFromUtc() / 60;
    const int minutes = std::abs(offsetMinutes);
    return found.toString(u"yyyy-MM-ddTHH:mm:ss"_s) + (offsetMinutes < 0 ? u'-' : u'+') +
           u"%1:%2"_s.arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray WebhookChannel::body(const QList<PushHit>& hits)
{
    QJsonArray items;
    for (const PushHit& hit : hits) {
        items.append(QJsonObject{{u"kind"_s, hit.kind},
                                 {u"site"_s, hit.site},
                                 {u"title"_s, hit.title},
                                 {u"keywords"_s, hit.keywords},
                                 {u"link"_s, hit.link},
                                 {u"found"_s, foundText(hit.found)}});
    }
    return QJsonDocument(QJsonObject{{u"hits"_s, items}}).toJson(QJsonDocument::Compact);
}

QString WebhookChannel::name() const
{
    return u"webhook"_s;
}

QString WebhookChannel::host() const
{
    return QUrl(m_address).host();
}

qsizetype WebhookChannel::fitting(const QList<PushHit>& hits) const
{
    return std::clamp<qsizetype>(hits.size(), 1, mostHits);
}

PushAttempt WebhookChannel::send(const QList<PushHit>& hits, const std::atomic<bool>& stop)
{
    try {
        PageFetcher fetcher(m_transport);
        fetcher.watchStop(stop);
        fetcher.postJson(m_address, body(hits));
        return {.delivered = true, .reason = {}};
    } catch (const FetchError& error) {
        // The fetcher's message names the host only, never the address's path or query.
        return {.delivered = false, .reason = QString::fromStdString(error.what())};
    }
}
