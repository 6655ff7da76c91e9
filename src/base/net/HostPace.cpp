/*
 * Hands out request slots for each host under one mutex. tryClaim() grants a host when it is idle,
 * its gap has passed and the program-wide count is below the limit. release() returns the slot and
 * records when its request ended. A refused caller waits until readyAt and then asks again.
 */
#include "base/net/HostPace.h"

#include <algorithm>

namespace {
// How soon a host or a program that is busy is asked again.
constexpr std::chrono::milliseconds recheck{10};
} // namespace

HostPace::HostPace(int maxInFlight)
    : m_maxInFlight(std::max(1, maxInFlight))
{}

HostPace& HostPace::program()
{
    static HostPace pace;
    return pace;
}

void HostPace::setMaxInFlight(int maxInFlight)
{
    std::lock_guard lock(m_mutex);
    m_maxInFlight = std::max(1, maxInFlight);
}

int HostPace::maxInFlight() const
{
    std::lock_guard lock(m_mutex);
    return m_maxInFlight;
}

bool HostPace::tryClaim(const QString& host, std::chrono::milliseconds gap, Clock::time_point now,
                        Clock::time_point& readyAt)
{
    std::lock_guard lock(m_mutex);
    const auto known = m_hosts.constFind(host);
    if (known != m_hosts.cend()) {
        if (known->inFlight) {
            // A busy host frees at an unknown time, so the caller is told to ask again after 10
            // ms.
            readyAt = now + recheck;
            return false;
        }
        if (now < known->lastSent + gap) {
            // Example: with a gap of 2 s, a last request that ended at t=5 s and a call at t=6 s,
            // the claim is refused until t=7 s.
            readyAt = known->lastSent + gap;
            return false;
        }
    }
    if (m_inFlight >= m_maxInFlight) {
        readyAt = now + recheck;
        return false;
    }
    ++m_inFlight;
    m_hosts[host].inFlight = true;
    return true;
}

void HostPace::release(const QString& host, Clock::time_point sentAt)
{
    std::lock_guard lock(m_mutex);
    const auto claimed = m_hosts.find(host);
    // A release without a claim does nothing, so the in-flight count cannot go negative.
    if (claimed == m_hosts.end() || !claimed->inFlight)
        return;
    claimed->inFlight = false;
    // max keeps the earlier end time when a request that was never sent passes a default time
    // point.
    claimed->lastSent = std::max(claimed->lastSent, sentAt);
    --m_inFlight;
}
