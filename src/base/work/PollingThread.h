#pragma once

#include <QThread>
#include <condition_variable>
#include <mutex>

class Worker;

// Runs a worker's passes on a thread of its own: pause, busy flag to 0, pass; until it is asked to stop.
class PollingThread final : public QThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PollingThread)

public:
    explicit PollingThread(Worker& worker, QObject* parent = nullptr);
    ~PollingThread() override;

    // Asks the loop to end without waiting: cuts its pause short and raises the worker's stop flag, which ends
    // the transfer of a pass under way. Many threads asked first and joined after stop together.
    void requestStop();
    // Waits until the current pass has returned and the loop has ended.
    void join();
    // requestStop(), then join().
    void stop();

protected:
    void run() override;

private:
    bool pauseUnlessStopped();

    Worker& m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};
