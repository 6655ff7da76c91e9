/*
 * Qt Test cases for HitQueue, a shared list that readers copy from their own index, and for
 * PollingThread, which repeatedly calls a Worker's runPass, waits pause() between passes and can
 * be stopped. Two workers defined here record from inside their passes what the thread did, and
 * the test slots check that record once the thread has finished.
 */
#include "base/work/HitQueue.h"
#include "base/work/PollingThread.h"
#include "base/work/Worker.h"

#include <QTest>
#include <atomic>
#include <thread>

namespace {
// A writer stores i and -i together, so a reader can spot an entry it saw half-written.
struct Pair {
    int first = 0;
    int second = 0;
};

// Counts its passes and records the busy flag each pass found.
class CountingWorker final : public Worker {
public:
    explicit CountingWorker(std::chrono::milliseconds pauseLength)
        : m_pause(pauseLength)
    {}
    void runPass() override
    {
        // A busy flag that is still set means the thread did not reset it after the previous pass.
        if (busy() != 0)
            busyLeftOn = true;
        // Setting it every pass lets the next pass check that the thread cleared it.
        busy() = 1;
        ++passes;
    }
    std::chrono::milliseconds pause() const override { return m_pause; }
    const char* threadName() const override { return "counting"; }

    std::atomic<int> passes{0};
    std::atomic<bool> busyLeftOn{false};

private:
    std::chrono::milliseconds m_pause;
};

// A pass that holds on until the test lets it go, and notes whether the worker's stop flag was up by then.
class HeldWorker final : public Worker {
public:
    void runPass() override
    {
        ++passes;
        // The pass spins until the test lets it go, keeping the thread busy while stop is
        // requested.
        while (!released)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Read after the release, so it shows the flag was already raised while this pass was
        // running.
        sawStopFlag = stopFlag().load();
    }
    std::chrono::milliseconds pause() const override { return std::chrono::milliseconds(0); }
    const char* threadName() const override { return "held"; }

    std::atomic<int> passes{0};
    std::atomic<bool> released{false};
    std::atomic<bool> sawStopFlag{false};
};
} // namespace

class TestQueues final : public QObject {
    Q_OBJECT

private slots:
    void readersKeepTheirOwnCursor();
    void readersNeverSeeHalfAnEntry();
    void threadRunsPassesWithBusyFlagReset();
    void stopCutsALongPauseShort();
    void requestStopRaisesTheFlagAndJoinWaits();
};

void TestQueues::readersKeepTheirOwnCursor()
{
    HitQueue<int> queue;
    for (int i = 0; i < 5; ++i)
        queue.append(i);
    QCOMPARE(queue.size(), std::size_t(5));
    // copyFrom(n) returns the entries from index n to the end; an index at or past the end gives
    // an empty vector rather than an error.
    QCOMPARE(queue.copyFrom(3), (std::vector<int>{3, 4}));
    QCOMPARE(queue.copyFrom(0).size(), std::size_t(5));
    QVERIFY(queue.copyFrom(5).empty());
    QVERIFY(queue.copyFrom(9).empty());
    QVERIFY(queue.containsIf([](int v) { return v == 4; }));
    QVERIFY(!queue.containsIf([](int v) { return v == 7; }));
}

void TestQueues::readersNeverSeeHalfAnEntry()
{
    HitQueue<Pair> queue;
    constexpr int count = 20000;
    std::thread writer([&queue] {
        for (int i = 0; i < count; ++i)
            queue.append({i, -i});
    });
    std::size_t cursor = 0;
    bool consistent = true;
    // The reader keeps copying from its cursor while the writer appends, checking that every entry
    // holds its own index and the negated index.
    while (cursor < count) {
        for (const Pair& entry : queue.copyFrom(cursor)) {
            consistent = consistent && entry.first == static_cast<int>(cursor) && entry.second == -entry.first;
            ++cursor;
        }
    }
    writer.join();
    QVERIFY(consistent);
    QCOMPARE(cursor, std::size_t(count));
}

void TestQueues::threadRunsPassesWithBusyFlagReset()
{
    CountingWorker worker(std::chrono::milliseconds(1));
    PollingThread thread(worker);
    thread.start();
    // QTRY_VERIFY polls until three passes have run or its default timeout expires.
    QTRY_VERIFY(worker.passes >= 3);
    thread.stop();
    QVERIFY(thread.isFinished());
    QVERIFY(!worker.busyLeftOn);
    // The flag is reset after the final pass as well, not only between passes.
    QCOMPARE(worker.busy().load(), 0);
    QCOMPARE(thread.objectName(), QStringLiteral("counting"));
}

void TestQueues::stopCutsALongPauseShort()
{
    // With an hour's pause, only an interrupted wait lets stop() return at all.
    CountingWorker worker(std::chrono::hours(1));
    PollingThread thread(worker);
    thread.start();
    thread.stop();
    QVERIFY(thread.isFinished());
    // No pass had run by the time the stop took effect.
    QCOMPARE(worker.passes.load(), 0);
}

void TestQueues::requestStopRaisesTheFlagAndJoinWaits()
{
    HeldWorker worker;
    PollingThread thread(worker);
    thread.start();
    QTRY_COMPARE(worker.passes.load(), 1);

    // requestStop raises the flag and returns without waiting; join is the call that waits for the
    // pass to finish.
    thread.requestStop();
    QVERIFY(worker.stopFlag());
    QVERIFY2(thread.isRunning(), "the held pass is still under way: asking did not wait for it");
    worker.released = true;
    thread.join();
    QVERIFY(thread.isFinished());
    QVERIFY(worker.sawStopFlag);
    // After the flag is raised the thread starts no second pass.
    QCOMPARE(worker.passes.load(), 1);
}

QTEST_GUILESS_MAIN(TestQueues)
#include "TestQueues.moc"
