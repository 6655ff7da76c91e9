// Rule matching on one post page: one pass over all terms with the visible-text marks recorded on the way,
// against the literal test (each term looked for on its own, every occurrence walking back to its marks),
// on 100 KB and 1 MB pages (GBK bytes, as sent) with 10, 100 and 1000 rules, for a forum thread and for text
// that no link precedes (the literal test's quadratic case).
#include "base/text/Text.h"
#include "config/KeywordRule.h"
#include "search/content/LiteralVisibleText.h"
#include "search/content/PageMatcher.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype kilobyte = 1024;
constexpr int thread = 0;
constexpr int unlinked = 1;

// A forum thread: navigation links, a jump list, replies of body text with a link after each. Rules ask for
// two-character words: one in ten occurs in body text, one in ten only in link texts and options (often, and
// never counting), the rest nowhere.
struct Workload {
    static constexpr int bodyWords = 8000;
    static constexpr int linkWords = 200;
    static constexpr int absentWords = 1800;
    QStringList words; // body words, then link words, then absent words
    QRandomGenerator random{42};

    Workload()
    {
        const int total = bodyWords + linkWords + absentWords;
        for (int i = 0; i < total; ++i)
            words.append(QString(QChar(0x4E00 + i)) + QChar(0x4E00 + total + i));
    }
    const QString& word(int first, int count) { return words[first + int(random.bounded(count))]; }
    const QString& bodyWord() { return word(0, bodyWords); }
    const QString& linkWord() { return word(bodyWords, linkWords); }
    const QString& absentWord() { return word(bodyWords + linkWords, absentWords); }
    QString sentence(const QString& (Workload::*pick)())
    {
        QString text;
        for (int i = 0; i < 12; ++i)
            text += (this->*pick)();
        return text;
    }
    // Text that no link precedes (a post whose links all come after it): every occurrence fails, and the
    // literal test walks back to the start of the page for each.
    QString unlinkedPage(qsizetype gbkBytes)
    {
        QString text = u"<html><body>"_s;
        qsizetype bytes = Text::gbkByteLength(text);
        while (bytes < gbkBytes - 64) {
            const QString line = sentence(&Workload::bodyWord) + u"\r\n"_s;
            bytes += Text::gbkByteLength(line);
            text += line;
        }
        return text + u"<a href=\"/\">返回</a></body></html>"_s;
    }
    QString threadPage(qsizetype gbkBytes)
    {
        QString text = u"<html><head><title>"_s + sentence(&Workload::linkWord) + u"</title></head><body>"_s;
        for (int i = 0; i < 20; ++i)
            text += u"<a href=\"/board/"_s + QString::number(i) + u"\">"_s + linkWord() + u"</a> | "_s;
        text += u"<select name=\"jump\">"_s;
        for (int i = 0; i < 30; ++i)
            text += u"<option value=\""_s + QString::number(i) + u"\">"_s + linkWord() + u"</option>"_s;
        text += u"</select>"_s;
        qsizetype bytes = Text::gbkByteLength(text);
        while (bytes < gbkBytes - 4096) {
            const QString reply = u"<div class=\"reply\"><p>"_s + sentence(&Workload::bodyWord) + u"</p><p>"_s +
                                  sentence(&Workload::bodyWord) + u"<a href=\"/t/"_s +
                                  QString::number(random.bounded(100000)) + u".html\">"_s +
                                  sentence(&Workload::linkWord) + u"</a></p></div>\r\n"_s;
            bytes += Text::gbkByteLength(reply);
            text += reply;
        }
        return text + u"</body></html>"_s;
    }
    QList<KeywordRule> rules(int count)
    {
        QList<KeywordRule> result;
        for (int i = 0; i < count; ++i) {
            QString terms = i % 10 == 0 ? bodyWord() : i % 10 == 1 ? linkWord() : absentWord();
            if (i % 3 == 0)
                terms += u" "_s + bodyWord();
            result.append({terms, u"1"_s});
        }
        return result;
    }
};

struct Case {
    QString page;
    QList<KeywordRule> rules;
    qsizetype gbkBytes = 0;

    explicit Case(const benchmark::State& state)
    {
        Workload workload;
        const qsizetype bytes = state.range(0) * kilobyte;
        page = state.range(2) == unlinked ? workload.unlinkedPage(bytes) : workload.threadPage(bytes);
        rules = workload.rules(int(state.range(1)));
        gbkBytes = Text::gbkByteLength(page);
    }
    void count(benchmark::State& state, qsizetype hits) const
    {
        state.SetBytesProcessed(std::int64_t(state.iterations()) * gbkBytes);
        state.counters["hits"] = double(hits);
    }
};

void onePass(benchmark::State& state)
{
    const Case input(state);
    PageMatcher matcher;
    matcher.setRules(input.rules);
    qsizetype hits = 0;
    for (auto _ : state) {
        const QStringList found = matcher.hits(input.page, u"天涯论坛"_s);
        hits = found.size();
        benchmark::DoNotOptimize(found);
    }
    input.count(state, hits);
}

void literal(benchmark::State& state)
{
    const Case input(state);
    qsizetype hits = 0;
    for (auto _ : state) {
        const QStringList found = LiteralVisibleText::hits(input.rules, input.page, u"天涯论坛"_s);
        hits = found.size();
        benchmark::DoNotOptimize(found);
    }
    input.count(state, hits);
}

// Arguments: page size in KB of GBK text, number of rules, page shape (0 forum thread, 1 unlinked text).
void allCases(benchmark::internal::Benchmark* cases)
{
    cases->ArgsProduct({{100, 1024}, {10, 100, 1000}, {thread, unlinked}});
}

// The literal walk takes about 20 s on 1 MB of unlinked text with 1000 rules, so that case is left out.
void literalCases(benchmark::internal::Benchmark* cases)
{
    for (const std::int64_t kilobytes : {100, 1024}) {
        for (const std::int64_t rules : {10, 100, 1000}) {
            for (const std::int64_t shape : {thread, unlinked}) {
                if (kilobytes < 1024 || rules < 1000 || shape != unlinked)
                    cases->Args({kilobytes, rules, shape});
            }
        }
    }
}
} // namespace

BENCHMARK(onePass)->Apply(allCases)->Unit(benchmark::kMillisecond);
BENCHMARK(literal)->Apply(literalCases)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
