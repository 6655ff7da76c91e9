#include "base/platform/SingleInstance.h"

#include "base/log/LogCategories.h"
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
    if (m_lock.tryLock(0))
        return true;
    return m_lock.error() == QLockFile::LockFailedError && takeOverNamelessLock() && m_lock.tryLock(0);
}

// A kill or a power cut between the lock file's creation and the writing of its holder leaves it empty, and
// QLockFile never finds a lock that names no process stale. Its removal fails while a live process holds it.
bool SingleInstance::takeOverNamelessLock()
{
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (m_lock.getLockInfo(&pid, &hostName, &appName) || !m_lock.removeStaleLockFile())
        return false;
    qCWarning(lcApp) << "took over a lock file that named no process";
    return true;
}
