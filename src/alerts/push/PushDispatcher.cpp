/*
 * Carries out the dispatcher's schedule. The timer drives tick(), which calls sendNext() for each
 * idle lane. sendNext() trims the lane's log of attempts from the last minute, reads the due
 * outbox rows, cuts them to what the channel fits, and starts the send on m_sends. The result
 * comes back through takeResult(), which clears the lane's sending flag, updates its status, and
 * marks, reschedules or gives up the rows. m_stopping is shared with the send threads as their
 * stop flag, and it also makes any late result be ignored.
 */
#include "alerts/push/PushDispatcher.h"

#include "base/log/LogCategories.h"
#include "base/platform/Clock.h"
#include "store/ResultsDatabase.h"

#include <algorithm>

namespace {
// The rows a message is formed from; a channel's fitting() takes what one message holds from their front.
constexpr int dueRowsRead = 500;
} // namespace

PushDispatcher::PushDispatcher(PushOutbox& outbox, std::vector<std::unique_ptr<PushChannel>> channels, QObject* parent)
    : QObject(parent)
    , m_outbox(outbox)
{
    for (std::unique_ptr<PushChannel>& channel : channels) {
        auto lane = std::make_unique<Lane>();
        // The status is named now, so statuses() lists every channel, with a null time, before any
        // attempt.
        lane->status.channel = channel->name();
        lane->channel = std::move(channel);
        m_lanes.push_back(std::move(lane));
    }
    m_timer.setInterval(tickIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PushDispatcher::tick);
}

PushDispatcher::~PushDispatcher()
{
    stop();
}

qint64 PushDispatcher::retryDelaySeconds(int failedAttempts)
{
    qint64 delay = firstRetrySeconds;
    // Doubles once for each failure after the first, stopping at the cap. Failures 1, 2 and 3 give
    // 5, 10 and 20 s; the 8th reaches 640, which min() brings to 600.
    for (int attempt = 1; attempt < failedAttempts && delay < longestRetrySeconds; ++attempt)
        delay *= 2;
    return std::min(delay, longestRetrySeconds);
}

void PushDispatcher::start()
{
    // m_stopping is never cleared, so a dispatcher once stopped does not start again.
    if (!m_lanes.empty() && !m_stopping)
        m_timer.start();
}

void PushDispatcher::stop()
{
    m_timer.stop();
    m_stopping = true;
    // Raising m_stopping first makes a transfer under way end before the join waits for it.
    m_sends.join();
    // The flags are cleared after the join, once no thread still holds a lane.
    for (const auto& lane : m_lanes)
        lane->sending = false;
}

bool PushDispatcher::isSending() const
{
    return std::ranges::any_of(m_lanes, [](const auto& lane) { return lane->sending; });
}

QList<PushChannelStatus> PushDispatcher::statuses() const
{
    QList<PushChannelStatus> statuses;
    for (const auto& lane : m_lanes)
        statuses.append(lane->status);
    return statuses;
}

void PushDispatcher::tick()
{
    if (m_stopping)
        return;
    const QDateTime now = Clock::now();
    for (const auto& lane : m_lanes) {
        if (lane->sending)
            continue;
        try {
            // The try is per lane, so a read that fails for one channel still lets the others send
            // on this tick.
            sendNext(*lane, now);
        } catch (const DatabaseError& error) {
            qCWarning(lcService) << "the alerts waiting for" << lane->channel->name()
                                 << "were not read:" << error.what();
        }
    }
}

void PushDispatcher::sendNext(Lane& lane, const QDateTime& now)
{
    // Attempts that started 60 s or more ago no longer count toward the channel's rate.
    while (!lane.attempts.empty() && lane.attempts.front().secsTo(now) >= 60)
        lane.attempts.pop_front();
    if (std::ssize(lane.attempts) >= lane.channel->messagesPerMinute())
        return;
    QList<OutboxRow> rows = m_outbox.due(lane.channel->name(), now, dueRowsRead);
    if (rows.isEmpty())
        return;
    QList<PushHit> hits;
    for (const OutboxRow& row : rows)
        hits.append(row.hit);
    // A fitting() result outside 1 to the row count is clamped, so at least one row always goes
    // and none is invented.
    const qsizetype fitting = std::clamp<qsizetype>(lane.channel->fitting(hits), 1, hits.size());
    rows.resize(fitting);
    hits.resize(fitting);
    // The attempt counts at its start, whether it then succeeds or fails.
    lane.attempts.push_back(now);
    lane.sending = true;
    PushChannel* channel = lane.channel.get();
    // The hits are copied into the thread. The stop flag is passed by address, so stop() reaches a
    // send under way.
    m_sends.start([channel, hits, stop = &m_stopping] { return channel->send(hits, *stop); },
                  [this, lanePtr = &lane, rows](const PushAttempt& attempt) { takeResult(*lanePtr, rows, attempt); });
}

void PushDispatcher::takeResult(Lane& lane, const QList<OutboxRow>& rows, const PushAttempt& attempt)
{
    // The flag is cleared even while stopping, so isSending() ends false.
    lane.sending = false;
    if (m_stopping)
        return;
    const QDateTime now = Clock::now();
    lane.status.time = now;
    lane.status.delivered = attempt.delivered;
    // The reason is shown only for a failure, so a success clears an old one.
    lane.status.reason = attempt.delivered ? QString() : attempt.reason;
    emit statusesChanged();
    const QString channel = lane.channel->name();
    try {
        if (attempt.delivered) {
            QList<qint64> ids;
            for (const OutboxRow& row : rows)
                ids.append(row.hit.id);
            m_outbox.markSent(ids);
            return;
        }
        for (const OutboxRow& row : rows) {
            // A row never tried before dates its first attempt from now.
            const QDateTime first = row.firstAttempt.isValid() ? row.firstAttempt : now;
            // For example, a row first tried 24 hours or more ago is given up, whatever its delay
            // would have been.
            if (first.secsTo(now) >= retryHours * 3600) {
                m_outbox.giveUp(row.hit.id);
                qCWarning(lcService).noquote()
                    << "an alert for" << channel << "at" << lane.channel->host() << "was given up after"
                    << row.attempts + 1 << "attempts in" << retryHours << "hours:" << attempt.reason;
                continue;
            }
            // attempts + 1 counts the failure that just happened: a row that failed twice before
            // waits 20 s.
            m_outbox.scheduleRetry(row, now, now.addSecs(retryDelaySeconds(row.attempts + 1)));
        }
    } catch (const DatabaseError& error) {
        // The rows stay as they were: a delivered message goes again, a failed one is due again at once.
        qCWarning(lcService) << "the outcome of a message to" << channel << "was not stored:" << error.what();
    }
}
