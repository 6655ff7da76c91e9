#pragma once

#include <QLockFile>
#include <QString>

// One running copy per data directory: a lock file named after the product title.
class SingleInstance final {
public:
    explicit SingleInstance(const QString& dataDir);
    // False when another live process holds the lock.
    bool acquire();

private:
    bool takeOverNamelessLock();

    QLockFile m_lock;
};
