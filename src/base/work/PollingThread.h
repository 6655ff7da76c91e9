#pragma once

#include <QThread>
#include <condition_variable>
#include <mutex>

class Worker;

// Runs a worker's passes on a thread of its own: pause, busy flag to 0, pass; until stop() is called.
class PollingThread final : public QThread {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PollingThread)

public:
    explicit PollingThread(Worker& worker, QObject* parent = nullptr);
    ~PollingThread() override;

    // Asks the loop to end and cuts its pause short, without waiting.
    void requestStop();
    // Waits until the current pass has returned and the loop has ended.
    void join() { wait(); }
    // Both of the above.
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
