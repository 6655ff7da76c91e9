#pragma once

#include <QString>
#include <atomic>
#include <new>

// What every worker that walks crawled pages does around each page: a page is hostile input, so a walk over it
// gives up when the worker is to end, and a page that exhausts the memory costs that page only.
namespace PageWork {

// A flag never raised, for walks that run to their end (tests, fuzz targets, benchmarks).
inline const std::atomic<bool> neverStopped{false};

// A loop over the characters of a page looks at the stop flag once in this many steps.
constexpr qsizetype stopStride = qsizetype(1) << 16;
inline bool stoppedAt(qsizetype step, const std::atomic<bool>& stop)
{
    return step % stopStride == 0 && stop.load(std::memory_order_relaxed);
}

void logOutOfMemory(const QString& page);

// Runs the work of one page (page names it in the log). A page whose work runs out of memory (std::bad_alloc)
// leaves one log line and is given up, and the worker goes on with the next: false then. What the work had
// allocated is freed as the exception unwinds it.
template <typename Work> bool survive(const QString& page, Work&& work)
{
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        logOutOfMemory(page);
        return false;
    }
}

} // namespace PageWork
