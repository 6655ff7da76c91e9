#pragma once

#include <QHash>
#include <QString>
#include <chrono>
#include <mutex>

// The pace of the program's requests to the sites it reads, shared by every worker that reads them: one request in
// flight per host, the next one to a host no sooner than its gap after the previous one ended, and no more than
// a number of requests in flight for the whole program.
class HostPace final {
public:
    using Clock = std::chrono::steady_clock;

    explicit HostPace(int maxInFlight = defaultMaxInFlight);
    // The program's own, which the scanning workers share.
    static HostPace& program();
    static constexpr int defaultMaxInFlight = 32;

    void setMaxInFlight(int maxInFlight);
    int maxInFlight() const;

    // Takes the host for one request when nothing is in flight to it, the gap since its last request has passed
    // and the program is below its number in flight. Otherwise false, with readyAt the earliest time worth asking
    // again.
    bool tryClaim(const QString& host, std::chrono::milliseconds gap, Clock::time_point now,
                  Clock::time_point& readyAt);
    // Gives the host back; sentAt is when its request ended (a default time point for a request never sent).
    void release(const QString& host, Clock::time_point sentAt);

private:
    struct Host {
        bool inFlight = false;
        Clock::time_point lastSent;
    };

    mutable std::mutex m_mutex;
    QHash<QString, Host> m_hosts;
    int m_maxInFlight;
    int m_inFlight = 0;
};
