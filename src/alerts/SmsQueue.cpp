/*
 * Decides whether a hit of a kind is texted and keeps the ordered list of texts. Each kind has its
 * own set of keys, so a key already queued for that kind is refused. One template helper reaches
 * the three alert switches, for reading on a const queue and for writing otherwise.
 */
#include "alerts/SmsQueue.h"

namespace {
// The switch of a kind, writable or not as the queue is.
template <typename Queue> auto& switchOf(Queue& queue, SmsQueue::Kind kind)
{
    switch (kind) {
    case SmsQueue::Kind::Content:
        return queue.contentAlerts;
    case SmsQueue::Kind::Microblog:
        return queue.microblogAlerts;
    case SmsQueue::Kind::Title:
        break;
    }
    return queue.titleAlerts;
}
} // namespace

bool SmsQueue::wants(Kind kind, bool storedHere) const
{
    // A hit another watcher stored is texted only while ownHitsOnly is off.
    return serviceAvailable && alertsOn(kind) && (storedHere || !ownHitsOnly);
}

bool SmsQueue::alertsOn(Kind kind) const
{
    return switchOf(*this, kind);
}

void SmsQueue::setAlertsOn(Kind kind, bool on)
{
    switchOf(*this, kind) = on;
}

bool SmsQueue::enqueue(Kind kind, const QString& key, const QString& text)
{
    // Kind's three values index the three key sets, so a title and a link never collide.
    QSet<QString>& keys = m_keys[static_cast<int>(kind)];
    if (keys.contains(key))
        return false;
    keys.insert(key);
    m_texts.append(text);
    return true;
}
