// The monthly chart of one keyword (its number of hits, and its hits by month) in a file of 10^6 hits, a quarter of
// them the keyword's: the program's statements through its database, against the sqlite3 shell running the very
// same statements on the same file (a process started for each run, as a plain client of the file). The run ends
// with the time of the program's chart and the ratio of the two.
#include "analysis/KeywordStatistics.h"
#include "base/platform/DateFormats.h"
#include "store/HitCountStatements.h"
#include "store/ResultsDatabase.h"
#include "store/ScopedTransaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

using namespace Qt::StringLiterals;

namespace {
constexpr int hitCount = 1'000'000;
constexpr int keywordShare = 4; // every fourth hit is the keyword's
const QString keyword = u"城管"_s;
const QDate firstDay(2022, 1, 1);
constexpr int days = 3 * 365;

// The keyword in every fourth hit and thirty others, on thirty sites over three years, in one transaction through
// one prepared statement.
void storeHits(ResultsDatabase& db)
{
    // The indexes grow with every row: a larger page cache keeps them in memory while the rows go in.
    db.exec(u"PRAGMA cache_size=-262144"_s);
    ScopedTransaction transaction(db.connection());
    QSqlQuery insert(db.connection());
    if (!insert.prepare(u"insert into data(帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字,读取否) "
                        u"values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6,:pk7,:pk8)"_s))
        qFatal("seeding failed: %s", qPrintable(insert.lastError().text()));
    insert.bindValue(u":pk4"_s, u"12:00:00"_s);
    insert.bindValue(u":pk6"_s, u"0"_s);
    insert.bindValue(u":pk8"_s, u"0"_s);
    for (int i = 0; i < hitCount; ++i) {
        insert.bindValue(u":pk1"_s, u"帖子%1"_s.arg(i));
        insert.bindValue(u":pk2"_s, u"http://bbs.a.cn/thread-%1.html"_s.arg(i));
        insert.bindValue(u":pk3"_s, u"网站%1"_s.arg(i % 30));
        insert.bindValue(u":pk5"_s, DateFormats::storedDate(firstDay.addDays(i % days)));
        insert.bindValue(u":pk7"_s, i % keywordShare == 0 ? keyword : u"词%1"_s.arg(i % 40));
        if (!insert.exec())
            qFatal("seeding failed: %s", qPrintable(insert.lastError().text()));
    }
    transaction.commit();
}

// Made once for the whole run.
QString databasePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = QDir(dir.path()).filePath(ResultsDatabase::fileName());
        ResultsDatabase db(u"bench-writer"_s);
        db.openOrCreate(file);
        storeHits(db);
        return file;
    }();
    return path;
}

void keywordMonths(benchmark::State& state)
{
    ResultsDatabase db;
    db.openOrCreate(databasePath());
    KeywordStatistics::KeywordMonths months;
    for (auto _ : state) {
        months = KeywordStatistics::keywordByMonth(db, keyword);
        benchmark::DoNotOptimize(months);
    }
    if (months.chart.bars.size() != 12 || !months.summary.contains(QString::number(hitCount / keywordShare)))
        state.SkipWithError("the chart does not hold every month of the keyword's hits");
}

void sqliteShell(benchmark::State& state)
{
    const QString shell = QStandardPaths::findExecutable(u"sqlite3"_s);
    if (shell.isEmpty()) {
        state.SkipWithError("sqlite3 is not installed (scripts/deps installs it)");
        return;
    }
    const QString path = databasePath();
    const QByteArray script = QString(u".parameter set :pk1 '"_s + keyword + u"'\n"_s + HitCountStatements::ofKeyword +
                                      u";\n"_s + HitCountStatements::ofKeywordByMonth + u";\n"_s)
                                  .toUtf8();
    QByteArray output;
    for (auto _ : state) {
        QProcess process;
        process.start(shell, {u"-readonly"_s, path});
        process.write(script);
        process.closeWriteChannel();
        process.waitForFinished(-1);
        output = process.readAllStandardOutput();
    }
    if (output.count('\n') != 1 + 12)
        state.SkipWithError("the shell did not give the total and twelve months");
}

// The console output, then the two times and their ratio.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (!run.error_occurred)
                m_milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(reports);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_milliseconds.contains("keywordMonths") && m_milliseconds.contains("sqliteShell"))
            std::printf("one keyword's months: program %.0f ms, sqlite3 shell %.0f ms; program / shell = %.2f\n",
                        m_milliseconds.at("keywordMonths"), m_milliseconds.at("sqliteShell"),
                        m_milliseconds.at("keywordMonths") / m_milliseconds.at("sqliteShell"));
    }

private:
    std::map<std::string, double> m_milliseconds;
};
} // namespace

BENCHMARK(keywordMonths)->UseRealTime()->Unit(benchmark::kMillisecond);
// The shell works in a process of its own: its time is the wall clock's.
BENCHMARK(sqliteShell)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
