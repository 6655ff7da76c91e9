#include "base/platform/SingleInstance.h"

#include "base/platform/Product.h"

#include <QDir>

SingleInstance::SingleInstance(const QString& dataDir)
    : m_lock(QDir(dataDir).filePath(Product::title() + QStringLiteral(".lock")))
{
    // A lock left by a process that no longer runs is taken over; a live holder's lock never goes stale.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    return m_lock.tryLock(0);
}
