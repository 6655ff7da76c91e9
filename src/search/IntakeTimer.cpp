/*
 * Runs the tick with the timer stopped, restarting it afterwards unless halt() was called.
 */
#include "search/IntakeTimer.h"

IntakeTimer::IntakeTimer(const char* objectName, int intervalMs, std::function<void()> tick, QObject* parent)
    : QTimer(parent)
    , m_tick(std::move(tick))
{
    setObjectName(QLatin1String(objectName));
    setInterval(intervalMs);
    connect(this, &QTimer::timeout, this, &IntakeTimer::runTick);
}

void IntakeTimer::resume()
{
    if (!m_halted)
        start();
}

void IntakeTimer::halt()
{
    m_halted = true;
    stop();
}

void IntakeTimer::runTick()
{
    // Stopping first keeps a slow tick from overlapping the next one.
    stop();
    m_tick();
    resume();
}
