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

void PollingThread::join()
{
    wait();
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
    m_worker.busy() = 0;
}

bool PollingThread::pauseUnlessStopped()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, m_worker.pause(), [this] { return m_stopping; });
    return !m_stopping;
}
