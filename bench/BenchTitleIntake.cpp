// Tick time of the title intake against the literal algorithm (every pass matches every candidate of the run
// against every rule), with 1000 rules and a growing number of candidates.
#include "alerts/SmsQueue.h"
#include "base/platform/MemoryTrim.h"
#include "config/BuiltinSettings.h"
#include "model/AppSettings.h"
#include "model/SearchSwitches.h"
#include "search/title/BoardScanner.h"
#include "search/title/LiteralTitleIntake.h"
#include "search/title/TitleIntake.h"
#include "support/TitleIntakeRig.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int ruleCount = 1000;
constexpr int newPerTick = 10;

// Titles are made of common words; rules mostly ask for rarer ones, so about one title in a thousand hits.
struct Workload {
    QStringList common;
    QStringList rare;
    QRandomGenerator random{42};

    Workload()
    {
        for (int i = 0; i < 400; ++i)
            common.append(QString(QChar(0x4E00 + i)) + QChar(0x4E00 + 400 + i));
        for (int i = 0; i < 4000; ++i)
            rare.append(QString(QChar(0x5E00 + i)) + QChar(0x6E00 + i));
    }
    QList<KeywordRule> rules()
    {
        QList<KeywordRule> result;
        for (int i = 0; i < ruleCount; ++i) {
            QString terms = rare[int(random.bounded(rare.size()))];
            if (i % 3 == 0)
                terms += u" "_s + common[int(random.bounded(common.size()))];
            result.append({terms, u"1"_s});
        }
        return result;
    }
    CandidatePost candidate(qint64 serial)
    {
        QString title;
        for (int i = 0; i < 6; ++i)
            title += common[int(random.bounded(common.size()))];
        if (random.bounded(1000) == 0)
            title += rare[int(random.bounded(rare.size()))];
        return {u"http://bbs.a.cn/t/"_s + QString::number(serial), title, u"天涯论坛"_s, u"0"_s, u"http://bbs.a.cn"_s};
    }
};

// The intake with the workload's rules and a growing run of candidates.
struct IntakeFixture : TitleIntakeRig {
    Workload workload;
    qint64 serial = 0;

    IntakeFixture()
        : TitleIntakeRig({})
    {
        config.setRules(workload.rules());
        intake->rulesChanged();
    }
    void addCandidates(qint64 count)
    {
        for (qint64 i = 0; i < count; ++i)
            add(workload.candidate(serial++));
    }
};

void titleIntakeTick(benchmark::State& state)
{
    IntakeFixture fixture;
    fixture.addCandidates(state.range(0));
    fixture.intake->tick(); // the run so far is matched
    for (auto _ : state) {
        fixture.addCandidates(newPerTick);
        fixture.intake->tick();
    }
    state.counters["rows"] = fixture.grid.hitCount();
}

void literalTick(benchmark::State& state)
{
    Workload workload;
    const QList<KeywordRule> rules = workload.rules();
    std::vector<CandidatePost> candidates;
    for (qint64 i = 0; i < state.range(0); ++i)
        candidates.push_back(workload.candidate(i));
    LiteralTitleIntake literal;
    qint64 serial = state.range(0);
    for (auto _ : state) {
        for (int i = 0; i < newPerTick; ++i)
            candidates.push_back(workload.candidate(serial++));
        trimMemory();
        literal.tick(candidates, rules, u"fyr.vestrel.cn"_s, u"www.baidu.com"_s);
    }
    state.counters["rows"] = double(literal.rows.size());
}
} // namespace

BENCHMARK(titleIntakeTick)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// The literal pass grows with the run: beyond 10^4 candidates one tick takes longer than a few seconds.
BENCHMARK(literalTick)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
