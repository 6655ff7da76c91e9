// The draft of a week's briefing on a file of 10^6 hits over one year (about 19,000 in the week drafted): the
// counts, the hot posts, the microblog texts and the table by site read from the store, the chart drawn and the
// document written as RTF. Measured against reading the week's hits once, row by row, through the program's own
// statement of the records browser, on the same file in the same run. The run ends with both times and their ratio.
#include "PairRatio.h"
#include "SeededHits.h"
#include "analysis/BriefingDraft.h"
#include "analysis/BriefingFacts.h"
#include "base/platform/DateFormats.h"
#include "briefing/RtfWriter.h"
#include "store/ResultsDatabase.h"
#include "store/ScopedTransaction.h"
#include "store/StoredHits.h"

#include <QGuiApplication>
#include <QSqlQuery>
#include <QTextDocument>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int hitCount = 1'000'000;
constexpr int days = 365;
const QDate firstDay(2024, 1, 1);
const QDate lastDay = firstDay.addDays(days - 1);
// The last full week of the file, Monday to Sunday.
const BriefingPeriod week = BriefingPeriod::lastWeek(lastDay);

int dayOf(int hit)
{
    return static_cast<int>(static_cast<qint64>(hit) * days / hitCount);
}

// Forty keywords, every seventh hit of a two-term rule; every tenth hit a microblog text, every third a content hit;
// one post in fifty found again on another site.
void storeHits(ResultsDatabase& db)
{
    ScopedTransaction transaction(db.connection());
    QSqlQuery insert = SeededHits::prepareInsert(db);
    insert.bindValue(u":pk8"_s, u"0"_s);
    for (int i = 0; i < hitCount; ++i) {
        const int post = i % 50 == 1 ? i - 1 : i;
        insert.bindValue(u":pk1"_s, u"帖子%1的标题，说的是本地的事"_s.arg(post));
        insert.bindValue(u":pk2"_s, u"http://bbs%1.example.cn/thread-%2.html"_s.arg(post % 30).arg(post));
        insert.bindValue(u":pk3"_s, u"网站%1"_s.arg(i % 30));
        insert.bindValue(u":pk4"_s, QTime(0, 0).addSecs(i % 86400).toString(u"HH:mm:ss"_s));
        insert.bindValue(u":pk5"_s, DateFormats::storedDate(firstDay.addDays(dayOf(i))));
        insert.bindValue(u":pk6"_s, i % 10 == 0 ? u"2"_s : (i % 3 == 0 ? u"1"_s : u"0"_s));
        insert.bindValue(u":pk7"_s, i % 7 == 0 ? u"词%1,词%2"_s.arg(i % 40).arg((i + 1) % 40) : u"词%1"_s.arg(i % 40));
        SeededHits::insertRow(insert);
    }
    transaction.commit();
}

void draftWeek(benchmark::State& state)
{
    ResultsDatabase db(u"bench-draft"_s);
    db.openOrCreate(SeededHits::databasePath(storeHits));
    for (auto _ : state) {
        QTextDocument document;
        const BriefingFacts facts = BriefingFacts::read(db, week);
        BriefingDraft::write(document, facts);
        const QByteArray rtf = toRtf(document);
        if (facts.hotPosts.size() != BriefingFacts::hotPostCount || facts.microblogs.isEmpty() || rtf.size() < 10000)
            state.SkipWithError("the draft misses what the week holds");
        benchmark::DoNotOptimize(rtf.data());
    }
}

void weekScan(benchmark::State& state)
{
    ResultsDatabase db(u"bench-scan"_s);
    db.openOrCreate(SeededHits::databasePath(storeHits));
    for (auto _ : state) {
        const QList<StoredHit> hits = StoredHits(db).hitsBetween(week.first, week.last);
        if (hits.size() < 10000)
            state.SkipWithError("the week has too few hits");
        benchmark::DoNotOptimize(hits.data());
    }
}

BENCHMARK(draftWeek)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(weekScan)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

// The chart is drawn with fonts: a GUI application, offscreen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PairRatio reporter({{"draftWeek", "weekScan", "draft of a week (draftWeek)"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
