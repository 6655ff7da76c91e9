// A week of the lists that grow by design, held in memory without the network: 10^6 candidate posts read from
// board pages by the board walk's record of seen links and taken by the title intake's ticks with its rules, 10^5
// of them hits in the title grid once a rule finds them, and 10^4 headlines in the news ticker. Reports resident memory
// before and after, the bytes of one entry of each list, and the intake's tick and the ticker's intake of a news page
// at the end of the week against the same at its start. VESTREL_WEEK_DIVISOR=N divides the three counts for a quick
// run.
#include "base/platform/MemoryTrim.h"
#include "base/work/BackgroundCalls.h"
#include "preview/NewsHeadlines.h"
#include "preview/NewsTicker.h"
#include "search/title/NewPostLinks.h"
#include "search/title/TitleMatcher.h"
#include "support/TitleIntakeRig.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <malloc.h>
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
    qint64 candidates = 1'000'000; // one in hitEvery becomes a hit
    qint64 headlines = 10'000;

    static WeekCounts fromEnvironment()
    {
        WeekCounts counts;
        const qint64 divisor = std::max<qint64>(1, qEnvironmentVariableIntValue("VESTREL_WEEK_DIVISOR"));
        counts.candidates /= divisor;
        counts.headlines /= divisor;
        return counts;
    }
};

// VmRSS of /proc/self/status.
double residentBytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() * 1024;
    }
    return 0;
}

// Resident memory, and the heap's bytes in use beside it: a list of a few megabytes moves the resident figure by
// whole pages and by the free room the heap keeps, the bytes in use only by what the list holds.
struct Footprint {
    double resident = 0;
    double heap = 0;

    // After freed heap pages went back to the system, as the title intake's tick sends them.
    static Footprint now()
    {
        trimMemory();
        const struct mallinfo2 heapInfo = mallinfo2();
        return {residentBytes(), double(heapInfo.uordblks + heapInfo.hblkhd)};
    }
    // What each of count entries added since earlier.
    Footprint perEntry(const Footprint& earlier, double count) const
    {
        const double entries = std::max(1.0, count);
        return {(resident - earlier.resident) / entries, (heap - earlier.heap) / entries};
    }
};

// This thread's processor time: the machine is shared, and other programs' turns would count in the wall time.
double threadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

double median(std::vector<double> values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The medians of a probe and of a baseline doing like work, timed in turn.
struct ProbeTimes {
    double probe = 0;
    double baseline = 0;
    double relative() const { return probe / baseline; }
};

// Times the probe and the baseline in turn for a number of rounds, so a slower moment of the shared machine slows
// both alike; setup runs untimed before each round.
template <typename Setup, typename Probe, typename Baseline>
ProbeTimes timeInTurn(Setup setup, Probe probe, Baseline baseline)
{
    std::vector<double> probeTimes;
    std::vector<double> baselineTimes;
    for (int round = 0; round < probeRounds; ++round) {
        setup();
        const double start = threadMicroseconds();
        probe();
        const double between = threadMicroseconds();
        baseline();
        probeTimes.push_back(between - start);
        baselineTimes.push_back(threadMicroseconds() - between);
    }
    return {median(std::move(probeTimes)), median(std::move(baselineTimes))};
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
        newPosts.takePage(page, board.prefix, board.prefix, board.site);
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
    // The same at the start and at the end of the week: ticks over new candidates that hit no rule, against the
    // matching of the same candidates by a matcher of their own.
    ProbeTimes tickTimes()
    {
        TitleMatcher baseline(builtin.spokespersonHost);
        baseline.setRules(config.current()->rules);
        std::vector<CandidatePost> latest;
        return timeInTurn(
            [&] {
                readPage(postsPerProbe, BoardWeek::Titles::NoneHit);
                latest = scanner->candidates().copyFrom(scanner->candidates().size() - postsPerProbe);
            },
            [this] { intake->tick(); }, [&] { benchmark::DoNotOptimize(baseline.match(latest)); });
    }
};

// The news ticker of the week, fed the headlines read from the news home page of each fetch: each page lists as
// many new headlines as ones the ticker holds already.
struct NewsWeek {
    QTimer rotationTimer; // neither timer is started: the ticker is fed by hand
    QTimer slideTimer;
    BackgroundCalls calls;
    std::atomic<bool> stop{false};
    NewsTicker ticker{rotationTimer, slideTimer, NewsSource{newsHome, FetchSettings{}, calls, stop}};
    QStringList common = words(0x4E00, 400);
    qint64 serial = 0;

    // The headlines read from a home page listing headlines first to end - 1.
    std::vector<NewsHeadline> homePage(qint64 first, qint64 end) const
    {
        QString text = u"<html><head><title>新闻</title></head><body><ul>\r\n"_s;
        for (qint64 i = first; i < end; ++i)
            text += u"<li><a href=\"/2024/05/06/n"_s + QString::number(100'000'000 + i) +
                    u".html\" target=\"_blank\">"_s + marked(i, headline(i)) + u"</a></li>\r\n"_s;
        text += u"</ul></body></html>\r\n"_s;
        return NewsHeadlines::fromText(text, newsHome);
    }
    // The next fetch's page: the fresh headlines after the latest known ones.
    std::vector<NewsHeadline> nextPage(int fresh)
    {
        const qint64 first = std::max<qint64>(0, serial - (headlinesPerPage - fresh));
        serial += fresh;
        return homePage(first, serial);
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
            ticker.add(nextPage(int(std::min<qint64>(headlinesPerPage / 2, headlines - serial))));
    }
    // A fetch that brings nothing new (the latest page again), against the same for a ticker holding only that page.
    ProbeTimes addTimes()
    {
        const std::vector<NewsHeadline> latest = homePage(serial - headlinesPerPage, serial);
        NewsTicker latestOnly{rotationTimer, slideTimer, NewsSource{newsHome, FetchSettings{}, calls, stop}};
        latestOnly.add(homePage(serial - headlinesPerPage, serial)); // texts of its own, as the week's ticker has
        return timeInTurn([] {}, [&] { ticker.add(latest); }, [&] { latestOnly.add(latest); });
    }
};

struct WeekFigures {
    WeekCounts counts;
    Footprint before;
    Footprint after;
    Footprint perCandidate;
    Footprint perHit;
    Footprint perHeadline;
    ProbeTimes tickStart;
    ProbeTimes tickEnd;
    ProbeTimes newsAddStart;
    ProbeTimes newsAddEnd;
    qint64 gridRows = 0;
};
std::optional<WeekFigures> reported;

WeekFigures runWeek(const WeekCounts& counts)
{
    WeekFigures figures;
    figures.counts = counts;
    figures.before = Footprint::now();
    TitleWeek titles;
    NewsWeek news;
    news.fetchUntil(headlinesPerPage);
    figures.tickStart = titles.tickTimes();
    figures.newsAddStart = news.addTimes();

    const std::size_t candidatesBefore = titles.scanner->candidates().size();
    const Footprint beforeCandidates = Footprint::now();
    titles.walk(counts.candidates);
    const Footprint afterCandidates = Footprint::now();
    figures.perCandidate =
        afterCandidates.perEntry(beforeCandidates, double(titles.scanner->candidates().size() - candidatesBefore));

    titles.addHitRule();
    const Footprint afterHits = Footprint::now();
    figures.gridRows = titles.grid.hitCount();
    figures.perHit = afterHits.perEntry(afterCandidates, double(figures.gridRows));

    const qsizetype headlinesBefore = news.ticker.headlines().size();
    news.fetchUntil(counts.headlines);
    figures.after = Footprint::now();
    figures.perHeadline = figures.after.perEntry(afterHits, double(news.ticker.headlines().size() - headlinesBefore));

    figures.tickEnd = titles.tickTimes();
    figures.newsAddEnd = news.addTimes();
    return figures;
}

void week(benchmark::State& state)
{
    const WeekCounts counts = WeekCounts::fromEnvironment();
    for (auto _ : state)
        reported = runWeek(counts);
    const WeekFigures& f = *reported;
    state.counters["rss_before"] = f.before.resident;
    state.counters["rss_after"] = f.after.resident;
    state.counters["bytes_per_candidate"] = f.perCandidate.resident;
    state.counters["bytes_per_hit"] = f.perHit.resident;
    state.counters["bytes_per_headline"] = f.perHeadline.resident;
    state.counters["heap_bytes_per_candidate"] = f.perCandidate.heap;
    state.counters["heap_bytes_per_hit"] = f.perHit.heap;
    state.counters["heap_bytes_per_headline"] = f.perHeadline.heap;
    state.counters["tick_start_us"] = f.tickStart.probe;
    state.counters["tick_end_us"] = f.tickEnd.probe;
    state.counters["tick_end_per_start"] = f.tickEnd.relative() / f.tickStart.relative();
    state.counters["news_add_end_per_start"] = f.newsAddEnd.relative() / f.newsAddStart.relative();
}

void printRow(const char* what, const Footprint& footprint, double unit, const char* unitName)
{
    std::printf("  %-36s %10.1f %-3s %10.1f %s\n", what, footprint.resident / unit, unitName, footprint.heap / unit,
                unitName);
}

void printTimes(const char* what, const char* baseline, const ProbeTimes& start, const ProbeTimes& end)
{
    std::printf("  %-36s %10.1f us %10.1f us %8.2f\n", what, start.probe, end.probe, end.probe / start.probe);
    std::printf("    %-34s %10.1f us %10.1f us %8.2f\n", baseline, start.baseline, end.baseline,
                end.baseline / start.baseline);
    std::printf("    %-34s %27s %8.2f\n", "against the baseline", "", end.relative() / start.relative());
}

void printTable(const WeekFigures& f)
{
    const double mib = 1024.0 * 1024.0;
    std::printf("\nA week in memory: %lld candidates, %lld grid rows, %lld headlines\n", qlonglong(f.counts.candidates),
                qlonglong(f.gridRows), qlonglong(f.counts.headlines));
    std::printf("  %-36s %14s %14s\n", "", "resident", "heap in use");
    printRow("before", f.before, mib, "MiB");
    printRow("after", f.after, mib, "MiB");
    printRow("per candidate (seen link, queue)", f.perCandidate, 1, "B");
    printRow("per hit (grid row, duplicate key)", f.perHit, 1, "B");
    printRow("per headline", f.perHeadline, 1, "B");
    std::printf("  %-36s %13s %13s %8s\n", "", "start", "end", "end/start");
    printTimes("title intake tick", "baseline: matching alone", f.tickStart, f.tickEnd);
    printTimes("news page of known links", "baseline: ticker of that page only", f.newsAddStart, f.newsAddEnd);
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
