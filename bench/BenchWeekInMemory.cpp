// A week of the lists that grow by design, held in memory without the network: 10^6 candidate posts read from
// board pages by the board walk's record of seen links and taken by the title intake's ticks with its rules, 10^5
// of them hits in the title grid, and 10^4 headlines in the news ticker. Reports resident memory before and after,
// the bytes of one entry of each list, and the intake's tick and the ticker's intake of a news page at the end of
// the week against the same at its start.
// VESTREL_WEEK_DIVISOR=N divides the three counts for a quick run.
#include "base/platform/MemoryTrim.h"
#include "base/work/BackgroundCalls.h"
#include "preview/NewsHeadlines.h"
#include "preview/NewsTicker.h"
#include "search/title/NewPostLinks.h"
#include "support/TitleIntakeRig.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
constexpr int postsPerPage = 50;
constexpr int boardCount = 200;
constexpr int ruleCount = 200;
constexpr int hitEvery = 10; // one candidate in ten carries the term that becomes a rule in the middle of the week
constexpr int headlinesPerPage = 200;
constexpr int probeRounds = 301;
constexpr int postsPerProbe = 10;
const QString hitTerm = u"拆迁补偿"_s;
const QString newsHome = u"http://news.example.cn/"_s;

struct WeekCounts {
    qint64 candidates = 1'000'000;
    qint64 hits = 100'000;
    qint64 headlines = 10'000;

    static WeekCounts fromEnvironment()
    {
        WeekCounts counts;
        const qint64 divisor = std::max<qint64>(1, qEnvironmentVariableIntValue("VESTREL_WEEK_DIVISOR"));
        counts.candidates /= divisor;
        counts.hits = counts.candidates / hitEvery;
        counts.headlines /= divisor;
        return counts;
    }
};

// VmRSS of /proc/self/status, after freed heap pages went back to the system as the program's tick sends them.
double residentBytes()
{
    trimMemory();
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() * 1024;
    }
    return 0;
}

// This thread's processor time: the machine is shared, and other programs' turns would count in the wall time.
double threadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// The median of a probe timed this many rounds; setup runs untimed before each round.
template <typename Setup, typename Probe> double medianMicroseconds(Setup setup, Probe probe)
{
    std::vector<double> times;
    for (int round = 0; round < probeRounds; ++round) {
        setup();
        const double start = threadMicroseconds();
        probe();
        times.push_back(threadMicroseconds() - start);
    }
    std::nth_element(times.begin(), times.begin() + probeRounds / 2, times.end());
    return times[probeRounds / 2];
}

// Chinese words of two characters: common ones make the titles, rare ones the rules that seldom hit.
QStringList words(char16_t first, int count)
{
    QStringList result;
    for (int i = 0; i < count; ++i)
        result.append(QString(QChar(first + 2 * i)) + QChar(first + 2 * i + 1));
    return result;
}

// The boards of the week, each with its own name and prefix, serving UTF-8 list pages of new posts.
class BoardWeek {
public:
    struct Board {
        QString site;
        QString prefix;
    };

    BoardWeek()
    {
        for (int i = 0; i < boardCount; ++i)
            m_boards.push_back(
                {u"第"_s + QString::number(i) + u"论坛"_s, u"http://bbs"_s + QString::number(i) + u".example.cn"_s});
    }
    QList<KeywordRule> rules() const
    {
        QList<KeywordRule> result;
        for (const QString& term : m_rare)
            result.append({term, u"1"_s});
        return result;
    }
    enum class Titles { SomeHit, NoneHit };

    // The next board's page listing count posts not seen before; the board it came from.
    const Board& nextPage(int count, Titles titles, QByteArray& page)
    {
        const Board& board = m_boards[std::size_t(m_pages++ % boardCount)];
        QString text = u"<html><head><meta charset=utf-8></head><body><table><tr><th>版块主题</th></tr>\n"_s;
        for (int i = 0; i < count; ++i)
            text += u"<tr><td><a href=\"/thread-"_s + QString::number(m_serial) + u"-1-1.html\">"_s + title(titles) +
                    u"</a></td></tr>\n"_s;
        page = (text + u"</table></body></html>"_s).toUtf8();
        return board;
    }

private:
    QString title(Titles titles)
    {
        QString result;
        for (int i = int(m_random.bounded(5, 13)); i > 0; --i)
            result += m_common[int(m_random.bounded(m_common.size()))];
        if (m_serial++ % hitEvery == 0 && titles == Titles::SomeHit)
            result += hitTerm;
        return result;
    }

    QStringList m_common = words(0x4E00, 400);
    QStringList m_rare = words(0x6000, ruleCount);
    std::vector<Board> m_boards;
    QRandomGenerator m_random{7};
    qint64 m_serial = 0;
    qint64 m_pages = 0;
};

// The title search of the week: the board walk's record of seen links feeding the title intake's candidates.
struct TitleWeek : TitleIntakeRig {
    BoardWeek boards;
    NewPostLinks newPosts{scanner->candidates()};

    TitleWeek()
        : TitleIntakeRig({})
    {
        config.setRules(boards.rules());
        intake->rulesChanged();
    }
    void readPage(int posts, BoardWeek::Titles titles)
    {
        QByteArray page;
        const BoardWeek::Board& board = boards.nextPage(posts, titles, page);
        newPosts.takePage(page, board.prefix, board.site);
    }
    // Timer1 ticks once for every page the walk reads.
    void walk(qint64 candidates)
    {
        for (qint64 read = 0; read < candidates; read += postsPerPage) {
            readPage(postsPerPage, BoardWeek::Titles::SomeHit);
            intake->tick();
        }
    }
    // The term that every tenth title carries becomes a rule: the next tick matches the whole run again.
    void addHitRule()
    {
        QList<KeywordRule> rules = boards.rules();
        rules.append({hitTerm, u"1"_s});
        config.setRules(rules);
        intake->rulesChanged();
        intake->tick();
    }
    // The same at the start and at the end of the week: ticks over new candidates that hit no rule.
    double tickMicroseconds()
    {
        return medianMicroseconds([this] { readPage(postsPerProbe, BoardWeek::Titles::NoneHit); },
                                  [this] { intake->tick(); });
    }
};

// The news ticker of the week, fed the headlines read from the news home page of each fetch: each page lists as
// many new headlines as ones the ticker holds already.
struct NewsWeek {
    QTimer rotationTimer;
    QTimer slideTimer;
    BackgroundCalls calls;
    std::atomic<bool> stop{false};
    NewsTicker ticker{rotationTimer, slideTimer, NewsSource{newsHome, FetchSettings{}, calls, stop}};
    QStringList common = words(0x4E00, 400);
    qint64 serial = 0;

    // The headlines of the next home page, with fresh ones not listed before.
    std::vector<NewsHeadline> page(int fresh)
    {
        QString text = u"<html><head><title>新闻</title></head><body><ul>\r\n"_s;
        for (qint64 i = std::max<qint64>(0, serial - (headlinesPerPage - fresh)); i < serial + fresh; ++i)
            text += u"<li><a href=\"/2024/05/06/n"_s + QString::number(100'000'000 + i) +
                    u".html\" target=\"_blank\">"_s + marked(i, headline(i)) + u"</a></li>\r\n"_s;
        serial += fresh;
        text += u"</ul></body></html>\r\n"_s;
        return NewsHeadlines::fromText(text, newsHome);
    }
    // Every third headline is set in red, as news home pages mark their lead stories.
    static QString marked(qint64 i, const QString& headline)
    {
        return i % 3 == 0 ? u"<font color=\"#CC0000\"><b>"_s + headline + u"</b></font>"_s : headline;
    }
    QString headline(qint64 i) const
    {
        QString text;
        for (qint64 word = 0; word < 6 + i % 5; ++word)
            text += common[int((i * 31 + word * 7) % common.size())];
        return text;
    }
    void fetchUntil(qint64 headlines)
    {
        while (serial < headlines)
            ticker.add(page(int(std::min<qint64>(headlinesPerPage / 2, headlines - serial))));
    }
    // A fetch that brings nothing new: a page of headlines the ticker holds already.
    double addMicroseconds()
    {
        const std::vector<NewsHeadline> known = page(0);
        return medianMicroseconds([] {}, [&] { ticker.add(known); });
    }
};

struct WeekFigures {
    WeekCounts counts;
    double residentBefore = 0;
    double residentAfter = 0;
    double bytesPerCandidate = 0;
    double bytesPerHit = 0;
    double bytesPerHeadline = 0;
    double tickStart = 0;
    double tickEnd = 0;
    double newsAddStart = 0;
    double newsAddEnd = 0;
    qint64 gridRows = 0;
};
std::optional<WeekFigures> reported;

WeekFigures runWeek(const WeekCounts& counts)
{
    WeekFigures figures{.counts = counts};
    figures.residentBefore = residentBytes();
    TitleWeek titles;
    NewsWeek news;
    news.fetchUntil(headlinesPerPage);
    figures.tickStart = titles.tickMicroseconds();
    figures.newsAddStart = news.addMicroseconds();

    const std::size_t candidatesBefore = titles.scanner->candidates().size();
    const double beforeCandidates = residentBytes();
    titles.walk(counts.candidates);
    const double afterCandidates = residentBytes();
    const std::size_t candidatesTaken = titles.scanner->candidates().size() - candidatesBefore;
    titles.addHitRule();
    const double afterHits = residentBytes();
    const qsizetype headlinesBefore = news.ticker.headlines().size();
    news.fetchUntil(counts.headlines);
    const qsizetype headlinesTaken = news.ticker.headlines().size() - headlinesBefore;
    figures.residentAfter = residentBytes();

    figures.gridRows = titles.grid.hitCount();
    figures.bytesPerCandidate =
        (afterCandidates - beforeCandidates) / double(std::max<std::size_t>(1, candidatesTaken));
    figures.bytesPerHit = (afterHits - afterCandidates) / double(std::max<qint64>(1, figures.gridRows));
    figures.bytesPerHeadline = (figures.residentAfter - afterHits) / double(std::max<qsizetype>(1, headlinesTaken));
    figures.tickEnd = titles.tickMicroseconds();
    figures.newsAddEnd = news.addMicroseconds();
    return figures;
}

void week(benchmark::State& state)
{
    const WeekCounts counts = WeekCounts::fromEnvironment();
    for (auto _ : state)
        reported = runWeek(counts);
    const WeekFigures& f = *reported;
    state.counters["rss_before"] = f.residentBefore;
    state.counters["rss_after"] = f.residentAfter;
    state.counters["bytes_per_candidate"] = f.bytesPerCandidate;
    state.counters["bytes_per_hit"] = f.bytesPerHit;
    state.counters["bytes_per_headline"] = f.bytesPerHeadline;
    state.counters["tick_start_us"] = f.tickStart;
    state.counters["tick_end_us"] = f.tickEnd;
    state.counters["tick_end_per_start"] = f.tickEnd / f.tickStart;
    state.counters["news_add_end_per_start"] = f.newsAddEnd / f.newsAddStart;
}

void printTable(const WeekFigures& f)
{
    const double mb = 1024.0 * 1024.0;
    std::printf("\nA week in memory: %lld candidates, %lld grid rows, %lld headlines\n", qlonglong(f.counts.candidates),
                qlonglong(f.gridRows), qlonglong(f.counts.headlines));
    std::printf("  %-34s %12.1f MiB\n", "resident before", f.residentBefore / mb);
    std::printf("  %-34s %12.1f MiB\n", "resident after", f.residentAfter / mb);
    std::printf("  %-34s %12.0f B\n", "per candidate (seen link, queue)", f.bytesPerCandidate);
    std::printf("  %-34s %12.0f B\n", "per hit (grid row, duplicate key)", f.bytesPerHit);
    std::printf("  %-34s %12.0f B\n", "per headline", f.bytesPerHeadline);
    std::printf("  %-34s %12.1f us\n", "title intake tick, start", f.tickStart);
    std::printf("  %-34s %12.1f us\n", "title intake tick, end", f.tickEnd);
    std::printf("  %-34s %12.2f\n", "tick end / start", f.tickEnd / f.tickStart);
    std::printf("  %-34s %12.1f us\n", "news page of known links, start", f.newsAddStart);
    std::printf("  %-34s %12.1f us\n", "news page of known links, end", f.newsAddEnd);
    std::printf("  %-34s %12.2f\n", "news page end / start", f.newsAddEnd / f.newsAddStart);
}
} // namespace

// One run is the whole week; its figures are counters, not the run's time.
BENCHMARK(week)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (reported)
        printTable(*reported);
    return 0;
}
