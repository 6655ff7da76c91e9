/*
 * Sends the queued texts one at a time, running each request on a BackgroundCalls thread. m_cursor
 * moves forward through the queue's texts and is never reset. m_sending is raised before a request
 * starts and cleared in its completion callback, so tick() skips until that callback has run.
 */
#include "alerts/SmsSender.h"

#include "alerts/SmsQueue.h"
#include "base/log/LogCategories.h"
#include "base/work/BackgroundCalls.h"

SmsSender::SmsSender(const SmsQueue& queue, ServiceClient service, BackgroundCalls& calls)
    : m_queue(queue)
    , m_service(std::move(service))
    , m_calls(calls)
{}

void SmsSender::tick()
{
    // The queue's settings are read on every tick, so turning SMS or every switch off pauses
    // sending without moving the cursor.
    if (m_sending || !m_queue.serviceAvailable || !m_queue.anyAlertsOn() || m_cursor >= m_queue.texts().size())
        return;
    // A text that fails is dropped: the cursor moves on before the answer.
    const QString text = m_queue.texts().at(m_cursor++);
    m_sending = true;
    m_calls.start(
        [service = m_service, phone = m_queue.phone, text] {
            try {
                service.addsj(phone, text);
            } catch (const FetchError& error) {
                qCWarning(lcService) << "an SMS text was dropped:" << error.what();
            }
            return true;
        },
        [this](bool) { m_sending = false; });
}
