/*
 * Defines the poll that hands finished background results to their receivers on the owner's
 * thread, and the final join.
 */
#include "base/work/BackgroundCalls.h"

namespace {
constexpr int pollIntervalMs = 50;
}

BackgroundCalls::BackgroundCalls(QObject* parent)
    : QObject(parent)
{
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &BackgroundCalls::takeFinished);
}

void BackgroundCalls::takeFinished()
{
    // A call leaves the list only after its done has run; its thread has stored the value by then,
    // so the join is short.
    for (auto call = m_calls.begin(); call != m_calls.end();) {
        if (call->take()) {
            call->thread.join();
            call = m_calls.erase(call);
        } else {
            ++call;
        }
    }
    // start() restarts the timer for the next call.
    if (m_calls.empty())
        m_poll.stop();
}

void BackgroundCalls::join()
{
    m_poll.stop();
    for (Call& call : m_calls)
        call.thread.join();
    m_calls.clear();
}
