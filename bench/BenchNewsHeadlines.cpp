// The news home page read for its headlines: 500 anchors whose texts carry 2, 20 or 200 pieces of markup. The
// ticker's reading weighs the first ">" after each link; the literal reading weighs every ">" against the lists.
#include "preview/NewsHeadlines.h"
#include "support/LiteralNewsHeadlines.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int anchorCount = 500;
const QString home = u"http://news.example/"_s;

// Each of the 500 anchors holds markupPieces spans before its headline, and each span adds two ">"
// characters, so 200 pieces put 400 extra ">" inside every anchor.
QString newsPage(int markupPieces)
{
    QString page = u"<html><head><title>新闻</title></head><body><ul>\r\n"_s;
    for (int i = 0; i < anchorCount; ++i) {
        page += u"<li><a href=\"/n/"_s + QString::number(i) + u".html\" target=\"_blank\">"_s;
        for (int piece = 0; piece < markupPieces; ++piece)
            page += u"<span class=\"k\">城区</span>"_s;
        page += u"老旧小区改造工程全面启动</a></li>\r\n"_s;
    }
    return page + u"</ul></body></html>\r\n"_s;
}

void count(benchmark::State& state, const QString& page, size_t found)
{
    // The size is counted in UTF-16 units at two bytes each, so a 10,000-character page counts
    // 20,000 bytes per iteration.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * page.size() * 2);
    state.counters["headlines"] = double(found);
}

void ticker(benchmark::State& state)
{
    const QString page = newsPage(int(state.range(0)));
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<NewsHeadline> headlines = NewsHeadlines::fromText(page, home);
        // Only the last iteration's count survives; it becomes the headlines counter.
        found = headlines.size();
        benchmark::DoNotOptimize(headlines);
    }
    count(state, page, found);
}

void literal(benchmark::State& state)
{
    const QString page = newsPage(int(state.range(0)));
    size_t found = 0;
    for (auto _ : state) {
        // The lists are made anew in each iteration so every reading starts from empty lists.
        Literal::NewsLists lists;
        Literal::readNews(page, home, lists);
        found = size_t(lists.headlines.size());
        benchmark::DoNotOptimize(lists);
    }
    count(state, page, found);
}
} // namespace

// Both readings take the same three markup counts, so their rows pair up by argument.
BENCHMARK(ticker)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(literal)->Arg(2)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
