// The end of a run whose walk met a page of 200,000 post links: freeing the board scanner, which keeps the links it
// has seen as 64-bit hashes, against freeing the same scanner beside the links kept as strings, the plain way.
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "config/SiteRecord.h"
#include "fakeweb/FakeWeb.h"
#include "model/SearchSwitches.h"
#include "search/title/BoardPage.h"
#include "search/title/BoardScanner.h"
#include "support/TestConfiguration.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSet>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int linkCount = 200000;
// Each iteration walks the page first, untimed: a few are enough.
constexpr int iterations = 5;

QByteArray boardPage()
{
    QByteArray page = "<html><head><meta charset=utf-8></head><body><table><tr><th>版块主题</th></tr>\n";
    for (int i = 0; i < linkCount; ++i) {
        const QByteArray number = QByteArray::number(i);
        page += "<tr><td><a href=\"/p/" + number + ".html\">城管执法第" + number + "号帖子</a></td></tr>\n";
    }
    return page + "</table></body></html>";
}

struct WalkedBoard {
    FakeWeb web;
    TestConfiguration config;
    SearchSwitches switches;
    BuiltinSettings builtin = BuiltinSettings::defaults({});
    QByteArray page = boardPage();

    WalkedBoard()
    {
        web.setRecording(false);
        web.serve("/board", FakeReply::page(page));
        switches.title = 1;
        const QString site = formatSiteRecord({u"大版块"_s, web.url(u"/board"), web.baseUrl(), u"大版块"_s});
        config.change([&site](Configuration& c) {
            c.settings.searchEngineSwitch = u"0"_s;
            c.siteLines = {site};
        });
    }

    std::unique_ptr<BoardScanner> walkedScanner()
    {
        auto scanner =
            std::make_unique<BoardScanner>(BoardScanner::Sources{config.snapshot, switches, builtin}, FetchSettings{});
        scanner->runPass();
        return scanner;
    }

    std::unique_ptr<QSet<QString>> linkStrings() const
    {
        auto links = std::make_unique<QSet<QString>>();
        for (const BoardPage::Link& link : BoardPage::postLinks(Text::decodePage(page, u"1"), web.baseUrl()))
            links->insert(link.link);
        return links;
    }
};

void hashedLinks(benchmark::State& state)
{
    WalkedBoard board;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BoardScanner> scanner = board.walkedScanner();
        state.ResumeTiming();
        scanner.reset();
    }
}

void linkStrings(benchmark::State& state)
{
    WalkedBoard board;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<BoardScanner> scanner = board.walkedScanner();
        std::unique_ptr<QSet<QString>> links = board.linkStrings();
        state.ResumeTiming();
        scanner.reset();
        links.reset();
    }
}
} // namespace

BENCHMARK(hashedLinks)->Iterations(iterations)->Unit(benchmark::kMillisecond);
BENCHMARK(linkStrings)->Iterations(iterations)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Every walk warns of the posts past the cap.
    QLoggingCategory::setFilterRules(u"vestrel.*=false"_s);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
