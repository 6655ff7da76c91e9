// The microblog text search on a 1 MB page with 100 keywords and 10^2, 10^3 and 10^4 occurrences: the page's marks
// gathered in one forward pass and the texts known in a hash set, against the literal search (each occurrence
// walking back to the start of the page to count its "http", and comparing its text with every earlier one). Then
// hostile pages: 10^5, 2·10^5 or 4·10^5 short texts, each behind a link of its own whose address no quote closes (each
// link was once read to the end of the page), whose time per character is set against the 1 MB page's with 10^3 texts.
#include "PerByteRatio.h"
#include "base/text/Text.h"
#include "search/microblog/MicroblogTexts.h"
#include "support/LiteralMicroblogTexts.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype pageBytes = qsizetype(1) << 20;
constexpr int keywordCount = 100;

// A microblog hall: posts of an avatar link and a short text, each text with one keyword, and between them the
// page's other text, in which no keyword stands.
struct Hall {
    QRandomGenerator random{42};
    QStringList keywords;
    QString page;

    explicit Hall(int occurrences)
    {
        for (int i = 0; i < keywordCount; ++i)
            keywords.append(QString(QChar(0x5000 + i)) + QChar(0x5100 + i));
        const QString filler = fillerBetweenPosts(occurrences);
        page = u"<html><head><link href=\"http://hall.example/s.css\"></head><body>"_s;
        for (int i = 0; i < occurrences; ++i)
            page += post(i) + filler;
        page += u"</body></html>"_s;
    }
    QString words(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(0x4E00 + int(random.bounded(0x400)));
        return text;
    }
    QString post(int i)
    {
        return u"<div><a href=\"/u/"_s + QString::number(i) + u"\"><img src=\"http://img.example/"_s +
               QString::number(i) + u".png\"></a><p>"_s + words(8) + keywords[i % keywordCount] + words(8) +
               u"</p></div>\r\n"_s;
    }
    QString fillerBetweenPosts(int occurrences)
    {
        const qsizetype postBytes = Text::gbkByteLength(post(0));
        const qsizetype fillerBytes = std::max<qsizetype>(0, pageBytes / occurrences - postBytes);
        QString filler = u"<span>"_s;
        while (Text::gbkByteLength(filler) < fillerBytes)
            filler += words(30) + u"<br>"_s;
        return filler + u"</span>"_s;
    }
};

void count(benchmark::State& state, const QString& page, qsizetype found)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * Text::gbkByteLength(page));
    state.counters["texts"] = double(found);
    state.counters["pageBytes"] = double(page.size()); // UTF-16 characters, as the search reads them
}

void manyLinks(benchmark::State& state)
{
    const QString page = u"http http "_s + u"<i href=a src=b>城管</i>"_s.repeated(qsizetype(state.range(0)));
    const QList<MicroblogKeyword> keywords{MicroblogKeyword::parse(u"城管"_s)};
    qsizetype found = 0;
    for (auto _ : state) {
        KnownTexts known;
        const QList<MicroblogText> texts =
            findMicroblogTexts({page, u"http://hall.example/"_s, u"http://hall.example"_s, false}, keywords, known);
        found = texts.size();
        benchmark::DoNotOptimize(texts);
    }
    count(state, page, found);
}

void onePass(benchmark::State& state)
{
    const Hall hall(int(state.range(0)));
    QList<MicroblogKeyword> keywords;
    for (const QString& keyword : hall.keywords)
        keywords.append(MicroblogKeyword::parse(keyword));
    qsizetype found = 0;
    for (auto _ : state) {
        KnownTexts known;
        const QList<MicroblogText> texts = findMicroblogTexts(
            {hall.page, u"http://hall.example/"_s, u"http://hall.example"_s, false}, keywords, known);
        found = texts.size();
        benchmark::DoNotOptimize(texts);
    }
    count(state, hall.page, found);
}

void literal(benchmark::State& state)
{
    const Hall hall(int(state.range(0)));
    qsizetype found = 0;
    for (auto _ : state) {
        QStringList known;
        const QList<MicroblogText> texts = Literal::findTexts(
            {hall.page, u"http://hall.example/"_s, u"http://hall.example"_s, false}, hall.keywords, known);
        found = texts.size();
        benchmark::DoNotOptimize(texts);
    }
    count(state, hall.page, found);
}
} // namespace

BENCHMARK(onePass)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(literal)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
// Argument: the texts, each with a link of its own.
BENCHMARK(manyLinks)->Arg(100000)->Arg(200000)->Arg(400000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PerByteRatio reporter("onePass/1000", "manyLinks/");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
