#pragma once

#include "service/ServiceClient.h"

#include <QtGlobal>

class BackgroundCalls;
class SmsQueue;

// Timer7's work: the queued alert texts go to the SMS relay one at a time, in order, each once, while SMS is
// available and a switch is on. The request runs off the UI thread and the next one starts only after it ended.
class SmsSender final {
public:
    SmsSender(const SmsQueue& queue, ServiceClient service, BackgroundCalls& calls);

    // One tick of Timer7.
    void tick();
    // The index of the next text to send.
    qsizetype cursor() const { return m_cursor; }
    bool isSending() const { return m_sending; }

private:
    const SmsQueue& m_queue;
    ServiceClient m_service;
    BackgroundCalls& m_calls;
    qsizetype m_cursor = 0;
    bool m_sending = false;
};
