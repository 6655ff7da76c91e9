#pragma once

#include "alerts/push/PushChannel.h"
#include "alerts/push/PushChannelStatus.h"
#include "base/work/BackgroundCalls.h"
#include "store/PushOutbox.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

// Sends the outbox's waiting hits through their channels. On the UI thread with its timer: each tick forms one
// message per idle channel from the front of its due rows and hands its sending to a thread of its own, at most one
// per channel at a time and no more a minute than the channel takes (failed attempts count); the hits beyond are
// joined into later messages, never dropped. A delivered message's rows are marked sent; a failed one's are tried
// again after 5 s, doubling up to 10 minutes, for 24 hours from their first attempt, then given up with a log line.
class PushDispatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PushDispatcher)

public:
    static constexpr int tickIntervalMs = 1000;
    static constexpr qint64 firstRetrySeconds = 5;
    static constexpr qint64 longestRetrySeconds = 600;
    static constexpr qint64 retryHours = 24;

    PushDispatcher(PushOutbox& outbox, std::vector<std::unique_ptr<PushChannel>> channels, QObject* parent = nullptr);
    ~PushDispatcher() override;

    // The pause after the given number of failed attempts of a row.
    static qint64 retryDelaySeconds(int failedAttempts);

    void start();
    // Ends a send under way at once and takes no result any more; the rows it held stay waiting for the next run.
    void stop();
    // One tick of the timer.
    void tick();

    bool isSending() const;
    // Each channel's last attempt, in the order of the channels.
    QList<PushChannelStatus> statuses() const;

signals:
    void statusesChanged();

private:
    struct Lane {
        std::unique_ptr<PushChannel> channel;
        std::deque<QDateTime> attempts; // the starts of the attempts of the last minute
        bool sending = false;
        PushChannelStatus status;
    };

    void sendNext(Lane& lane, const QDateTime& now);
    void takeResult(Lane& lane, const QList<OutboxRow>& rows, const PushAttempt& attempt);

    PushOutbox& m_outbox;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    QTimer m_timer;
    std::atomic<bool> m_stopping{false};
    BackgroundCalls m_sends; // last: its threads are joined before the channels they use go
};
