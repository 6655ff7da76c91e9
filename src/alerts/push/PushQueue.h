#pragma once

#include "alerts/push/PushHit.h"

#include <QString>
#include <QStringList>
#include <functional>

class PushOutbox;

// Which stored hits go out and to which channels: the one seam through which the intakes hand a hit over. A hit
// enters the outbox, once per channel, in the transaction that stores it; without an outbox, a channel or the kind in
// push/kinds, the hit is only stored.
class PushQueue final {
public:
    PushQueue() = default;
    PushQueue(PushOutbox* outbox, QStringList channels, QStringList kinds);

    bool wants(const QString& kind) const;
    // Runs store() and, when it stored the hit now, adds the rows of hit() in the same transaction; gives what
    // store() gave. Throws DatabaseError, with nothing stored, when a statement fails.
    bool storeWith(const QString& kind, const std::function<bool()>& store, const std::function<PushHit()>& hit);

private:
    PushOutbox* m_outbox = nullptr;
    QStringList m_channels;
    QStringList m_kinds;
};
