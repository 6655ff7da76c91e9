/*
 * Hands a stored hit to the outbox, adding one row per configured channel. The hit is added in the
 * same transaction that stores it, so either both the hit and its rows are written or neither is.
 */
#include "alerts/push/PushQueue.h"

#include "store/PushOutbox.h"
#include "store/ResultsDatabase.h"
#include "store/ScopedTransaction.h"

PushQueue::PushQueue(PushOutbox* outbox, QStringList channels, QStringList kinds)
    : m_outbox(outbox)
    , m_channels(std::move(channels))
    , m_kinds(std::move(kinds))
{}

bool PushQueue::wants(const QString& kind) const
{
    return m_outbox && !m_channels.isEmpty() && m_kinds.contains(kind);
}

bool PushQueue::storeWith(const QString& kind, const std::function<bool()>& store, const std::function<PushHit()>& hit)
{
    // Without an outbox, a channel or the kind, store() runs alone, with no transaction opened
    // here.
    if (!wants(kind))
        return store();
    ScopedTransaction transaction(m_outbox->database().connection());
    const bool stored = store();
    if (stored) {
        // hit() is built only once store() reported that it stored the hit now, so a duplicate
        // adds no rows.
        const PushHit pushed = hit();
        for (const QString& channel : m_channels)
            m_outbox->enqueue(channel, pushed);
    }
    // The commit comes after every channel's row, so no partial set of rows is kept.
    transaction.commit();
    return stored;
}
