// The rate at which the intakes store hits: ResultsDatabase::insertHit, each insert committed on its own as in a
// run, into a PostgreSQL store of a private cluster on this machine against the SQLite file zxly.dat, the baseline.
// Both engines keep their defaults: every commit is flushed to disk before the insert returns (SQLite's WAL with its
// default synchronous mode, PostgreSQL's fsync and synchronous_commit), so the rates compare like with like.
#include "base/platform/DateFormats.h"
#include "store/ResultsDatabase.h"
#include "store/StoredHits.h"
#include "support/PrivateCluster.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
PrivateCluster* cluster = nullptr;

FoundPost newHit(qint64 serial)
{
    return {.title = u"城管执法现场第%1帖"_s.arg(serial),
            .link = u"http://bbs.a.cn/thread-%1-1-1.html"_s.arg(serial),
            .site = u"天涯社区"_s,
            .foundTime = DateFormats::storedTime(QTime(0, 0).addSecs(int(serial % 86400))),
            .foundDate = QDate(2024, 5, 10),
            .kind = serial % 10 < 8 ? u"0"_s : u"1"_s,
            .keywords = u"城管"_s,
            .readMark = u"0"_s};
}

// Every hit is new, as a run's are; the store starts empty.
void insertHits(benchmark::State& state, const QString& location)
{
    ResultsDatabase db(u"bench"_s);
    db.openOrCreate(location);
    qint64 serial = 0;
    for (auto _ : state) {
        if (!StoredHits(db).insertHit(newHit(serial++))) {
            state.SkipWithError("a new hit was not stored");
            break;
        }
    }
    state.counters["rows/s"] = benchmark::Counter(double(serial), benchmark::Counter::kIsRate);
}

void sqliteInserts(benchmark::State& state)
{
    const QTemporaryDir dir;
    insertHits(state, dir.filePath(ResultsDatabase::fileName()));
}

void postgresqlInserts(benchmark::State& state)
{
    const QString location = cluster->isRunning() ? cluster->createDatabase() : QString();
    if (location.isEmpty()) {
        state.SkipWithError("no private cluster (its error is on stderr)");
        return;
    }
    insertHits(state, location);
}
} // namespace

BENCHMARK(sqliteInserts)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(postgresqlInserts)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrivateCluster serverDefaults(QStringList{});
    cluster = &serverDefaults;
    if (!serverDefaults.isRunning())
        std::fprintf(stderr, "private cluster: %s\n", qPrintable(serverDefaults.error()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
