// How the board walk spreads over watchers: 1, 2 and 4 headless watchers, each with its share (--shard K/N), walk a
// fixture forum of 1,000 boards on a dozen sites whose pages each take a fixed delay, into one PostgreSQL store.
// Measures the wall time of one walk (from the first board read to the last board read by any watcher) against one
// watcher's in the same run, and the board requests of each watcher. VESTREL_BENCH_BOARDS and
// VESTREL_BENCH_PAGE_DELAY_MS (20) change the forum.
#include "support/ShardedForum.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

using namespace ShardedForum;

namespace {
PrivateCluster* cluster = nullptr;
double oneWatcherSeconds = 0;

int settingOr(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Whether every board has been read by one of the watchers.
bool walkDone(const std::vector<std::unique_ptr<Watcher>>& watchers, int boards)
{
    QList<int> reads(boards, 0);
    for (const auto& watcher : watchers) {
        const QList<int> own = watcher->readsPerBoard();
        for (int board = 0; board < boards; ++board)
            reads[board] += own[board];
    }
    return std::all_of(reads.begin(), reads.end(), [](int read) { return read > 0; });
}

void oneWalk(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int boards = settingOr("VESTREL_BENCH_BOARDS", 1000);
    const int delayMs = settingOr("VESTREL_BENCH_PAGE_DELAY_MS", 20);
    if (!cluster->isRunning()) {
        state.SkipWithError(qPrintable(cluster->error()));
        return;
    }
    for (auto _ : state) {
        const QString store = cluster->createDatabase();
        std::vector<std::unique_ptr<Watcher>> watchers;
        for (int index = 1; index <= count; ++index)
            watchers.push_back(std::make_unique<Watcher>(index, count, boards, delayMs));
        for (const auto& watcher : watchers) {
            if (!watcher->start(store)) {
                state.SkipWithError("a watcher did not start");
                return;
            }
        }
        // The walk is timed from its first request: the program's start is not the walk.
        while (std::none_of(watchers.begin(), watchers.end(), [](const auto& w) { return w->boardsRead() > 0; }))
            QThread::msleep(20);
        QElapsedTimer walk;
        walk.start();
        while (!walkDone(watchers, boards))
            QThread::msleep(100);
        const double seconds = static_cast<double>(walk.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);

        std::vector<int> requests;
        for (const auto& watcher : watchers) {
            const QList<int> reads = watcher->readsPerBoard();
            int sum = 0;
            for (int read : reads)
                sum += read;
            requests.push_back(sum);
            watcher->kill(SIGTERM);
        }
        if (count == 1)
            oneWatcherSeconds = seconds;
        state.counters["boards"] = boards;
        state.counters["requests_min"] = *std::min_element(requests.begin(), requests.end());
        state.counters["requests_max"] = *std::max_element(requests.begin(), requests.end());
        if (oneWatcherSeconds > 0)
            state.counters["speedup_vs_1"] = oneWatcherSeconds / seconds;
    }
}
} // namespace

BENCHMARK(oneWalk)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrivateCluster privateCluster;
    cluster = &privateCluster;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
