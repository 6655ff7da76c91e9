/*
 * Returns the current local moment unless a fixed one is set; one mutex guards fixedMoment between
 * setFixedNow and now() on any thread.
 */
#include "base/platform/Clock.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex fixedMutex;
std::optional<QDateTime> fixedMoment;
} // namespace

QDateTime Clock::now()
{
    std::lock_guard lock(fixedMutex);
    return fixedMoment ? *fixedMoment : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::setFixedNow(std::optional<QDateTime> moment)
{
    std::lock_guard lock(fixedMutex);
    fixedMoment = std::move(moment);
}
