#pragma once

#include <QTimer>
#include <functional>

// A timer on the UI thread whose handler takes what a worker found. It is off while its handler runs, so ticks
// never overlap, and on again after, unless it was halted for good. Its objectName is the timer's old name.
class IntakeTimer final : public QTimer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IntakeTimer)

public:
    IntakeTimer(const char* objectName, int intervalMs, std::function<void()> tick, QObject* parent = nullptr);

    // Off until resume(); a tick that is running when pause() is called still finishes.
    void pause() { stop(); }
    void resume();
    // Off for the rest of the run (quitting).
    void halt();

private:
    void runTick();

    std::function<void()> m_tick;
    bool m_halted = false;
};
