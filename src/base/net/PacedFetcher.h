#pragma once

#include "base/net/HostPace.h"
#include "base/net/PageFetcher.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Many GETs at once, politely: the transfers run side by side on one libcurl multi handle, under the pace of a
// HostPace, each host's requests in the order they were queued. Each host has a client (PageFetcher) of its own, so
// the cookies a site sets stay with it and every setting of a single fetch holds. Used by one thread only.
class PacedFetcher final {
public:
    struct Request {
        std::size_t tag = 0; // the caller's name for the request
        QString url;
        QByteArray customHeaders;
    };
    struct Result {
        std::size_t tag = 0;
        QString url;
        std::optional<QByteArray> page; // as PageFetcher::fetch() gives it; nothing after a failure, which is logged
    };
    // Asked just before a request is sent: false drops it.
    using Begin = std::function<bool(std::size_t tag)>;
    using Done = std::function<void(Result)>;
    using CarryOn = std::function<bool()>;

    // gap: the least time between two requests to one host, this client's and the others' of the pace.
    PacedFetcher(FetchSettings settings, std::chrono::milliseconds gap, HostPace& pace = HostPace::program());
    ~PacedFetcher();
    PacedFetcher(const PacedFetcher&) = delete;
    PacedFetcher& operator=(const PacedFetcher&) = delete;

    // While the flag is up, drive() ends within about a tenth of a second.
    void watchStop(const std::atomic<bool>& stop);

    void enqueue(Request request);
    // Nothing queued and nothing in flight.
    bool idle() const;

    // Sends the queued requests as the pace allows and hands each result to done on this thread as it comes, until
    // nothing is left. Once carryOn (asked between steps, at least ten times a second) says false, the queue is
    // forgotten and the transfers in flight are seen to their end, as a single fetch would be; a stop cuts them off.
    void drive(const CarryOn& carryOn, const Begin& begin, const Done& done);
    // Cuts off the transfers in flight and forgets the queue.
    void dropAll();

    // The host a request is paced by.
    static QString hostOf(const QString& url);

private:
    struct Transfer {
        QString host;
        Request request;
        PageFetcher* fetcher = nullptr;
    };

    PageFetcher& fetcherFor(const QString& host);
    // Starts what may start; the time until the next request may go (at most the stop check interval).
    std::chrono::milliseconds startReady(const Begin& begin, const Done& done);
    void finishDone(const Done& done);
    void release(const Transfer& transfer);
    void forgetQueued();
    bool stopped() const;

    FetchSettings m_settings;
    std::chrono::milliseconds m_gap;
    HostPace& m_pace;
    CURLM* m_multi;
    const std::atomic<bool>* m_stop = nullptr;
    QHash<QString, std::shared_ptr<PageFetcher>> m_fetchers;
    QHash<QString, std::deque<Request>> m_queues; // by host
    std::vector<QString> m_hostOrder;             // the hosts with a queue, in the order they got it
    QHash<CURL*, Transfer> m_inFlight;
};
