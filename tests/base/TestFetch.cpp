#include "base/net/PageFetcher.h"
#include "base/work/PollingThread.h"
#include "base/work/Worker.h"
#include "fakeweb/FakeWeb.h"

#include <QScopeGuard>
#include <QTest>
#include <optional>
#include <thread>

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

QStringList* capturedFetchLines = nullptr;

void captureFetchLine(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (capturedFetchLines && type == QtWarningMsg && qstrcmp(context.category, "vestrel.fetch") == 0)
        capturedFetchLines->append(message);
}

// The warnings of the fetch category written while the action runs.
template <typename Action> QStringList fetchLogLines(Action action)
{
    QStringList lines;
    capturedFetchLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureFetchLine);
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        capturedFetchLines = nullptr;
    });
    action();
    return lines;
}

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
    void clientWithoutGzipTakesTheBodyAsItCame();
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
    QTest::newRow("deflate taken as it is")
        << FakeReply::encoded("deflate", "not inflated"_ba) << "not inflated\r\n"_ba;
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
    QTest::newRow("truncated gzip") << FakeReply::encoded("gzip", gzipBytes(zeros).chopped(16)) << workerSettings();
    QTest::newRow("connection reset mid-body") << FakeReply::reset(QByteArray(64 << 10, 'x'), 1000) << workerSettings();
    QTest::newRow("not found") << FakeReply::error(404) << workerSettings();
    QTest::newRow("server error") << FakeReply::error(500) << workerSettings();
    QTest::newRow("gzip bomb") << FakeReply::gzipped(zeros)
                               << workerSettingsWith([](FetchSettings& s) { s.maxInflatedBytes = 1 << 20; });
    QTest::newRow("body too large") << FakeReply::page(QByteArray(2 << 20, 'x'))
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
    QCOMPARE(requests[0].header("Accept-Encoding"), "gzip"_ba);
}

// A body labelled gzip that is none shows it: inflating it would fail.
void TestFetch::clientWithoutGzipTakesTheBodyAsItCame()
{
    m_web.serve("/page", FakeReply::encoded("gzip", "taken as it came"_ba));
    const FetchSettings settings = workerSettingsWith([](FetchSettings& s) { s.acceptGzip = false; });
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
    QTest::newRow("broken gzip") << FakeReply::encoded("gzip", "this is no gzip"_ba) << u"broken gzip data"_s;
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
