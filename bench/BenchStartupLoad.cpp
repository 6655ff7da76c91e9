// The start-up load of a display window holding 10^4 and 10^5 hits of today (the file opened, every row read,
// the four grids filled) against a plain select of the same rows, in the same order, that opens the same file,
// reads every column of every row and keeps nothing.
#include "base/platform/DateFormats.h"
#include "model/AppSettings.h"
#include "model/HitGridModel.h"
#include "store/ResultsDatabase.h"
#include "store/ScopedTransaction.h"
#include "store/StartupLoad.h"
#include "store/StoredHits.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QDate today(2024, 5, 10);

// Seven hits in ten are title hits, two content hits, one a microblog hit; some have two keywords, some are read.
void storeHits(ResultsDatabase& db, int count)
{
    ScopedTransaction transaction(db.connection());
    for (int i = 0; i < count; ++i) {
        const int tenth = i % 10;
        const QString kind = tenth < 7 ? u"0"_s : (tenth < 9 ? u"1"_s : u"2"_s);
        StoredHits(db).insertHit({.title = u"城管执法现场第%1帖"_s.arg(i),
                                  .link = u"http://bbs.a.cn/thread-%1-1-1.html"_s.arg(i),
                                  .site = u"天涯社区"_s,
                                  .foundTime = DateFormats::storedTime(QTime(0, 0).addSecs(i % 86400)),
                                  .foundDate = today,
                                  .kind = kind,
                                  .keywords = i % 3 == 0 ? u"城管,拆迁"_s : u"城管"_s,
                                  .readMark = i % 4 == 0 ? u"1"_s : u"0"_s});
    }
    transaction.commit();
}

// One file per row count, made once for the whole run.
QString databaseWith(int rows)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto found = paths.find(rows);
    if (found != paths.end())
        return found->second;
    const QString path = QDir(dir.path()).filePath(u"%1-"_s.arg(rows) + ResultsDatabase::fileName());
    ResultsDatabase db(u"bench-writer"_s);
    db.openOrCreate(path);
    storeHits(db, rows);
    return paths.emplace(rows, path).first->second;
}

AppSettings todayWindow()
{
    AppSettings settings;
    settings.displayWindow = DisplayWindow::Today;
    return settings;
}

// The four grids of the main window, taking the loaded rows as the program's start does.
struct Grids {
    HitGrid<TitleRow> titles;
    HitGrid<ContentHit> contents;
    HitGrid<MicroblogHit> microblogs;
    HitGrid<WatchedUserHit> watchedUsers;

    explicit Grids(StartupContent& content)
    {
        watchedUsers.appendHits(std::move(content.watchedUserRows));
        titles.appendHits(std::move(content.titleRows));
        contents.appendHits(std::move(content.contentRows));
        microblogs.appendHits(std::move(content.microblogRows));
    }
    int hitCount() const { return titles.hitCount() + contents.hitCount() + microblogs.hitCount(); }
};

void startupLoad(benchmark::State& state)
{
    const QString path = databaseWith(int(state.range(0)));
    const AppSettings settings = todayWindow();
    int rows = 0;
    for (auto _ : state) {
        auto db = std::make_unique<ResultsDatabase>();
        auto content = std::make_unique<StartupContent>(getcount(*db, path, settings, today));
        auto grids = std::make_unique<Grids>(*content);
        state.PauseTiming(); // what the program keeps for its run is not freed at start
        rows = grids->hitCount();
        grids.reset();
        content.reset();
        db.reset();
        state.ResumeTiming();
    }
    if (rows != state.range(0))
        state.SkipWithError("the load did not give every row");
    state.counters["rows"] = rows;
}

void plainSelect(benchmark::State& state)
{
    const QString path = databaseWith(int(state.range(0)));
    qsizetype rows = 0;
    for (auto _ : state) {
        ResultsDatabase db;
        db.openOrCreate(path);
        QSqlQuery query(db.connection());
        query.setForwardOnly(true);
        query.prepare(u"select * from data where 发现日期=:pk1 order by 发现日期 desc,发现时间 desc"_s);
        query.bindValue(u":pk1"_s, DateFormats::storedDate(today));
        query.exec();
        const int columns = query.record().count();
        rows = 0;
        while (query.next()) {
            for (int column = 0; column < columns; ++column)
                benchmark::DoNotOptimize(query.value(column));
            ++rows;
        }
    }
    if (rows != state.range(0))
        state.SkipWithError("the select did not give every row");
    state.counters["rows"] = double(rows);
}
} // namespace

BENCHMARK(startupLoad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(plainSelect)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
