#include "alerts/SmsQueue.h"

bool SmsQueue::wants(Kind kind) const
{
    if (!serviceAvailable)
        return false;
    switch (kind) {
    case Kind::Title:
        return titleAlerts;
    case Kind::Content:
        return contentAlerts;
    case Kind::Microblog:
        return microblogAlerts;
    }
    return false;
}

bool SmsQueue::enqueue(Kind kind, const QString& key, const QString& text)
{
    QSet<QString>& keys = m_keys[static_cast<int>(kind)];
    if (keys.contains(key))
        return false;
    keys.insert(key);
    m_texts.append(text);
    return true;
}
