// The analysis queries on a file of 10^6 hits over three years: the records browser's opening (its per-site counts
// and the last week), a title search over a year, the monthly chart of one keyword (a quarter of the hits are its)
// and a tick of today's ranking bar. Each goes through the program's database and is measured against the sqlite3
// shell running the very same statements on the same file (a process started for each run, as a plain client of
// the file). The run ends with each pair's times and their ratio.
#include "PairRatio.h"
#include "SeededHits.h"
#include "analysis/HitRecords.h"
#include "analysis/KeywordStatistics.h"
#include "analysis/TodayRanking.h"
#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "model/StoredHitsModel.h"
#include "store/AnalysisStatements.h"
#include "store/ResultsDatabase.h"
#include "store/ScopedTransaction.h"
#include "store/StoreStatistics.h"
#include "store/StoredHits.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <string>

using namespace Qt::StringLiterals;

namespace {
constexpr int hitCount = 1'000'000;
constexpr int keywordShare = 4; // every fourth hit is the keyword's
const QString keyword = u"城管"_s;
const QDate firstDay(2022, 1, 1);
constexpr int days = 3 * 365;
const QDate today = firstDay.addDays(days - 1);
const QString searchedWord = u"拆迁"_s; // in every twentieth title
constexpr int searchedShare = 20;

// Hits are stored as they are found, day after day, about 913 a day.
int dayOf(int hit)
{
    return static_cast<int>(static_cast<qint64>(hit) * days / hitCount);
}

QString keywordOf(int hit)
{
    return hit % keywordShare == 0 ? keyword : u"词%1"_s.arg(hit % 40);
}

// The hits from the given number of days before the last day on, of which the title holds the searched word or not.
int hitsSince(int daysBefore, bool searchedTitles)
{
    int count = 0;
    for (int i = 0; i < hitCount; ++i)
        count += dayOf(i) >= days - 1 - daysBefore && (!searchedTitles || i % searchedShare == 0);
    return count;
}

// The keyword texts of the file's last day.
qsizetype keywordsOfLastDay()
{
    QSet<QString> keywords;
    for (int i = 0; i < hitCount; ++i) {
        if (dayOf(i) == days - 1)
            keywords.insert(keywordOf(i));
    }
    return keywords.size();
}

// The keyword in every fourth hit and thirty others, on thirty sites over three years in the order of their days, in
// one transaction through one prepared statement.
void storeHits(ResultsDatabase& db)
{
    ScopedTransaction transaction(db.connection());
    QSqlQuery insert = SeededHits::prepareInsert(db);
    insert.bindValue(u":pk4"_s, u"12:00:00"_s);
    insert.bindValue(u":pk6"_s, u"0"_s);
    insert.bindValue(u":pk8"_s, u"0"_s);
    for (int i = 0; i < hitCount; ++i) {
        insert.bindValue(u":pk1"_s,
                         i % searchedShare == 0 ? u"城南%1安置房进度如何"_s.arg(searchedWord) : u"帖子%1"_s.arg(i));
        insert.bindValue(u":pk2"_s, u"http://bbs.a.cn/thread-%1.html"_s.arg(i));
        insert.bindValue(u":pk3"_s, u"网站%1"_s.arg(i % 30));
        insert.bindValue(u":pk5"_s, DateFormats::storedDate(firstDay.addDays(dayOf(i))));
        insert.bindValue(u":pk7"_s, keywordOf(i));
        SeededHits::insertRow(insert);
    }
    transaction.commit();
}

// A text value of the shell's ".parameter set": the shell takes the double quotes, SQL the single ones.
QString textValue(const QString& text)
{
    return u"\"'"_s + text + u"'\""_s;
}

QString dateText(QDate day)
{
    return textValue(DateFormats::storedDate(day));
}

// The statements with their parameters, as the sqlite3 shell runs them; the output's line count is checked.
struct ShellScript {
    QStringList parameters; // ":pkN value" pairs, values quoted
    QStringList statements;
    qsizetype expectedLines = 0;
};

void runShell(benchmark::State& state, const ShellScript& script)
{
    const QString shell = QStandardPaths::findExecutable(u"sqlite3"_s);
    if (shell.isEmpty()) {
        state.SkipWithError("sqlite3 is not installed (scripts/deps installs it)");
        return;
    }
    QString text;
    for (const QString& parameter : script.parameters)
        text += u".parameter set "_s + parameter + u'\n';
    for (const QString& statement : script.statements)
        text += statement + u";\n"_s;
    const QString path = SeededHits::databasePath(storeHits);
    QByteArray output;
    for (auto _ : state) {
        QProcess process;
        process.start(shell, {u"-readonly"_s, path});
        process.write(text.toUtf8());
        process.closeWriteChannel();
        process.waitForFinished(-1);
        output = process.readAllStandardOutput();
    }
    if (output.count('\n') != script.expectedLines)
        state.SkipWithError("the shell did not give the expected rows");
}

// The program's side of a pair: the database opened once, the clock on the file's last day.
template <typename Read> void runProgram(benchmark::State& state, Read read)
{
    Clock::setFixedNow(QDateTime(today, QTime(12, 0)));
    ResultsDatabase db;
    db.openOrCreate(SeededHits::databasePath(storeHits));
    for (auto _ : state) {
        if (!read(db)) {
            state.SkipWithError("the program did not read what the file holds");
            break;
        }
    }
    Clock::setFixedNow(std::nullopt);
}

constexpr int siteCount = 30;

void browserOpening(benchmark::State& state)
{
    const int weekHits = hitsSince(7, false);
    runProgram(state, [weekHits](ResultsDatabase& db) {
        const QStringList lines = HitRecords::siteCountLines(StoreStatistics(db).hitCountsBySite());
        StoredHitsModel model;
        model.setHits(HitRecords::lastWeek(StoredHits(db)), CategoryWording::RecordsBrowser);
        return lines.size() == siteCount + 1 && model.hitCount() == weekHits;
    });
}

void browserOpeningShell(benchmark::State& state)
{
    runShell(state, {{u":pk1 "_s + dateText(today.addDays(-7)), u":pk2 "_s + dateText(today)},
                     {AnalysisStatements::hitCountsBySite, AnalysisStatements::hitsBetweenDays},
                     siteCount + hitsSince(7, false)});
}

void yearTitleSearch(benchmark::State& state)
{
    const HitRecords::Search search{searchedWord, today.addDays(-365), today};
    const int found = hitsSince(365, true);
    runProgram(state, [&search, found](ResultsDatabase& db) {
        StoredHitsModel model;
        model.setHits(HitRecords::search(StoredHits(db), search), CategoryWording::RecordsBrowser);
        return model.hitCount() == found;
    });
}

void yearTitleSearchShell(benchmark::State& state)
{
    runShell(state, {{u":pk1 "_s + textValue(u'%' + searchedWord + u'%'), u":pk2 "_s + dateText(today.addDays(-365)),
                      u":pk3 "_s + dateText(today)},
                     {AnalysisStatements::hitsWithTitleLike},
                     hitsSince(365, true)});
}

void keywordMonths(benchmark::State& state)
{
    runProgram(state, [](ResultsDatabase& db) {
        const KeywordStatistics::KeywordMonths months = KeywordStatistics::keywordByMonth(StoreStatistics(db), keyword);
        return months.chart.bars.size() == 12 && months.summary.contains(QString::number(hitCount / keywordShare));
    });
}

void keywordMonthsShell(benchmark::State& state)
{
    runShell(state, {{u":pk1 "_s + textValue(keyword)},
                     {AnalysisStatements::ofKeyword, AnalysisStatements::ofKeywordByMonth},
                     1 + 12});
}

void rankingTick(benchmark::State& state)
{
    runProgram(state, [](ResultsDatabase& db) { return TodayRanking::read(StoreStatistics(db)).total > 0; });
}

void rankingTickShell(benchmark::State& state)
{
    runShell(state, {{u":pk1 "_s + dateText(today)}, {AnalysisStatements::byKeywordOnDay}, keywordsOfLastDay()});
}

} // namespace

// The shell works in a process of its own: every time is the wall clock's.
BENCHMARK(browserOpening)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(browserOpeningShell)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(yearTitleSearch)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(yearTitleSearchShell)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(keywordMonths)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(keywordMonthsShell)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(rankingTick)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(rankingTickShell)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<PairRatio::Pair> pairs;
    for (const char* name : {"browserOpening", "yearTitleSearch", "keywordMonths", "rankingTick"})
        pairs.push_back({name, std::string(name) + "Shell", std::string(name) + " in the program"});
    PairRatio reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
