#include "base/text/Text.h"
#include "fakeweb/FakeWeb.h"
#include "model/SearchSwitches.h"
#include "search/microblog/MicroblogScanner.h"
#include "support/OutOfMemoryPage.h"
#include "support/TestConfiguration.h"

#include <QMap>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// A style sheet and an avatar link with its image: two "http" and the "href=" that the texts after it link to.
const QString avatar =
    u"<link href=\"http://mb.example/s.css\"><a href=\"/u/1\"><img src=\"http://img.example/a.png\"></a>"_s;

// A GBK page: the avatar link, then the body.
QByteArray gbkPage(const QString& body)
{
    return Text::toGbk(QString(avatar + body));
}

// A microblog scanner whose two service start pages are pages of the fixture server.
struct Scanner {
    FakeWeb web;
    HitQueue<MicroblogHit> hits;
    TestConfiguration config;
    SearchSwitches switches;
    std::unique_ptr<MicroblogScanner> scanner;

    explicit Scanner(CookieTable cookies = {})
    {
        switches.microblog = 1;
        config.change([](Configuration& c) { c.microblogKeywords = {u"市长"_s}; });
        restart(std::move(cookies), {}, web.url(u"/sina/"), web.url(u"/tencent/"));
    }
    // A new scanner for the share, with start pages of its own.
    void restart(CookieTable cookies, Shard shard, const QString& sinaStart, const QString& tencentStart)
    {
        FetchSettings fetch;
        fetch.readTimeoutMs = 2000;
        scanner =
            std::make_unique<MicroblogScanner>(MicroblogScanner::Sources{hits, config.snapshot, switches, shard}, fetch,
                                               MicroblogServices{sinaStart, tencentStart, u"/sina/"_s, u"/tencent/"_s});
        scanner->setCookieTable(std::move(cookies));
    }
    // A fixture site on a loopback address of its own whose pages all fall to the share of two.
    static std::unique_ptr<FakeWeb> siteOwnedBy(int share)
    {
        for (int address = 2;; ++address) {
            if (Shard::ownerOf(u"http://127.0.0.%1/"_s.arg(address), 2) == share)
                return FakeWeb::onLoopbackAddress(address);
        }
    }
    // Each page is a page of the fixture server under its path, with one text about the mayor.
    void setPages(const QList<QByteArray>& paths)
    {
        QList<std::pair<FakeWeb*, QByteArray>> pages;
        for (const QByteArray& path : paths)
            pages.append({&web, path});
        setPagesOn(pages);
    }
    // The same, each on the site given.
    void setPagesOn(const QList<std::pair<FakeWeb*, QByteArray>>& sitePaths)
    {
        QList<SiteRecord> pages;
        for (const auto& [site, path] : sitePaths) {
            const QString url = site->url(QString::fromLatin1(path));
            site->serve(path, FakeReply::page(gbkPage(u"<p>市长到了"_s + QString::fromLatin1(path) + u"</p>"_s)));
            pages.append({u" 页"_s + QString::fromLatin1(path), url, site->baseUrl(), {}});
        }
        config.change([&pages](Configuration& c) { c.microblogPages = pages; });
    }
    QList<QByteArray> requestedPaths() const { return requestedPathsOf(web); }
    static QList<QByteArray> requestedPathsOf(const FakeWeb& site)
    {
        QList<QByteArray> paths;
        for (const FakeRequest& request : site.requests())
            paths.append(request.path());
        return paths;
    }
    QList<MicroblogHit> allHits() const
    {
        const std::vector<MicroblogHit> all = hits.copyFrom(0);
        return {all.begin(), all.end()};
    }
};
} // namespace

class TestMicroblogScanner final : public QObject {
    Q_OBJECT

private slots:
    void startPagesWaitForOnePassWithoutCookies();
    void pageBeforeTheStartPagesIsReadFromTheSecondPass();
    void startPagesCountForEveryShare_data();
    void startPagesCountForEveryShare();
    void tableCookieSignsThePageIn();
    void cookieFragmentThatIsTheWholeAddressGivesNoCookie();
    void tencentStartPageNeverGetsATableCookie();
    void failedSignedInRequestStartsANewClient();
    void hitCarriesItsPageAndService_data();
    void hitCarriesItsPageAndService();
    void textOfAnEarlierHitIsNotRecordedAgain();
    void switchedOffPassReadsNothing();
    void pageOutOfMemoryCostsThatPageOnly();
};

void TestMicroblogScanner::startPagesWaitForOnePassWithoutCookies()
{
    Scanner s;
    s.setPages({"/sina/", "/tencent/"});
    s.scanner->runPass();
    QCOMPARE(s.requestedPaths(), (QList<QByteArray>{"/tencent/"}));
    s.scanner->runPass();
    QCOMPARE(s.requestedPaths(), (QList<QByteArray>{"/tencent/", "/sina/", "/tencent/"}));
    for (const FakeRequest& request : s.web.requests())
        QCOMPARE(request.header("cookie"), "qweqwe");
    QCOMPARE(s.hits.size(), std::size_t(2));
}

void TestMicroblogScanner::pageBeforeTheStartPagesIsReadFromTheSecondPass()
{
    Scanner s;
    s.setPages({"/hall/", "/sina/", "/tencent/"});
    s.scanner->runPass();
    QCOMPARE(s.requestedPaths(), (QList<QByteArray>{"/tencent/"}));
    s.scanner->runPass();
    QCOMPARE(s.requestedPaths(), (QList<QByteArray>{"/tencent/", "/hall/", "/sina/", "/tencent/"}));
}

void TestMicroblogScanner::startPagesCountForEveryShare_data()
{
    QTest::addColumn<int>("share");
    QTest::addColumn<QList<QByteArray>>("firstPass");
    QTest::addColumn<QList<QByteArray>>("secondPass");
    // The hall page's site falls to share 1, the site of both start pages to share 2.
    QTest::newRow("share without the start pages") << 1 << QList<QByteArray>{} << QList<QByteArray>{"/hall/"};
    QTest::newRow("share with both start pages")
        << 2 << QList<QByteArray>{"/tencent/"} << QList<QByteArray>{"/sina/", "/tencent/"};
}

void TestMicroblogScanner::startPagesCountForEveryShare()
{
    QFETCH(int, share);
    QFETCH(QList<QByteArray>, firstPass);
    QFETCH(QList<QByteArray>, secondPass);
    Scanner s;
    const std::unique_ptr<FakeWeb> hallSite = Scanner::siteOwnedBy(1);
    const std::unique_ptr<FakeWeb> startSite = Scanner::siteOwnedBy(2);
    // Only one of the two sites is this share's: its requests are all there are.
    const auto requested = [&] { return Scanner::requestedPathsOf(*hallSite) + Scanner::requestedPathsOf(*startSite); };
    s.restart({}, *Shard::parse(u"%1/2"_s.arg(share)), startSite->url(u"/sina/"), startSite->url(u"/tencent/"));
    s.setPagesOn({{hallSite.get(), "/hall/"}, {startSite.get(), "/sina/"}, {startSite.get(), "/tencent/"}});

    s.scanner->runPass();
    QCOMPARE(requested(), firstPass);
    s.scanner->runPass();
    QCOMPARE(requested(), firstPass + secondPass);
}

void TestMicroblogScanner::tableCookieSignsThePageIn()
{
    Scanner s({{u"/other/"_s, u"nothing=0"_s}, {u"/club/"_s, u"sid=1"_s}, {u"/cl"_s, u"later=2"_s}});
    s.setPages({"/club/hall"});
    s.scanner->runPass();
    QCOMPARE(s.requestedPaths(), (QList<QByteArray>{"/club/hall"}));
    QCOMPARE(s.web.requests().first().header("cookie"), "sid=1");
    // Every text of a signed-in page links to the page itself.
    QCOMPARE(s.allHits().first().link, s.web.url(u"/club/hall"));
}

void TestMicroblogScanner::cookieFragmentThatIsTheWholeAddressGivesNoCookie()
{
    Scanner s;
    s.scanner->setCookieTable({{s.web.url(u"/club/"), u"sid=1"_s}});
    s.setPages({"/tencent/", "/club/"});
    s.scanner->runPass();
    QCOMPARE(s.requestedPaths(), (QList<QByteArray>{"/club/"}));
    QCOMPARE(s.web.requests().first().header("cookie"), "qweqwe");
}

void TestMicroblogScanner::tencentStartPageNeverGetsATableCookie()
{
    Scanner s({{u"/tencent"_s, u"sid=1"_s}});
    s.setPages({"/tencent/", "/sina/"});
    s.scanner->runPass();
    s.scanner->runPass();
    QCOMPARE(s.requestedPaths(), (QList<QByteArray>{"/sina/", "/tencent/", "/sina/"}));
    QCOMPARE(s.web.requestsTo("/tencent/").first().header("cookie"), "qweqwe");
}

// The client keeps the cookies servers set; after a failed signed-in request it is a new client that has none.
void TestMicroblogScanner::failedSignedInRequestStartsANewClient()
{
    Scanner s({{u"/club/"_s, u"sid=1"_s}});
    s.setPages({"/club/hall", "/sina/"});
    s.web.serve("/sina/", FakeReply::page("<p>x</p>").withHeader("Set-Cookie", "jar=1; Path=/"));
    const auto jarSent = [&s] {
        const QList<FakeRequest> requests = s.web.requests();
        for (const auto& [name, value] : requests.constLast().headers) {
            if (name.compare("cookie", Qt::CaseInsensitive) == 0 && value.contains("jar=1"))
                return true;
        }
        return false;
    };
    s.scanner->runPass(); // the start page is met: it sets the jar from the next pass on
    s.scanner->runPass();
    s.scanner->runPass();
    QVERIFY(jarSent());
    s.web.serve("/sina/", FakeReply::error(500)); // a failure without a table cookie keeps the client
    s.scanner->runPass();
    s.web.serve("/sina/", FakeReply::page("<p>x</p>"));
    s.scanner->runPass();
    QVERIFY(jarSent());
    s.web.serve("/club/hall", FakeReply::error(500));
    s.scanner->runPass();
    QVERIFY(!jarSent());
}

void TestMicroblogScanner::hitCarriesItsPageAndService_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("charset");

    QTest::newRow("sina, GBK") << QByteArray("/sina/x") << gbkPage(u"<p>市长好</p>"_s) << u"市长好"_s << u"1"_s
                               << u"0"_s;
    QTest::newRow("tencent, upper case") << QByteArray("/TENCENT/x") << gbkPage(u"<p>市长好</p>"_s) << u"市长好"_s
                                         << u"2"_s << u"0"_s;
    // A UTF-8 page keeps what GBK cannot hold.
    QTest::newRow("other, UTF-8") << QByteArray("/hall/")
                                  << QString(u"<meta charset=utf-8>"_s + avatar + u"<p>市长😀好</p>"_s).toUtf8()
                                  << u"市长😀好"_s << u"3"_s << u"1"_s;
}

void TestMicroblogScanner::hitCarriesItsPageAndService()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, charset);

    Scanner s({{u"/"_s, u"any=1"_s}});
    s.config.change([](Configuration& c) { c.microblogKeywords = {u"市长"_s, u" 市长 好"_s}; });
    s.setPages({path});
    s.web.serve(path, FakeReply::page(body));
    s.scanner->runPass();
    const QList<MicroblogHit> hits = s.allHits();
    QCOMPARE(hits.size(), 1);
    const MicroblogHit& hit = hits.first();
    QCOMPARE(hit.text, text);
    QCOMPARE(hit.keywords, u"市长"_s);
    QCOMPARE(hit.site, u"页"_s + QString::fromLatin1(path));
    QCOMPARE(hit.serviceKind, kind);
    QCOMPARE(hit.charset, charset);
    QCOMPARE(hit.multiTerm, u"0"_s);
    QVERIFY(!hit.foundTime.isEmpty());
}

void TestMicroblogScanner::textOfAnEarlierHitIsNotRecordedAgain()
{
    Scanner s({{u"/"_s, u"any=1"_s}});
    s.hits.append({u"stored"_s, u"市长到了/a"_s, u"市长"_s, u"页"_s, {}, u"3"_s, u"0"_s, u"0"_s});
    s.setPages({"/a", "/b"});
    s.web.serve("/c", FakeReply::page(gbkPage(u"<p>市长到了/b</p>"_s)));
    s.config.change([&s](Configuration& c) { c.microblogPages.append({u"c"_s, s.web.url(u"/c"), {}, {}}); });
    s.scanner->runPass();
    s.scanner->runPass();
    const QList<MicroblogHit> hits = s.allHits();
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits.last().text, u"市长到了/b"_s);
    QCOMPARE(hits.last().link, s.web.url(u"/b")); // the first page it stood on
}

void TestMicroblogScanner::switchedOffPassReadsNothing()
{
    Scanner s({{u"/"_s, u"any=1"_s}});
    s.setPages({"/a"});
    s.switches.microblog = 0;
    s.scanner->runPass();
    QVERIFY(s.web.requests().isEmpty());
    QCOMPARE(s.scanner->busy().load(), 0);
}

void TestMicroblogScanner::pageOutOfMemoryCostsThatPageOnly()
{
    Scanner s;
    s.setPages({"/sina/", "/huge/", "/tencent/"});
    const OutOfMemoryPage outOfMemory;
    s.scanner->runPass();
    QCOMPARE(s.requestedPaths(), (QList<QByteArray>{"/huge/", "/tencent/"}));
    QCOMPARE(s.allHits().size(), 1);
    QCOMPARE(s.allHits().first().text, u"市长到了/tencent/"_s);
}

QTEST_GUILESS_MAIN(TestMicroblogScanner)
#include "TestMicroblogScanner.moc"
