// What feeds cost the board walk: the feed check of every list page against the reading of that page, and a feed
// of the same posts against the list page, both per byte.
#include "PerByteRatio.h"
#include "base/text/Text.h"
#include "search/title/BoardPage.h"
#include "search/FeedReader.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int posts = 1000;
const QString address = u"http://bbs.example.cn/board/list"_s;

// The posts in one row each, "N" standing for the post's number.
QByteArray pageOfPosts(const QByteArray& head, const QByteArray& row, const QByteArray& tail)
{
    QByteArray page = head;
    for (int i = 0; i < posts; ++i)
        page += QByteArray(row).replace("N", QByteArray::number(i));
    return page + tail;
}

QByteArray listPage()
{
    return pageOfPosts("<html><head><meta charset=utf-8></head><body><table><tr><th>版块主题</th></tr>\n",
                       "<tr><td><a href=\"/p/N.html\">城管执法第N号帖子</a></td></tr>\n", "</table></body></html>");
}

QByteArray feed()
{
    return pageOfPosts(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\"><channel><title>版块</title>\n",
        "<item><title>城管执法第N号帖子</title><link>/p/N.html</link></item>\n", "</channel></rss>");
}

// The walk's reading of a list page, as before feeds: decoded by its charset, then its post links.
void listPageRead(benchmark::State& state)
{
    const QByteArray page = listPage();
    for (auto _ : state) {
        const QString charset = Text::charsetFlag(page);
        benchmark::DoNotOptimize(BoardPage::postLinks(Text::decodePage(page, charset), address));
    }
    state.counters["pageBytes"] = double(page.size());
}

void feedCheckOfListPage(benchmark::State& state)
{
    const QByteArray page = listPage();
    for (auto _ : state) {
        if (FeedReader::read(page, address))
            state.SkipWithError("a list page taken for a feed");
    }
    state.counters["pageBytes"] = double(page.size());
}

void feedRead(benchmark::State& state)
{
    const QByteArray page = feed();
    for (auto _ : state) {
        const std::optional<FeedReader::Feed> read = FeedReader::read(page, address);
        if (!read || read->items.size() != posts)
            state.SkipWithError("the feed was not read whole");
    }
    state.counters["pageBytes"] = double(page.size());
}
} // namespace

BENCHMARK(listPageRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(feedCheckOfListPage)->Unit(benchmark::kMicrosecond);
BENCHMARK(feedRead)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PerByteRatio reporter("listPageRead", "feed");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
