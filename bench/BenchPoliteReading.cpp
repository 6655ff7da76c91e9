// Many sites read at once under the per-site pace: 1,000 boards on 100 fixture sites (127.0.0.1 to 127.0.0.100,
// ten boards each), every page answered after 50 ms, two new posts a board. Times one walk of the board scanner and
// the content matcher's reading of every post, against the sequential reading of the same run (one board, then 200 ms,
// then the next; one post, then 300 ms, then the next), which is timed on a tenth of the boards and scaled, since it
// is linear. The sites record the least gap between two requests each saw; none may be below the pace.
// VESTREL_BENCH_MAX_IN_FLIGHT changes the program's number of requests in flight (http/maxInFlight).
#include "base/net/PageFetcher.h"
#include "base/text/Text.h"
#include "search/content/PageMatcher.h"
#include "support/ManySites.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
constexpr int hostCount = 100;
constexpr int boardsPerHost = 10;
constexpr int postsPerBoard = ManySites::postsPerBoard;
constexpr int answerMs = 50;
constexpr auto boardGap = 200ms;
constexpr auto postGap = 300ms;
// The sequential reading is timed on the boards of this many sites and scaled to all.
constexpr int sequentialHosts = hostCount / 10;

struct Figures {
    double sequentialWalk = 0; // scaled, seconds
    double sequentialRead = 0;
    double pacedWalk = 0;
    double pacedRead = 0;
    double leastBoardGapMs = 0;
    double leastPostGapMs = 0;
    int boardGapsBelow = 0;
    int postGapsBelow = 0;
};
Figures figures;

struct Sites : ManySites {
    Sites()
        : ManySites(
              1, hostCount, boardsPerHost, {*parseKeywordRule(u"拆迁&1"_s)},
              [](const QByteArray&) { return postPage(); }, answerMs)
    {
        for (const auto& web : hosts)
            web->setRecording(false);
        // The program's own settings: its number in flight included.
        bool ok = false;
        const int maxInFlight = qEnvironmentVariableIntValue("VESTREL_BENCH_MAX_IN_FLIGHT", &ok);
        if (ok && maxInFlight > 0)
            builtin.maxInFlight = maxInFlight;
        start(baseFetchSettings(builtin));
    }

    static FakeReply postPage()
    {
        return FakeReply::page("<html><head><title>帖子</title></head><body><a href=\"/\">首页</a><p>拆迁补偿</p>"
                               "</body></html>");
    }
    // The least gap any site saw in milliseconds, and how many saw one below the pace.
    std::pair<double, int> leastGapMs(std::chrono::milliseconds pace) const
    {
        const auto [least, below] = leastGap(pace);
        return {least ? std::chrono::duration<double, std::milli>(*least).count() : 0.0, below};
    }
    // The first sites' boards and posts, read one after the other with the pauses of the sequential reading.
    std::pair<double, double> readSequentially() const
    {
        PageFetcher fetcher(baseFetchSettings(builtin));
        const std::shared_ptr<const Configuration> pass = config.current();
        QElapsedTimer timer;
        timer.start();
        QStringList posts;
        for (int board = 0; board < sequentialHosts * boardsPerHost; ++board) {
            const QString url = parseSiteRecord(pass->siteLines.at(board), UrlMarks::SchemeColon).url;
            const QString text = Text::decodePage(fetcher.fetch(url), u"1"_s);
            for (int i = 0; i < postsPerBoard; ++i)
                posts.append(url + u"/p/"_s + QString::number(i));
            benchmark::DoNotOptimize(text);
            std::this_thread::sleep_for(boardGap);
        }
        const double walk = double(timer.nsecsElapsed()) / 1e9;
        PageMatcher pageMatcher;
        pageMatcher.setRules(pass->rules);
        timer.restart();
        for (const QString& post : posts) {
            const QStringList found = pageMatcher.hits(Text::decodePage(fetcher.fetch(post), u"1"_s), u"站"_s);
            benchmark::DoNotOptimize(found);
            std::this_thread::sleep_for(postGap);
        }
        const double read = double(timer.nsecsElapsed()) / 1e9;
        constexpr double scale = double(hostCount) / sequentialHosts;
        return {walk * scale, read * scale};
    }
};
Sites* sites = nullptr;

void sequentialReading(benchmark::State& state)
{
    for (auto _ : state) {
        std::tie(figures.sequentialWalk, figures.sequentialRead) = sites->readSequentially();
        state.SetIterationTime(figures.sequentialWalk + figures.sequentialRead);
    }
    state.counters["walk_s"] = figures.sequentialWalk;
    state.counters["read_s"] = figures.sequentialRead;
}

void pacedReading(benchmark::State& state)
{
    for (auto _ : state) {
        sites->clearRequests();
        QElapsedTimer timer;
        timer.start();
        sites->scanner->runPass();
        figures.pacedWalk = double(timer.nsecsElapsed()) / 1e9;
        std::tie(figures.leastBoardGapMs, figures.boardGapsBelow) = sites->leastGapMs(boardGap);
        if (sites->scanner->candidates().size() != std::size_t(hostCount * boardsPerHost * postsPerBoard)) {
            state.SkipWithError("the walk did not find every post");
            return;
        }

        sites->clearRequests();
        timer.restart();
        sites->matcher->runPass();
        figures.pacedRead = double(timer.nsecsElapsed()) / 1e9;
        std::tie(figures.leastPostGapMs, figures.postGapsBelow) = sites->leastGapMs(postGap);
        if (sites->matcher->progress().cursor != std::size_t(hostCount * boardsPerHost * postsPerBoard) ||
            sites->hits.size() != sites->matcher->progress().cursor) {
            state.SkipWithError("the reading did not hit every post");
            return;
        }
        state.SetIterationTime(figures.pacedWalk + figures.pacedRead);
    }
    state.counters["walk_s"] = figures.pacedWalk;
    state.counters["read_s"] = figures.pacedRead;
    state.counters["least_board_gap_ms"] = figures.leastBoardGapMs;
    state.counters["least_post_gap_ms"] = figures.leastPostGapMs;
    state.counters["gaps_below_pace"] = figures.boardGapsBelow + figures.postGapsBelow;
    if (figures.sequentialWalk > 0) {
        state.counters["walk_speedup"] = figures.sequentialWalk / figures.pacedWalk;
        state.counters["read_speedup"] = figures.sequentialRead / figures.pacedRead;
    }
}
} // namespace

BENCHMARK(sequentialReading)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(pacedReading)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"vestrel.*.info=false"_s);
    Sites fixture;
    sites = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (figures.pacedWalk > 0 && figures.sequentialWalk > 0) {
        std::printf("walk: %.2f s, sequential %.1f s (%.0f times faster); reading: %.2f s, sequential %.1f s (%.0f "
                    "times faster)\n",
                    figures.pacedWalk, figures.sequentialWalk, figures.sequentialWalk / figures.pacedWalk,
                    figures.pacedRead, figures.sequentialRead, figures.sequentialRead / figures.pacedRead);
        std::printf("least gap a site saw: %.1f ms between boards (pace 200), %.1f ms between posts (pace 300); "
                    "%d sites saw one below the pace\n",
                    figures.leastBoardGapMs, figures.leastPostGapMs, figures.boardGapsBelow + figures.postGapsBelow);
    }
    return 0;
}
