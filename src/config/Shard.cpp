#include "config/Shard.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>
#include <QtEndian>
#include <cstdint>

namespace {
// Lamping and Veach, "A Fast, Minimal Memory, Consistent Hash Algorithm": buckets 0 to count - 1.
int jumpConsistentHash(std::uint64_t key, int count)
{
    std::int64_t bucket = -1;
    std::int64_t next = 0;
    while (next < count) {
        bucket = next;
        key = key * 2862933555777941757ULL + 1;
        next = static_cast<std::int64_t>(static_cast<double>(bucket + 1) *
                                         (static_cast<double>(1LL << 31) / static_cast<double>((key >> 33) + 1)));
    }
    return static_cast<int>(bucket);
}

std::uint64_t stableKey(const QString& key)
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    return qFromBigEndian<std::uint64_t>(digest.constData());
}
} // namespace

std::optional<Shard> Shard::parse(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([1-9][0-9]{0,3})/([1-9][0-9]{0,3})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int index = match.captured(1).toInt();
    const int count = match.captured(2).toInt();
    if (index > count)
        return std::nullopt;
    return Shard(index, count);
}

bool Shard::owns(const QString& key) const
{
    return isWhole() || ownerOf(key, m_count) == m_index;
}

int Shard::ownerOf(const QString& key, int count)
{
    return jumpConsistentHash(stableKey(shareKey(key)), count) + 1;
}

QString Shard::shareKey(const QString& key)
{
    if (!key.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !key.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return key;
    const QString host = QUrl(key).host().toLower();
    return host.isEmpty() ? key : host;
}

QString Shard::toString() const
{
    return QStringLiteral("%1/%2").arg(m_index).arg(m_count);
}
