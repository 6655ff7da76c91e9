#include "base/work/PollingThread.h"

#include "base/work/Worker.h"

PollingThread::PollingThread(Worker& worker, QObject* parent)
    : QThread(parent)
    , m_worker(worker)
{
    setObjectName(QLatin1String(worker.threadName()));
}

PollingThread::~PollingThread()
{
    stop();
}

void PollingThread::requestStop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_worker.requestStop();
    requestInterruption();
    m_wake.notify_all();
}

// QThread::wait() learns of the end through a lock a race checker cannot see; taking the mutex that the loop
// released last makes the end visible to it too.
void PollingThread::join()
{
    wait();
    std::lock_guard lock(m_mutex);
}

void PollingThread::stop()
{
    requestStop();
    join();
}

void PollingThread::run()
{
    while (pauseUnlessStopped()) {
        m_worker.busy() = 0;
        m_worker.runPass();
    }
    std::lock_guard lock(m_mutex);
    m_worker.busy() = 0;
}

bool PollingThread::pauseUnlessStopped()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, m_worker.pause(), [this] { return m_stopping; });
    return !m_stopping;
}
