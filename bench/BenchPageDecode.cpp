// A UTF-8 post page of 50 MB, as a hostile board serves it gzipped, decoded to what GBK holds: the page decoding of
// the content matcher against the whole-page steps it replaces (decode, then narrow through GBK). Each run decodes in
// a child process, whose peak resident memory is reported beside the time. The same for the watched-user finder's GBK
// bytes of the page, converted in pieces against the whole-page steps.
#include "base/text/Text.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype pageBytes = qsizetype(50) << 20;

const QByteArray& longPage()
{
    static const QByteArray page = [] {
        const QByteArray line = u"<div class=\"post\"><a href=\"/t/1\">城管执法引发争议</a> 2024 😀</div>"_s.toUtf8();
        QByteArray bytes;
        bytes.reserve(pageBytes + line.size());
        while (bytes.size() < pageBytes)
            bytes += line;
        return bytes;
    }();
    return page;
}

// Runs decode in a child and returns its peak resident memory in MB; the page is made before, so both children
// share it alike.
template <typename Decode> double peakMegabytesOf(Decode decode)
{
    const pid_t child = fork();
    if (child == 0) {
        const auto text = decode(longPage());
        _exit(text.isEmpty() ? 1 : 0);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024;
}

template <typename Decode> void decodeLongPage(benchmark::State& state, Decode decode)
{
    longPage();
    double peak = 0;
    for (auto _ : state) {
        const double megabytes = peakMegabytesOf(decode);
        if (megabytes < 0) {
            state.SkipWithError("the decoding child failed");
            break;
        }
        peak = std::max(peak, megabytes);
    }
    state.counters["peak_rss_MB"] = peak;
    state.SetBytesProcessed(std::int64_t(state.iterations()) * longPage().size());
}

void wholePage(benchmark::State& state)
{
    decodeLongPage(state, [](const QByteArray& page) { return Text::throughGbk(Text::fromUtf8(page)); });
}

void inPieces(benchmark::State& state)
{
    decodeLongPage(state, [](const QByteArray& page) { return Text::decodePage(page, u"1"_s); });
}

void gbkBytesOfWholePage(benchmark::State& state)
{
    decodeLongPage(state, [](const QByteArray& page) { return Text::toGbk(Text::fromUtf8(page)); });
}

void gbkBytesInPieces(benchmark::State& state)
{
    decodeLongPage(state, [](const QByteArray& page) { return Text::utf8ToGbk(page); });
}
} // namespace

BENCHMARK(wholePage)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(inPieces)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(gbkBytesOfWholePage)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(gbkBytesInPieces)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
