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

    // Raised once, when the worker is to end; its fetchers watch it and give up their transfer at once.
    const std::atomic<bool>& stopFlag() const { return m_stop; }
    void requestStop() { m_stop = true; }

protected:
    // The start of a pass: true when its switch lets it work. The flag goes up before the switch is read, so an
    // editing pause that switched off and then read 0 cannot miss a pass that goes on to work.
    template <typename SwitchedOn> bool claimPass(SwitchedOn switchedOn)
    {
        m_busy = 1;
        if (switchedOn())
            return true;
        m_busy = 0;
        return false;
    }

private:
    std::atomic<int> m_busy{0};
    std::atomic<bool> m_stop{false};
};
