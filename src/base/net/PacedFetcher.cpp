#include "base/net/PacedFetcher.h"

#include "base/log/LogCategories.h"
#include "base/net/CurlTransfer.h"
#include "base/work/PageWork.h"

#include <QUrl>
#include <algorithm>
#include <thread>

namespace {
// How long the drive waits on its sockets before it looks at its stop flags, its pace and its caller again.
constexpr std::chrono::milliseconds stopCheckInterval{100};
} // namespace

PacedFetcher::PacedFetcher(FetchSettings settings, std::chrono::milliseconds gap, HostPace& pace)
    : m_settings(std::move(settings))
    , m_gap(gap)
    , m_pace(pace)
    , m_multi((PageFetcher::globalInit(), curl_multi_init()))
{
    if (!m_multi)
        throw FetchError("cannot create an HTTP client");
    m_pace.setMaxInFlight(m_settings.maxInFlight);
}

PacedFetcher::~PacedFetcher()
{
    dropAll();
    curl_multi_cleanup(m_multi);
}

void PacedFetcher::watchStop(const std::atomic<bool>& stop)
{
    m_stop = &stop;
    for (const std::shared_ptr<PageFetcher>& fetcher : std::as_const(m_fetchers))
        fetcher->watchStop(stop);
}

QString PacedFetcher::hostOf(const QString& url)
{
    return QUrl(url).host().toLower();
}

void PacedFetcher::enqueue(Request request)
{
    const QString host = hostOf(request.url);
    std::deque<Request>& queue = m_queues[host];
    if (queue.empty())
        m_hostOrder.push_back(host);
    queue.push_back(std::move(request));
}

bool PacedFetcher::idle() const
{
    return m_hostOrder.empty() && m_inFlight.isEmpty();
}

bool PacedFetcher::stopped() const
{
    return (m_stop && *m_stop) || CurlTransfer::allStopped();
}

PageFetcher& PacedFetcher::fetcherFor(const QString& host)
{
    std::shared_ptr<PageFetcher>& fetcher = m_fetchers[host];
    if (!fetcher) {
        fetcher = std::make_shared<PageFetcher>(m_settings);
        if (m_stop)
            fetcher->watchStop(*m_stop);
    }
    return *fetcher;
}

void PacedFetcher::drive(const CarryOn& carryOn, const Begin& begin, const Done& done)
{
    bool winding = false;
    while (!idle()) {
        if (stopped()) {
            dropAll();
            return;
        }
        if (!winding && !carryOn()) {
            // The requests under way end as a single fetch would; nothing new is sent.
            winding = true;
            forgetQueued();
        }
        const std::chrono::milliseconds wait = winding ? stopCheckInterval : startReady(begin, done);
        int running = 0;
        const CURLMcode performed = curl_multi_perform(m_multi, &running);
        if (performed == CURLM_OK)
            finishDone(done);
        if (performed != CURLM_OK ||
            (!m_inFlight.isEmpty() &&
             curl_multi_poll(m_multi, nullptr, 0, static_cast<int>(wait.count()), nullptr) != CURLM_OK)) {
            qCWarning(lcFetch) << "the HTTP client failed; the requests of this drive are given up:"
                               << curl_multi_strerror(performed);
            dropAll();
            return;
        }
        if (m_inFlight.isEmpty() && !idle())
            std::this_thread::sleep_for(wait);
    }
}

std::chrono::milliseconds PacedFetcher::startReady(const Begin& begin, const Done& done)
{
    const HostPace::Clock::time_point now = HostPace::Clock::now();
    HostPace::Clock::time_point next = now + stopCheckInterval;
    for (std::size_t i = 0; i < m_hostOrder.size();) {
        const QString host = m_hostOrder[i];
        std::deque<Request>& queue = m_queues[host];
        HostPace::Clock::time_point readyAt;
        bool started = false;
        while (!queue.empty() && !started && m_pace.tryClaim(host, m_gap, now, readyAt)) {
            Request request = std::move(queue.front());
            queue.pop_front();
            if (!begin(request.tag)) {
                m_pace.release(host, HostPace::Clock::time_point());
                continue;
            }
            PageFetcher& fetcher = fetcherFor(host);
            try {
                CURL* easy = fetcher.beginFetch(request.url, request.customHeaders);
                const CURLMcode added = curl_multi_add_handle(m_multi, easy);
                if (added != CURLM_OK) {
                    fetcher.abandonFetch();
                    throw FetchError(std::string("HTTP client failure: ") + curl_multi_strerror(added));
                }
                m_inFlight.insert(easy, Transfer{host, std::move(request), &fetcher});
                started = true;
            } catch (const FetchError&) {
                m_pace.release(host, now);
                done(Result{request.tag, request.url, std::nullopt});
            }
        }
        if (!started && !queue.empty())
            next = std::min(next, std::max(readyAt, now + std::chrono::milliseconds(1)));
        if (queue.empty()) {
            m_queues.remove(host);
            m_hostOrder.erase(m_hostOrder.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return std::chrono::ceil<std::chrono::milliseconds>(next - now);
}

// The gap counts from the end of the transfer: by then the site has seen the request, however long the request
// took to get out (a connection, a proxy, a busy machine), so the site never sees two closer than the gap.
void PacedFetcher::release(const Transfer& transfer)
{
    m_pace.release(transfer.host, HostPace::Clock::now());
}

void PacedFetcher::finishDone(const Done& done)
{
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        const auto found = m_inFlight.find(easy);
        if (found == m_inFlight.end())
            continue;
        const Transfer transfer = found.value();
        m_inFlight.erase(found);
        curl_multi_remove_handle(m_multi, easy);
        release(transfer);
        Result finished{transfer.request.tag, transfer.request.url, std::nullopt};
        // A page too large for the memory left costs that page only.
        PageWork::survive(transfer.request.url, [&] {
            try {
                finished.page = transfer.fetcher->finishFetch(transfer.request.url, result);
            } catch (const FetchError&) {
                // finishFetch() left its log line.
            }
        });
        done(std::move(finished));
    }
}

void PacedFetcher::dropAll()
{
    for (auto transfer = m_inFlight.cbegin(); transfer != m_inFlight.cend(); ++transfer) {
        curl_multi_remove_handle(m_multi, transfer.key());
        transfer->fetcher->abandonFetch();
        // Whether it reached the site is not known: it counts as sent now.
        m_pace.release(transfer->host, HostPace::Clock::now());
    }
    m_inFlight.clear();
    forgetQueued();
}

void PacedFetcher::forgetQueued()
{
    m_queues.clear();
    m_hostOrder.clear();
}
