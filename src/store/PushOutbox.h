#pragma once

#include "alerts/push/PushHit.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class ResultsDatabase;

// A hit in the outbox with what its attempts so far say.
struct OutboxRow {
    PushHit hit;
    int attempts = 0;       // failed attempts so far
    QDateTime firstAttempt; // null before the first attempt
};

// The outbox: one row per hit to send and channel, written in the transaction that stores the hit, so that a killed
// process loses none. A row waits until it is sent or given up; a shared store's rows carry the watcher that stored
// them, and each watcher sends its own. On the store's connection, on the UI thread; every method throws
// DatabaseError when a statement fails.
class PushOutbox final {
public:
    // watcher: what tells this watcher's rows apart in a store that several watchers share.
    PushOutbox(ResultsDatabase& database, QString watcher);

    // The statements of the store's schema step that makes the outbox table.
    static QStringList schemaStep();

    ResultsDatabase& database() { return m_database; }

    // Inside the caller's transaction: the hit waits for the channel from now on.
    void enqueue(const QString& channel, const PushHit& hit);
    // The oldest waiting rows of a channel whose next attempt is due at now, at most limit of them.
    QList<OutboxRow> due(const QString& channel, const QDateTime& now, int limit);
    void markSent(const QList<qint64>& ids);
    // One more failed attempt of the row; the next one not before next.
    void scheduleRetry(const OutboxRow& row, const QDateTime& attemptedAt, const QDateTime& next);
    // The row waits no more.
    void giveUp(qint64 id);

private:
    ResultsDatabase& m_database;
    QString m_watcher;
};
