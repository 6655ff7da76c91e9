#pragma once

#include <atomic>
#include <chrono>

// A scanning worker: one pass of its work at a time. Tests call runPass() directly; a PollingThread runs
// it in a loop with the worker's pause.
class Worker {
public:
    virtual ~Worker() = default;
    virtual void runPass() = 0;
    virtual std::chrono::milliseconds pause() const = 0;
    virtual const char* threadName() const = 0;

    // 1 while a pass is doing real work; the list editors wait for it to read 0.
    std::atomic<int>& busy() { return m_busy; }

private:
    std::atomic<int> m_busy{0};
};
