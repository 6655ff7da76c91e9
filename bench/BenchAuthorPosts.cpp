// Reading a 1 MB board page (GBK bytes) for one watched user with 10^3 author cells: the sweep, whose walk from
// an author cell goes back only as far as the previous one's, against the literal walk back from every cell, for a
// board list (a post link before each cell) and for a page of few links (the cells follow the links at its top,
// the literal walk's quadratic case). Then hostile pages: a post link whose text is 10^5 or 2·10^5 tags before a
// text too short for a title, with the author after it (the texts after its ">"s were once read again for each one).
// The run ends with the ratio literal / sweep of each page, and each hostile page's time per byte against the board
// list's.
#include "PerByteRatio.h"
#include "base/text/Text.h"
#include "search/watchedusers/AuthorPosts.h"
#include "search/watchedusers/LiteralAuthorPosts.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype pageBytes = qsizetype(1) << 20;
constexpr int authorCells = 1000;
constexpr int boardList = 0;
constexpr int fewLinks = 1;
const QString watchedId = u"老张"_s;
const QString prefix = u"http://bbs.a.cn"_s;

struct Workload {
    QRandomGenerator random{42};
    const QStringList authors{u"小李"_s, u"王五"_s, u"zhang"_s, u"老张三"_s, u"赵六"_s, u"孙七"_s};

    QString chineseText(int characters)
    {
        QString text;
        for (int i = 0; i < characters; ++i)
            text += QChar(0x4E00 + int(random.bounded(0x5000)));
        return text;
    }
    QString row(int number, const QString& author)
    {
        return u"<tr><td><a href=\"/t/"_s + QString::number(number) + u".html\" target=\"_blank\">"_s +
               chineseText(8 + int(random.bounded(12))) + u"</a></td><td><a href=\"/u/"_s +
               QString::number(random.bounded(9999)) + u"\">"_s + author +
               u"</a></td><td>2024-05-10 12:30</td></tr>\r\n"_s;
    }
    // A board list: one row in every few is the watched user's.
    QByteArray boardListPage()
    {
        const qsizetype rowBytes = Text::toGbk(row(0, watchedId)).size();
        const int every = int(pageBytes / rowBytes / authorCells);
        QString text = u"<html><body><table>\r\n"_s;
        for (int i = 0; i < authorCells * every; ++i)
            text += row(i, i % every == 0 ? watchedId : authors[int(random.bounded(authors.size()))]);
        return Text::toGbk(QString(text + u"</table></body></html>"_s));
    }
    // A few links at the top, then the user's cells among text without links.
    QByteArray fewLinksPage()
    {
        QString text = u"<html><body>"_s;
        for (int i = 0; i < 20; ++i)
            text += u"<a href=\"/f/"_s + QString::number(i) + u"\">"_s + chineseText(12) + u"</a> | "_s;
        text += u"<table>\r\n"_s;
        const int fillerCharacters = int(pageBytes / authorCells / 2) - 40;
        for (int i = 0; i < authorCells; ++i)
            text +=
                u"<tr><td>"_s + watchedId + u"</td><td>"_s + chineseText(fillerCharacters) + u"<br></td></tr>\r\n"_s;
        return Text::toGbk(QString(text + u"</table></body></html>"_s));
    }
};

QByteArray page(std::int64_t shape)
{
    Workload workload;
    return shape == boardList ? workload.boardListPage() : workload.fewLinksPage();
}

void count(benchmark::State& state, const QByteArray& bytes, const QList<AuthorPosts::AuthorPost>& found)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * bytes.size());
    state.counters["cells"] = double(found.size());
    state.counters["pageBytes"] = double(bytes.size());
}

QByteArray manyTagsPage(std::int64_t tags)
{
    return "<a href=\"/t/1.html\">" + QByteArray("<b>").repeated(qsizetype(tags)) +
           Text::toGbk(u"中文中文中</a></td><td>zhang</td>"_s);
}

void manyTags(benchmark::State& state)
{
    const QByteArray bytes = manyTagsPage(state.range(0));
    QList<AuthorPosts::AuthorPost> found;
    for (auto _ : state) {
        found = AuthorPosts::find(bytes, u"zhang"_s, prefix);
        benchmark::DoNotOptimize(found);
    }
    count(state, bytes, found);
    if (found.size() != 1 || found.first().hasPost())
        state.SkipWithError("the author cell is not found alone");
}

void sweep(benchmark::State& state)
{
    const QByteArray bytes = page(state.range(0));
    QList<AuthorPosts::AuthorPost> found;
    for (auto _ : state) {
        found = AuthorPosts::find(bytes, watchedId, prefix);
        benchmark::DoNotOptimize(found);
    }
    count(state, bytes, found);
}

void literal(benchmark::State& state)
{
    const QByteArray bytes = page(state.range(0));
    QList<AuthorPosts::AuthorPost> found;
    for (auto _ : state) {
        found = LiteralAuthorPosts::find(bytes, watchedId, prefix);
        benchmark::DoNotOptimize(found);
    }
    count(state, bytes, found);
    if (found != AuthorPosts::find(bytes, watchedId, prefix))
        state.SkipWithError("the sweep and the literal walk disagree");
}

// The console output, the hostile pages' time per byte against the board list's, then the ratio of the literal
// walk's time to the sweep's for each page.
class RatioReporter final : public PerByteRatio {
public:
    RatioReporter()
        : PerByteRatio("sweep/" + std::to_string(boardList), "manyTags/")
    {}

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (!run.error_occurred)
                m_times[run.run_name.args][run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        PerByteRatio::ReportRuns(reports);
    }
    void Finalize() override
    {
        PerByteRatio::Finalize();
        for (const auto& [shape, times] : m_times) {
            if (times.contains("sweep") && times.contains("literal"))
                std::printf("page %s: literal / sweep = %.1f\n", shape.c_str(),
                            times.at("literal") / times.at("sweep"));
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_times;
};
} // namespace

// Arguments: page shape (0 board list, 1 few links).
BENCHMARK(sweep)->Arg(boardList)->Arg(fewLinks)->Unit(benchmark::kMillisecond);
BENCHMARK(literal)->Arg(boardList)->Arg(fewLinks)->Iterations(1)->Unit(benchmark::kMillisecond);
// Argument: the tags in the link text.
BENCHMARK(manyTags)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
