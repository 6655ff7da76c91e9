/*
 * Runs one easy handle on a multi handle until the transfer finishes, checking a process-wide stop
 * flag and the caller's own flag before every step. stopAll() and resumeAll() set that shared flag
 * for all threads. run() returns the transfer's own CURLcode and throws only on a stop or on a
 * failure of the multi handle.
 */
#include "base/net/CurlTransfer.h"

#include "base/net/PageFetcher.h"

#include <QScopeGuard>
#include <atomic>
#include <string>

namespace {

// How long a transfer waits on its sockets before it looks at the stop flags again.
constexpr int stopCheckIntervalMs = 100;

std::atomic<bool> allTransfersStopped{false};

void checkMulti(CURLMcode result)
{
    if (result != CURLM_OK)
        throw FetchError(std::string("HTTP client failure: ") + curl_multi_strerror(result));
}

} // namespace

CURLcode CurlTransfer::run(CURLM* multi, CURL* easy, const std::function<bool()>& stopRequested)
{
    checkMulti(curl_multi_add_handle(multi, easy));
    // The easy handle leaves the multi handle on every exit, a throw included.
    const auto detach = qScopeGuard([multi, easy] { curl_multi_remove_handle(multi, easy); });
    int running = 1;
    while (running > 0) {
        if (allTransfersStopped || stopRequested())
            throw FetchError("stopped");
        checkMulti(curl_multi_perform(multi, &running));
        if (running > 0)
            checkMulti(curl_multi_poll(multi, nullptr, 0, stopCheckIntervalMs, nullptr));
    }
    int queued = 0;
    // Only this easy handle was added to the multi handle, so the first message read is this
    // transfer's result.
    const CURLMsg* done = curl_multi_info_read(multi, &queued);
    if (!done || done->msg != CURLMSG_DONE)
        throw FetchError("the request ended without a result");
    return done->data.result;
}

void CurlTransfer::stopAll()
{
    allTransfersStopped = true;
}

void CurlTransfer::resumeAll()
{
    allTransfersStopped = false;
}

bool CurlTransfer::allStopped()
{
    return allTransfersStopped;
}
