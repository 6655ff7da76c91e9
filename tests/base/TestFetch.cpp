#include "base/net/PageFetcher.h"
#include "base/work/PollingThread.h"
#include "base/work/Worker.h"
#include "fakeweb/FakeWeb.h"
#include "fakeweb/TlsFixture.h"
#include "support/CapturedLog.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <brotli/encode.h>
#include <curl/curl.h>
#include <optional>
#include <thread>
#include <zlib.h>
#include <zstd.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FetchSettings)

namespace {

FetchSettings workerSettings()
{
    FetchSettings settings;
    settings.userAgent = FetchSettings::workerUserAgent();
    return settings;
}

template <typename Change> FetchSettings workerSettingsWith(Change change)
{
    FetchSettings settings = workerSettings();
    change(settings);
    return settings;
}

// Time-outs far beyond the test's patience, so that only a stop ends a slow transfer early.
FetchSettings patientSettings()
{
    return workerSettingsWith([](FetchSettings& s) {
        s.connectTimeoutMs = 60000;
        s.readTimeoutMs = 60000;
    });
}

// Transfers that go on for long: without a stop, the stalled and the trickling one end with their page after
// 30 and 20 seconds, the silent one with a time-out after a minute.
class SlowServers {
public:
    static QStringList kinds() { return {u"stalled"_s, u"trickling"_s, u"silent"_s}; }

    explicit SlowServers(FakeWeb& web)
        : m_web(web)
    {
        m_web.serve("/stalled", FakeReply::stalled(30000));
        m_web.serve("/trickling", FakeReply::trickling(QByteArray(40, 'x'), 500));
    }

    QString url(const QString& kind) const
    {
        if (kind == u"silent")
            return u"https://127.0.0.1:"_s + QString::number(m_silent.port()) + u"/page"_s;
        return m_web.url(QString(u'/' + kind));
    }

    // True once the transfer has reached the server.
    bool waitForCaller(const QString& kind)
    {
        if (kind == u"silent")
            return m_silent.waitForCaller(10000);
        const QByteArray path = '/' + kind.toLatin1();
        return QTest::qWaitFor([&] { return !m_web.requestsTo(path).isEmpty(); }, 10000);
    }

private:
    FakeWeb& m_web;
    SilentPort m_silent;
};

// One fetch on a thread of its own, while the test stops it.
class FetchOnAThread {
public:
    FetchOnAThread(PageFetcher& fetcher, const QString& url)
        : m_thread([this, &fetcher, url] {
            try {
                fetcher.fetch(url);
            } catch (const FetchError& error) {
                m_error = error.what();
            }
        })
    {}
    ~FetchOnAThread() { finish(); }
    FetchOnAThread(const FetchOnAThread&) = delete;
    FetchOnAThread& operator=(const FetchOnAThread&) = delete;

    // Waits for the fetch to end; the FetchError's text, or nothing when the page came.
    std::optional<std::string> finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_error;
    }

private:
    std::optional<std::string> m_error;
    std::thread m_thread;
};

bool endedByStop(const std::optional<std::string>& error)
{
    return error && error->ends_with(": stopped");
}

// A worker whose pass fetches one page with a client that watches the worker's stop flag.
class FetchingWorker final : public Worker {
public:
    explicit FetchingWorker(QString url)
        : m_url(std::move(url))
        , m_fetcher(patientSettings())
    {
        m_fetcher.watchStop(stopFlag());
    }
    void runPass() override
    {
        ++passes;
        try {
            m_fetcher.fetch(m_url);
        } catch (const FetchError& error) {
            const std::lock_guard lock(m_mutex);
            m_error = error.what();
        }
    }
    std::chrono::milliseconds pause() const override { return std::chrono::milliseconds(0); }
    const char* threadName() const override { return "fetching"; }

    std::optional<std::string> error() const
    {
        const std::lock_guard lock(m_mutex);
        return m_error;
    }
    std::atomic<int> passes{0};

private:
    QString m_url;
    PageFetcher m_fetcher;
    mutable std::mutex m_mutex;
    std::optional<std::string> m_error;
};

// The warnings of the fetch category written while the action runs.
template <typename Action> QStringList fetchLogLines(Action action)
{
    return CapturedLog::during(action, "vestrel.fetch");
}

// The encodings libcurl decodes besides gzip, made here as a server would send them.
QByteArray deflateBytes(QByteArrayView plain)
{
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
                  static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("deflateBytes: compress2 failed");
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

QByteArray brotliBytes(QByteArrayView plain)
{
    size_t size = BrotliEncoderMaxCompressedSize(static_cast<size_t>(plain.size()));
    QByteArray packed(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                               static_cast<size_t>(plain.size()), reinterpret_cast<const uint8_t*>(plain.data()), &size,
                               reinterpret_cast<uint8_t*>(packed.data())))
        throw std::runtime_error("brotliBytes: the encoder failed");
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

QByteArray zstdBytes(QByteArrayView plain)
{
    QByteArray packed(static_cast<qsizetype>(ZSTD_compressBound(static_cast<size_t>(plain.size()))), Qt::Uninitialized);
    const size_t size = ZSTD_compress(packed.data(), static_cast<size_t>(packed.size()), plain.data(),
                                      static_cast<size_t>(plain.size()), 3);
    if (ZSTD_isError(size))
        throw std::runtime_error("zstdBytes: the encoder failed");
    packed.resize(static_cast<qsizetype>(size));
    return packed;
}

constexpr qint64 bombZeros = qint64(1) << 30;
const QByteArray zeroChunk(1 << 20, '\0');

// A gigabyte of zeros streamed through each encoder a megabyte at a time, so the test never holds it: bombs.
QByteArray gzipBomb()
{
    z_stream stream{};
    if (deflateInit2(&stream, 1, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzipBomb: cannot start deflate");
    const auto end = qScopeGuard([&stream] { deflateEnd(&stream); });
    QByteArray packed;
    std::array<char, 1 << 16> out;
    for (qint64 fed = 0; fed <= bombZeros; fed += zeroChunk.size()) {
        const bool last = fed == bombZeros;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeroChunk.data()));
        stream.avail_in = last ? 0 : static_cast<uInt>(zeroChunk.size());
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out.data(), static_cast<qsizetype>(out.size() - stream.avail_out));
        } while (stream.avail_out == 0 || (last && result != Z_STREAM_END));
    }
    return packed;
}

QByteArray brotliBomb()
{
    const std::unique_ptr<BrotliEncoderState, void (*)(BrotliEncoderState*)> state(
        BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), BrotliEncoderDestroyInstance);
    BrotliEncoderSetParameter(state.get(), BROTLI_PARAM_QUALITY, 1);
    QByteArray packed;
    for (qint64 fed = 0; fed <= bombZeros; fed += zeroChunk.size()) {
        const bool last = fed == bombZeros;
        size_t available = last ? 0 : static_cast<size_t>(zeroChunk.size());
        const auto* next = reinterpret_cast<const uint8_t*>(zeroChunk.data());
        const BrotliEncoderOperation operation = last ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS;
        while (available > 0 || BrotliEncoderHasMoreOutput(state.get()) ||
               (last && !BrotliEncoderIsFinished(state.get()))) {
            size_t outAvailable = 0;
            if (!BrotliEncoderCompressStream(state.get(), operation, &available, &next, &outAvailable, nullptr,
                                             nullptr))
                throw std::runtime_error("brotliBomb: the encoder failed");
            size_t size = 0;
            const uint8_t* out = BrotliEncoderTakeOutput(state.get(), &size);
            packed.append(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
        }
    }
    return packed;
}

QByteArray zstdBomb()
{
    const std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
    QByteArray packed;
    std::array<char, 1 << 16> out;
    for (qint64 fed = 0; fed <= bombZeros; fed += zeroChunk.size()) {
        const bool last = fed == bombZeros;
        ZSTD_inBuffer input{zeroChunk.data(), last ? 0 : static_cast<size_t>(zeroChunk.size()), 0};
        size_t remaining = 0;
        do {
            ZSTD_outBuffer output{out.data(), out.size(), 0};
            remaining = ZSTD_compressStream2(context.get(), &output, &input, last ? ZSTD_e_end : ZSTD_e_continue);
            if (ZSTD_isError(remaining))
                throw std::runtime_error("zstdBomb: the encoder failed");
            packed.append(out.data(), static_cast<qsizetype>(output.pos));
        } while (input.pos < input.size || (last && remaining != 0));
    }
    return packed;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : bytes)
        byte = static_cast<char>(generator.generate() & 0xff);
    return bytes;
}

// A cookies.txt of the test's own, in a directory of its own.
class CookieFile {
public:
    CookieFile()
        : m_path(m_dir.filePath(u"cookies.txt"_s))
    {}
    QString path() const { return m_path; }
    void write(const QByteArray& text, QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(text) == text.size());
        file.close();
        QVERIFY(file.setPermissions(permissions));
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The cookies of the request's Cookie lines, each as "name=value", in order.
QByteArrayList sentCookies(const FakeRequest& request)
{
    QByteArrayList cookies;
    for (const auto& [name, value] : request.headers) {
        if (name.compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray& pair : value.split(';'))
            cookies.append(pair.trimmed());
    }
    return cookies;
}

qsizetype cookieLineCount(const FakeRequest& request)
{
    return std::count_if(request.headers.cbegin(), request.headers.cend(),
                         [](const auto& header) { return header.first.compare("Cookie", Qt::CaseInsensitive) == 0; });
}

// Sets an environment variable for the life of the object, then puts back what was there.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const QByteArray& value)
        : m_name(name)
        , m_before(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~EnvironmentVariable()
    {
        if (m_wasSet)
            qputenv(m_name, m_before);
        else
            qunsetenv(m_name);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* m_name;
    QByteArray m_before;
    bool m_wasSet;
};

} // namespace

class TestFetch final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void returnsPageText_data();
    void returnsPageText();
    void bodyComesByteForByte_data();
    void bodyComesByteForByte();
    void followsRedirects_data();
    void followsRedirects();
    void failsAndStaysUsable_data();
    void failsAndStaysUsable();
    void refusesOtherSchemes();
    void keepsServerCookiesForItsLife();
    void customHeadersLastOneRequest_data();
    void customHeadersLastOneRequest();
    void sendsAgentAndAcceptedEncodings_data();
    void sendsAgentAndAcceptedEncodings();
    void clientNotDecodingTakesTheBodyAsItCame();
    void bombsEndAtTheDecodedBound_data();
    void bombsEndAtTheDecodedBound();
    void receivedBodyEndsAtItsBound();
    void httpsWithTheCaFile();
    void refusesCertificatesOfOtherAuthorities_data();
    void refusesCertificatesOfOtherAuthorities();
    void proxySettingCarriesTheRequest();
    void proxyOfTheEnvironment();
    void proxyPasswordIsNeverLogged();
    void libcurlAloneSendsTwoCookieLines();
    void fileCookiesGoToTheirHostsOnly_data();
    void fileCookiesGoToTheirHostsOnly();
    void programCookieLineWinsInOneLine();
    void changedCookieFileIsReadAgain();
    void openCookieFileWarnsOnceWithoutValues();
    void explicitTotalTimeOutIsKept();
    void watchedFlagEndsTheTransfer_data();
    void watchedFlagEndsTheTransfer();
    void stopAllEndsEveryTransferNowAndLater();
    void stoppingAPollingThreadEndsItsWorkersFetch_data();
    void stoppingAPollingThreadEndsItsWorkersFetch();
    void logsEachFailureWithoutHeaderLines_data();
    void logsEachFailureWithoutHeaderLines();
    void forumCookieLine_data();
    void forumCookieLine();

private:
    QString pageUrl() const { return m_web.url(u"/page"); }
    // A page, and a login page whose answer sets the server's cookie "server=s1".
    void serveLoginAndPage()
    {
        m_web.serve("/login", FakeReply::page("welcome"_ba).withHeader("Set-Cookie", "server=s1; Path=/"));
        m_web.serve("/page", FakeReply::page("board"_ba));
    }

    FakeWeb m_web;
};

void TestFetch::initTestCase()
{
    PageFetcher::globalInit();
}

void TestFetch::init()
{
    m_web.clearRequests();
}

void TestFetch::returnsPageText_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain page, bytes unchanged") << FakeReply::page("<p>中文</p>"_ba) << "<p>中文</p>\r\n"_ba;
    QTest::newRow("LF line ends") << FakeReply::page("a\nb\n"_ba) << "a\r\nb\r\n"_ba;
    QTest::newRow("CR line ends") << FakeReply::page("a\rb\r"_ba) << "a\r\nb\r\n"_ba;
    QTest::newRow("CR LF line ends") << FakeReply::page("a\r\nb\r\n"_ba) << "a\r\nb\r\n"_ba;
    QTest::newRow("last line without an end") << FakeReply::page("a\r\nb"_ba) << "a\r\nb\r\n"_ba;
    QTest::newRow("blank lines kept") << FakeReply::page("a\n\n\rb"_ba) << "a\r\n\r\n\r\nb\r\n"_ba;
    QTest::newRow("LF CR is two line ends") << FakeReply::page("a\n\rb"_ba) << "a\r\n\r\nb\r\n"_ba;
    QTest::newRow("empty body") << FakeReply::page(QByteArray()) << QByteArray();
    QTest::newRow("gzip inflated before the lines are joined") << FakeReply::gzipped("a\nb"_ba) << "a\r\nb\r\n"_ba;
    QTest::newRow("GZIP in capitals") << FakeReply::gzipped("<p>中文</p>"_ba, "GZIP") << "<p>中文</p>\r\n"_ba;
    QTest::newRow("deflate decoded") << FakeReply::encoded("deflate", deflateBytes("a\nb"_ba)) << "a\r\nb\r\n"_ba;
    QTest::newRow("br decoded") << FakeReply::encoded("br", brotliBytes("<p>中文</p>\n"_ba)) << "<p>中文</p>\r\n"_ba;
    QTest::newRow("zstd decoded") << FakeReply::encoded("zstd", zstdBytes("<p>中文</p>\n"_ba)) << "<p>中文</p>\r\n"_ba;
}

void TestFetch::returnsPageText()
{
    QFETCH(FakeReply, reply);
    QFETCH(QByteArray, text);
    m_web.serve("/page", reply);
    QCOMPARE(PageFetcher(workerSettings()).fetch(pageUrl()), text);
}

void TestFetch::bodyComesByteForByte_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QByteArray>("body");
    const QByteArray binary("\x89PNG\r\n\x1a\n\0\rx\n"_ba);
    QTest::newRow("line ends and zero bytes untouched") << FakeReply::page(binary, "image/png") << binary;
    QTest::newRow("gzip inflated") << FakeReply::gzipped(binary) << binary;
    QTest::newRow("br decoded") << FakeReply::encoded("br", brotliBytes(binary)) << binary;
    QTest::newRow("empty body") << FakeReply::page(QByteArray(), "image/png") << QByteArray();
}

void TestFetch::bodyComesByteForByte()
{
    QFETCH(FakeReply, reply);
    QFETCH(QByteArray, body);
    m_web.serve("/page", reply);
    QCOMPARE(PageFetcher(workerSettings()).fetchBody(pageUrl()), body);
}

void TestFetch::followsRedirects_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("301 moved permanently") << 301;
    QTest::newRow("302 found") << 302;
    QTest::newRow("303 see other") << 303;
    QTest::newRow("307 temporary redirect") << 307;
}

void TestFetch::followsRedirects()
{
    QFETCH(int, status);
    m_web.serve("/old", FakeReply::redirect("/page", status));
    m_web.serve("/page", FakeReply::gzipped("moved here"_ba));
    QCOMPARE(PageFetcher(workerSettings()).fetch(m_web.url(u"/old")), "moved here\r\n"_ba);
}

void TestFetch::failsAndStaysUsable_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<FetchSettings>("settings");
    const QByteArray zeros(4 << 20, '\0');
    QTest::newRow("broken gzip") << FakeReply::encoded("gzip", "this is no gzip"_ba) << workerSettings();
    QTest::newRow("connection reset mid-body") << FakeReply::reset(QByteArray(64 << 10, 'x'), 1000) << workerSettings();
    QTest::newRow("not found") << FakeReply::error(404) << workerSettings();
    QTest::newRow("server error") << FakeReply::error(500) << workerSettings();
    QTest::newRow("gzip bomb") << FakeReply::gzipped(zeros)
                               << workerSettingsWith([](FetchSettings& s) { s.maxInflatedBytes = 1 << 20; });
    QTest::newRow("body too large") << FakeReply::page(QByteArray(2 << 20, 'x'))
                                    << workerSettingsWith([](FetchSettings& s) { s.maxBodyBytes = 1 << 20; });
    QTest::newRow("gzip received beyond its bound, decoded within")
        << FakeReply::gzipped(randomBytes(2 << 20))
        << workerSettingsWith([](FetchSettings& s) { s.maxBodyBytes = 1 << 20; });
    QTest::newRow("stalled past the read time-out")
        << FakeReply::stalled(30000) << workerSettingsWith([](FetchSettings& s) { s.readTimeoutMs = 1000; });
    QTest::newRow("stalled past the total time-out")
        << FakeReply::stalled(30000) << workerSettingsWith([](FetchSettings& s) { s.totalTimeoutMs = 1500; });
    // 20 seconds of five bytes a second: never too slow for the read time-out, too long for the total one.
    QTest::newRow("trickling past the connect and read time-outs together")
        << FakeReply::trickling(QByteArray(100, 'x'), 200) << workerSettingsWith([](FetchSettings& s) {
               s.connectTimeoutMs = 1000;
               s.readTimeoutMs = 3000;
           });
    QTest::newRow("redirect loop") << FakeReply::redirect("/page")
                                   << workerSettingsWith([](FetchSettings& s) { s.maxRedirects = 3; });
    QTest::newRow("redirect to a file") << FakeReply::redirect("file:///etc/hostname") << workerSettings();
}

void TestFetch::failsAndStaysUsable()
{
    QFETCH(FakeReply, reply);
    QFETCH(FetchSettings, settings);
    m_web.serve("/page", reply);
    m_web.serve("/next", FakeReply::page("next"_ba));
    PageFetcher fetcher(settings);
    QVERIFY_THROWS_EXCEPTION(FetchError, fetcher.fetch(pageUrl()));
    QCOMPARE(fetcher.fetch(m_web.url(u"/next")), "next\r\n"_ba);
}

void TestFetch::refusesOtherSchemes()
{
    PageFetcher fetcher(workerSettings());
    QVERIFY_THROWS_EXCEPTION(FetchError, fetcher.fetch(u"file:///etc/hostname"_s));
    QVERIFY_THROWS_EXCEPTION(FetchError, fetcher.fetch(u"ftp://127.0.0.1:"_s + QString::number(m_web.port())));
    QVERIFY(m_web.requests().isEmpty());
}

void TestFetch::keepsServerCookiesForItsLife()
{
    m_web.serve("/login", FakeReply::page("welcome"_ba).withHeader("Set-Cookie", "visit=42; Path=/"));
    m_web.serve("/page", FakeReply::page("board"_ba));
    PageFetcher fetcher(workerSettings());
    fetcher.fetch(m_web.url(u"/login"));
    fetcher.fetch(pageUrl());
    PageFetcher(workerSettings()).fetch(pageUrl());

    const QList<FakeRequest> requests = m_web.requestsTo("/page");
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].header("Cookie"), "visit=42"_ba);
    QVERIFY2(!requests[1].hasHeader("Cookie"), "another client has a cookie jar of its own");
}

void TestFetch::customHeadersLastOneRequest_data()
{
    QTest::addColumn<QByteArray>("customHeaders");
    QTest::addColumn<FakeHeaders>("expected");
    QTest::newRow("forum cookie line") << "cookie: visit=42; uid=7"_ba
                                       << FakeHeaders{{"cookie"_ba, "visit=42; uid=7"_ba}};
    QTest::newRow("two lines, CR LF") << "X-One: 1\r\nX-Two: 2"_ba
                                      << FakeHeaders{{"X-One"_ba, "1"_ba}, {"X-Two"_ba, "2"_ba}};
    QTest::newRow("two lines, LF and a final end")
        << "X-One: 1\nX-Two: 2\n"_ba << FakeHeaders{{"X-One"_ba, "1"_ba}, {"X-Two"_ba, "2"_ba}};
}

void TestFetch::customHeadersLastOneRequest()
{
    QFETCH(QByteArray, customHeaders);
    QFETCH(FakeHeaders, expected);
    m_web.serve("/page", FakeReply::page("board"_ba));
    PageFetcher fetcher(workerSettings());
    fetcher.fetch(pageUrl(), customHeaders);
    fetcher.fetch(pageUrl());

    const QList<FakeRequest> requests = m_web.requestsTo("/page");
    QCOMPARE(requests.size(), 2);
    for (const auto& [name, value] : expected) {
        QCOMPARE(requests[0].header(name), value);
        QVERIFY(!requests[1].hasHeader(name));
    }
}

void TestFetch::sendsAgentAndAcceptedEncodings_data()
{
    QTest::addColumn<QByteArray>("userAgent");
    QTest::newRow("scanning worker") << FetchSettings::workerUserAgent();
    QTest::newRow("window component") << "Mozilla/4.0 (compatible; MSIE 6.0; Windows 98; Maxthon)"_ba;
    QTest::newRow("library default: none") << QByteArray();
}

void TestFetch::sendsAgentAndAcceptedEncodings()
{
    QFETCH(QByteArray, userAgent);
    m_web.serve("/page", FakeReply::page("board"_ba));
    FetchSettings settings;
    settings.userAgent = userAgent;
    PageFetcher(settings).fetch(pageUrl());

    const QList<FakeRequest> requests = m_web.requestsTo("/page");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].hasHeader("User-Agent"), !userAgent.isEmpty());
    QCOMPARE(requests[0].header("User-Agent"), userAgent);
    QByteArrayList offered = requests[0].header("Accept-Encoding").split(',');
    for (QByteArray& encoding : offered)
        encoding = encoding.trimmed();
    std::sort(offered.begin(), offered.end());
    QCOMPARE(offered, (QByteArrayList{"br", "deflate", "gzip", "zstd"}));
}

// A body labelled gzip that is none shows it: inflating it would fail.
void TestFetch::clientNotDecodingTakesTheBodyAsItCame()
{
    m_web.serve("/page", FakeReply::encoded("gzip", "taken as it came"_ba));
    const FetchSettings settings = workerSettingsWith([](FetchSettings& s) { s.decodeBodies = false; });
    QCOMPARE(PageFetcher(settings).fetch(pageUrl()), "taken as it came\r\n"_ba);

    const QList<FakeRequest> requests = m_web.requestsTo("/page");
    QCOMPARE(requests.size(), 1);
    QVERIFY(!requests[0].hasHeader("Accept-Encoding"));
}

void TestFetch::explicitTotalTimeOutIsKept()
{
    // Six seconds of trickle: longer than the connect and read time-outs together, shorter than the bound set.
    m_web.serve("/page", FakeReply::trickling("0123456789abcdefghij"_ba, 300));
    const FetchSettings settings = workerSettingsWith([](FetchSettings& s) {
        s.connectTimeoutMs = 1000;
        s.readTimeoutMs = 3000;
        s.totalTimeoutMs = 60000;
    });
    QCOMPARE(PageFetcher(settings).fetch(pageUrl()), "0123456789abcdefghij\r\n"_ba);
}

void TestFetch::watchedFlagEndsTheTransfer_data()
{
    QTest::addColumn<QString>("server");
    for (const QString& kind : SlowServers::kinds())
        QTest::newRow(qPrintable(kind)) << kind;
}

void TestFetch::watchedFlagEndsTheTransfer()
{
    QFETCH(QString, server);
    SlowServers servers(m_web);
    m_web.serve("/next", FakeReply::page("next"_ba));
    std::atomic<bool> stop{false};
    PageFetcher fetcher(patientSettings());
    fetcher.watchStop(stop);

    FetchOnAThread slow(fetcher, servers.url(server));
    QVERIFY(servers.waitForCaller(server));
    stop = true;
    QVERIFY(endedByStop(slow.finish()));

    QVERIFY_THROWS_EXCEPTION(FetchError, fetcher.fetch(m_web.url(u"/next")));
    QVERIFY2(m_web.requestsTo("/next").isEmpty(), "a raised flag ends a transfer before it starts");
    stop = false;
    QCOMPARE(fetcher.fetch(m_web.url(u"/next")), "next\r\n"_ba);
}

void TestFetch::stopAllEndsEveryTransferNowAndLater()
{
    SlowServers servers(m_web);
    m_web.serve("/next", FakeReply::page("next"_ba));
    const auto resume = qScopeGuard([] { PageFetcher::resumeAll(); });
    std::vector<std::unique_ptr<PageFetcher>> fetchers;
    std::vector<std::unique_ptr<FetchOnAThread>> transfers;
    for (const QString& kind : SlowServers::kinds()) {
        fetchers.push_back(std::make_unique<PageFetcher>(patientSettings()));
        transfers.push_back(std::make_unique<FetchOnAThread>(*fetchers.back(), servers.url(kind)));
        QVERIFY(servers.waitForCaller(kind));
    }

    PageFetcher::stopAll();
    for (const auto& transfer : transfers)
        QVERIFY(endedByStop(transfer->finish()));
    PageFetcher later(workerSettings());
    QVERIFY_THROWS_EXCEPTION(FetchError, later.fetch(m_web.url(u"/next")));
    QVERIFY(m_web.requestsTo("/next").isEmpty());

    PageFetcher::resumeAll();
    QCOMPARE(later.fetch(m_web.url(u"/next")), "next\r\n"_ba);
}

void TestFetch::stoppingAPollingThreadEndsItsWorkersFetch_data()
{
    watchedFlagEndsTheTransfer_data();
}

void TestFetch::stoppingAPollingThreadEndsItsWorkersFetch()
{
    QFETCH(QString, server);
    SlowServers servers(m_web);
    FetchingWorker worker(servers.url(server));
    PollingThread thread(worker);
    thread.start();
    QVERIFY(servers.waitForCaller(server));

    thread.stop();
    QVERIFY(thread.isFinished());
    QCOMPARE(worker.passes.load(), 1);
    QVERIFY(endedByStop(worker.error()));
}

void TestFetch::logsEachFailureWithoutHeaderLines_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("reason");
    QTest::newRow("page served: no line") << FakeReply::page("board"_ba) << QString();
    QTest::newRow("not found") << FakeReply::error(404) << u"404"_s;
    QTest::newRow("broken gzip") << FakeReply::encoded("gzip", "this is no gzip"_ba) << u"broken encoded body"_s;
    QTest::newRow("too large") << FakeReply::page(QByteArray(2 << 20, 'x')) << u"body larger than"_s;
}

void TestFetch::logsEachFailureWithoutHeaderLines()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, reason);
    m_web.serve("/page", reply);
    PageFetcher fetcher(workerSettingsWith([](FetchSettings& s) { s.maxBodyBytes = 1 << 20; }));
    const QStringList lines = fetchLogLines([&] {
        try {
            fetcher.fetch(pageUrl(), "cookie: visit=secret42\nX-Token: token77");
        } catch (const FetchError&) {
        }
    });

    QCOMPARE(lines.size(), reason.isEmpty() ? 0 : 1);
    for (const QString& line : lines) {
        QVERIFY2(line.contains(u"GET "_s + pageUrl()) && line.contains(reason), qPrintable(line));
        QVERIFY2(!line.contains(u"secret42"_s) && !line.contains(u"token77"_s), qPrintable(line));
    }
}

void TestFetch::bombsEndAtTheDecodedBound_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("gzip") << FakeReply::encoded("gzip", gzipBomb());
    QTest::newRow("br") << FakeReply::encoded("br", brotliBomb());
    QTest::newRow("zstd") << FakeReply::encoded("zstd", zstdBomb());
}

void TestFetch::bombsEndAtTheDecodedBound()
{
    QFETCH(FakeReply, reply);
    m_web.serve("/page", reply);
    m_web.serve("/next", FakeReply::page("next"_ba));
    PageFetcher fetcher(workerSettings());
    const QStringList lines = fetchLogLines([&] { QVERIFY_THROWS_EXCEPTION(FetchError, fetcher.fetch(pageUrl())); });
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(u"decodes beyond 67108864 bytes"_s), qPrintable(lines[0]));
    QCOMPARE(fetcher.fetch(m_web.url(u"/next")), "next\r\n"_ba);
}

// A body that decodes to itself is bounded by what came over the wire: 16 MiB, not the 64 MiB of decoded bytes.
void TestFetch::receivedBodyEndsAtItsBound()
{
    m_web.serve("/page", FakeReply::page(QByteArray((16 << 20) + 1, 'x')));
    PageFetcher fetcher(workerSettings());
    const QStringList lines = fetchLogLines([&] { QVERIFY_THROWS_EXCEPTION(FetchError, fetcher.fetch(pageUrl())); });
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(u"body larger than 16777216 bytes"_s), qPrintable(lines[0]));
}

void TestFetch::httpsWithTheCaFile()
{
    HttpsFakeWeb https;
    https.web().serve("/page", FakeReply::gzipped("<p>中文</p>"_ba));
    const QString url = https.web().url(u"/page");
    QVERIFY(url.startsWith(u"https://127.0.0.1:"_s));
    PageFetcher fetcher(workerSettingsWith([&](FetchSettings& s) { s.caFile = https.caFile(); }));
    QCOMPARE(fetcher.fetch(url), "<p>中文</p>\r\n"_ba);
    QCOMPARE(fetcher.fetch(url), "<p>中文</p>\r\n"_ba);
    QCOMPARE(https.web().requestsTo("/page").size(), 2);
}

void TestFetch::refusesCertificatesOfOtherAuthorities_data()
{
    QTest::addColumn<bool>("otherAuthority");
    QTest::newRow("a CA file of another authority") << true;
    QTest::newRow("the system's CA store") << false;
}

void TestFetch::refusesCertificatesOfOtherAuthorities()
{
    QFETCH(bool, otherAuthority);
    HttpsFakeWeb https;
    https.web().serve("/page", FakeReply::page("secret board"_ba));
    QTemporaryDir otherDir;
    const TestAuthority other("Unrelated test authority");
    const QString caFile = otherAuthority ? other.writeCaFile(otherDir.path()) : QString();
    PageFetcher fetcher(workerSettingsWith([&](FetchSettings& s) { s.caFile = caFile; }));

    const QStringList lines =
        fetchLogLines([&] { QVERIFY_THROWS_EXCEPTION(FetchError, fetcher.fetch(https.web().url(u"/page"))); });
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(u"certificate of 127.0.0.1 refused: "_s), qPrintable(lines[0]));
    QVERIFY(https.web().requests().isEmpty());
    QCOMPARE(https.web().tlsHandshakes(), 1);
}

void TestFetch::proxySettingCarriesTheRequest()
{
    m_web.serve("/board", FakeReply::page("through the proxy"_ba));
    // The environment's proxy is a closed port: only the setting can carry the request.
    const EnvironmentVariable environmentProxy("http_proxy", "http://127.0.0.1:9");
    const QByteArray proxy = "http://watcher:pa55word@127.0.0.1:" + QByteArray::number(m_web.port());
    PageFetcher fetcher(workerSettingsWith([&](FetchSettings& s) { s.proxy = proxy; }));
    QCOMPARE(fetcher.fetch(u"http://board.test/board?id=1"_s), "through the proxy\r\n"_ba);

    const QList<FakeRequest> requests = m_web.requestsTo("/board");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].absoluteTarget, "http://board.test/board?id=1"_ba);
    QCOMPARE(requests[0].header("Host"), "board.test"_ba);
    QCOMPARE(requests[0].header("Proxy-Authorization"), "Basic " + "watcher:pa55word"_ba.toBase64());
}

void TestFetch::proxyOfTheEnvironment()
{
    m_web.serve("/board", FakeReply::page("through the proxy"_ba));
    const EnvironmentVariable environmentProxy("http_proxy", m_web.baseUrl().toLatin1());
    QCOMPARE(PageFetcher(workerSettings()).fetch(u"http://board.test/board"_s), "through the proxy\r\n"_ba);
    const QList<FakeRequest> requests = m_web.requestsTo("/board");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].absoluteTarget, "http://board.test/board"_ba);
}

// libcurl names the whole proxy address in some of its failures.
void TestFetch::proxyPasswordIsNeverLogged()
{
    PageFetcher fetcher(
        workerSettingsWith([](FetchSettings& s) { s.proxy = "socks9://watcher:pa55word@127.0.0.1:9"; }));
    const QStringList lines =
        fetchLogLines([&] { QVERIFY_THROWS_EXCEPTION(FetchError, fetcher.fetch(u"http://board.test/board"_s)); });
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(u"watcher"_s) && !lines[0].contains(u"pa55word"_s), qPrintable(lines[0]));
}

// Why the fetcher joins the lines itself: left alone, libcurl sends the engine's cookies in a Cookie line of their
// own beside a custom one.
void TestFetch::libcurlAloneSendsTwoCookieLines()
{
    m_web.serve("/page", FakeReply::page("board"_ba));
    const std::unique_ptr<CURL, void (*)(CURL*)> easy(curl_easy_init(), curl_easy_cleanup);
    const QByteArray url = pageUrl().toLatin1();
    curl_slist* headers = curl_slist_append(nullptr, "Cookie: visit=42");
    const auto freeHeaders = qScopeGuard([headers] { curl_slist_free_all(headers); });
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.constData());
    curl_easy_setopt(easy.get(), CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy.get(), CURLOPT_COOKIELIST, "127.0.0.1\tFALSE\t/\tFALSE\t0\tuid\t7");
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(
        easy.get(), CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    QCOMPARE(curl_easy_perform(easy.get()), CURLE_OK);

    const QList<FakeRequest> requests = m_web.requestsTo("/page");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(cookieLineCount(requests[0]), 2);
}

void TestFetch::fileCookiesGoToTheirHostsOnly_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArrayList>("cookies");
    QTest::newRow("the domain itself") << u"http://forum.test/"_s << QByteArrayList{"sid=h1", "site=all"};
    QTest::newRow("a host below it") << u"http://www.forum.test/"_s << QByteArrayList{"site=all"};
    QTest::newRow("the cookie's path") << u"http://www.forum.test/board"_s << QByteArrayList{"board=b1", "site=all"};
    QTest::newRow("below the cookie's path")
        << u"http://www.forum.test/board/list?page=2"_s << QByteArrayList{"board=b1", "site=all"};
    QTest::newRow("a path that only begins alike") << u"http://www.forum.test/boardx"_s << QByteArrayList{"site=all"};
    QTest::newRow("a name that only ends alike") << u"http://notforum.test/"_s << QByteArrayList{};
    QTest::newRow("another host of the file") << u"http://other.test/"_s << QByteArrayList{"other=o1"};
    QTest::newRow("a host the file lacks") << u"http://elsewhere.test/"_s << QByteArrayList{};
}

// Through a proxy, so that the requests can name hosts of their own; the secure cookie stays off plain http and
// the expired one off every request.
void TestFetch::fileCookiesGoToTheirHostsOnly()
{
    QFETCH(QString, url);
    QFETCH(QByteArrayList, cookies);
    FakeWeb proxy;
    proxy.servePrefix("/", [](const FakeRequest&) { return FakeReply::page("board"_ba); });
    const QByteArray later = QByteArray::number(QDateTime::currentSecsSinceEpoch() + 3600);
    CookieFile file;
    file.write("# Netscape HTTP Cookie File\n"
               "\n"
               ".forum.test\tTRUE\t/\tFALSE\t0\tsite\tall\n"
               "www.forum.test\tFALSE\t/board/\tFALSE\t0\tboard\tb1\n"
               "forum.test\tFALSE\t/\tTRUE\t0\tsafe\ts1\n"
               "forum.test\tFALSE\t/\tFALSE\t1\told\tgone\n"
               "#HttpOnly_forum.test\tFALSE\t/\tFALSE\t" +
               later +
               "\tsid\th1\r\n"
               "other.test\tFALSE\t/\tFALSE\t0\tother\to1\n"
               "a line that is no cookie\n");
    PageFetcher fetcher(workerSettingsWith([&](FetchSettings& s) {
        s.cookieFile = file.path();
        s.proxy = proxy.baseUrl().toLatin1();
    }));
    fetcher.fetch(url);

    const QList<FakeRequest> requests = proxy.requests();
    QCOMPARE(requests.size(), 1);
    QByteArrayList sent = sentCookies(requests[0]);
    std::sort(sent.begin(), sent.end());
    QCOMPARE(sent, cookies);
    QVERIFY(cookieLineCount(requests[0]) <= 1);
}

// One Cookie line: the program's as it is, then the file's and the servers' cookies that it does not name.
void TestFetch::programCookieLineWinsInOneLine()
{
    serveLoginAndPage();
    CookieFile file;
    file.write("127.0.0.1\tFALSE\t/\tFALSE\t0\tvisit\tfromfile\n127.0.0.1\tFALSE\t/\tFALSE\t0\tuid\t7\n");
    PageFetcher fetcher(workerSettingsWith([&](FetchSettings& s) { s.cookieFile = file.path(); }));
    fetcher.fetch(m_web.url(u"/login"));
    fetcher.fetch(pageUrl(), "cookie: visit=42; member=m9\nX-Other: 1");
    fetcher.fetch(pageUrl());

    const QList<FakeRequest> requests = m_web.requestsTo("/page");
    QCOMPARE(requests.size(), 2);
    QCOMPARE(cookieLineCount(requests[0]), 1);
    const QByteArrayList withLine = sentCookies(requests[0]);
    QCOMPARE(withLine.mid(0, 2), (QByteArrayList{"visit=42", "member=m9"}));
    QCOMPARE(QSet<QByteArray>(withLine.cbegin() + 2, withLine.cend()), (QSet<QByteArray>{"uid=7", "server=s1"}));
    QCOMPARE(requests[0].header("X-Other"), "1"_ba);
    // The request after it has the client's cookies as before.
    QCOMPARE(cookieLineCount(requests[1]), 1);
    const QByteArrayList withoutLine = sentCookies(requests[1]);
    QCOMPARE(QSet<QByteArray>(withoutLine.cbegin(), withoutLine.cend()),
             (QSet<QByteArray>{"visit=fromfile", "uid=7", "server=s1"}));
}

void TestFetch::changedCookieFileIsReadAgain()
{
    serveLoginAndPage();
    CookieFile file;
    file.write("127.0.0.1\tFALSE\t/\tFALSE\t0\tsign\tfirst\n");
    PageFetcher fetcher(workerSettingsWith([&](FetchSettings& s) { s.cookieFile = file.path(); }));
    fetcher.fetch(m_web.url(u"/login"));
    fetcher.fetch(pageUrl());
    file.write("127.0.0.1\tFALSE\t/\tFALSE\t0\tsign\tsecond\n127.0.0.1\tFALSE\t/\tFALSE\t0\tmore\tm\n");
    fetcher.fetch(pageUrl());
    QVERIFY(QFile::remove(file.path()));
    fetcher.fetch(pageUrl());

    const QList<FakeRequest> requests = m_web.requestsTo("/page");
    QCOMPARE(requests.size(), 3);
    const auto cookiesOf = [](const FakeRequest& request) {
        const QByteArrayList sent = sentCookies(request);
        return QSet<QByteArray>(sent.cbegin(), sent.cend());
    };
    QCOMPARE(cookiesOf(requests[0]), (QSet<QByteArray>{"sign=first", "server=s1"}));
    QCOMPARE(cookiesOf(requests[1]), (QSet<QByteArray>{"sign=second", "more=m", "server=s1"}));
    QCOMPARE(cookiesOf(requests[2]), (QSet<QByteArray>{"server=s1"}));
}

void TestFetch::openCookieFileWarnsOnceWithoutValues()
{
    m_web.serve("/page", FakeReply::page("board"_ba));
    m_web.serve("/missing", FakeReply::error(404));
    CookieFile open;
    open.write("127.0.0.1\tFALSE\t/\tFALSE\t0\tsign\tvalue-77\n",
               QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    CookieFile closed;
    closed.write("127.0.0.1\tFALSE\t/\tFALSE\t0\tsign\tvalue-88\n");
    const QStringList lines = fetchLogLines([&] {
        for (const QString& path : {open.path(), open.path(), closed.path()}) {
            PageFetcher fetcher(workerSettingsWith([&](FetchSettings& s) { s.cookieFile = path; }));
            fetcher.fetch(pageUrl());
            QVERIFY_THROWS_EXCEPTION(FetchError, fetcher.fetch(m_web.url(u"/missing"), "cookie: visit=token-99"));
        }
    });
    const QStringList warnings = lines.filter(u"cookie file"_s);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings[0].contains(open.path()) && warnings[0].contains(u"chmod 600"_s), qPrintable(warnings[0]));
    for (const QString& line : lines) {
        QVERIFY2(!line.contains(u"value-"_s) && !line.contains(u"token-99"_s), qPrintable(line));
    }
    QCOMPARE(m_web.requestsTo("/page").size(), 3);
    for (const FakeRequest& request : m_web.requestsTo("/page"))
        QCOMPARE(sentCookies(request).size(), 1);
}

void TestFetch::forumCookieLine_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("cookieHost");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("URL with the fragment")
        << u"http://www.xici.net/b123/"_s << u"xici"_s << "cookie: visit=1; uid=2"_ba;
    QTest::newRow("other forum") << u"http://bbs.example.cn/list.html"_s << u"xici"_s << QByteArray();
    QTest::newRow("fragment in other case") << u"http://www.XICI.net/b123/"_s << u"xici"_s << QByteArray();
    QTest::newRow("no fragment set") << u"http://www.xici.net/b123/"_s << QString() << QByteArray();
}

void TestFetch::forumCookieLine()
{
    QFETCH(QString, url);
    QFETCH(QString, cookieHost);
    QFETCH(QByteArray, expected);
    QCOMPARE(forumCookieHeaders(url, cookieHost, u"visit=1; uid=2"_s), expected);
}

QTEST_GUILESS_MAIN(TestFetch)
#include "TestFetch.moc"
