#include "base/text/Text.h"
#include "fakeweb/FakeWeb.h"
#include "model/SearchSwitches.h"
#include "search/microblog/MicroblogScanner.h"
#include "support/Fixtures.h"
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
    // A new scanner for the share, with start pages of its own; the services' hosts are the paths of those pages
    // unless they are named.
    void restart(CookieTable cookies, Shard shard, const QString& sinaStart, const QString& tencentStart,
                 const QString& sinaHost = u"/sina/"_s, const QString& tencentHost = u"/tencent/"_s)
    {
        FetchSettings fetch;
        fetch.readTimeoutMs = 2000;
        scanner =
            std::make_unique<MicroblogScanner>(MicroblogScanner::Sources{hits, config.snapshot, switches, shard}, fetch,
                                               MicroblogServices{sinaStart, tencentStart, sinaHost, tencentHost});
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
    // Each hit as "text|keywords|multi-term marker|link|service kind|charset|site", the fixture server's address
    // written "{web}".
    QStringList found() const
    {
        QStringList result;
        for (const MicroblogHit& hit : allHits())
            result.append(
                QStringList{hit.text, hit.keywords, hit.multiTerm, hit.link, hit.serviceKind, hit.charset, hit.site}
                    .join(u'|')
                    .replace(web.baseUrl(), u"{web}"_s));
        return result;
    }
};

// A scanner signed in everywhere, so every page is read in the first pass, that knows the services by their real
// host names: the feed server is neither of them.
struct SignedInScanner : Scanner {
    SignedInScanner()
        : Scanner({{u"/"_s, u"any=1"_s}})
    {
        restart({{u"/"_s, u"any=1"_s}}, {}, web.url(u"/sina/"), web.url(u"/tencent/"), u"weibo.com"_s, u"t.qq.com"_s);
    }
    void addPage(const QString& name, const QByteArray& path, FakeReply reply)
    {
        web.serve(path, std::move(reply));
        const SiteRecord page{name, web.url(QString::fromLatin1(path)), web.baseUrl(), {}};
        config.change([&page](Configuration& c) { c.microblogPages.append(page); });
    }
};

const QString userFeedPath = u"/weibo/user/6279793937"_s;

QString hitOf(const QString& text, const QString& keywords, const QString& link, const QString& kind = u"1"_s,
              const QString& charset = u"1"_s)
{
    return QStringList{text, keywords, keywords.contains(u',') ? u"1"_s : u"0"_s, link, kind, charset, u"微博"_s}.join(
        u'|');
}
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
    void feedItemsAreTheTexts_data();
    void feedItemsAreTheTexts();
    void textIsRecordedOnceAcrossAFeedAndAPage_data();
    void textIsRecordedOnceAcrossAFeedAndAPage();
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

// RSSHub's routes: a Weibo user's timeline and a Weibo keyword search, made of real posts. An item's text is its
// description without tags (hashtag links keep their text, emoji and pictures leave nothing), searched whole for every
// term and cut to 40 characters; it links to its post, whose service is Sina.
void TestMicroblogScanner::feedItemsAreTheTexts_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QStringList>("hits");
    const QString post = u"https://weibo.com/6279793937/"_s;
    const QString sideStory = u"#明日方舟# SideStory「沃伦姆德的薄暮」复刻现已开启！"_s;
    const QString update = u"#明日方舟# 06月17日16:00闪断更新公告 感谢您对《明日方舟》的关注与支"_s;
    const QString dragonBoat = u"#明日方舟# “博士！端午节安康！要来试试一起包粽子吗？”"_s;
    const QString outfit = u"#明日方舟# 【新增服饰】 //残葛 - 亚叶 生命之地[识荒者/Rewilde"_s;
    const QString draw = u"恭喜@黄防护服黄 等10名用户获得【音律联觉主题黑胶礼盒各一套】。微博官方唯一抽"_s;

    // "掉线" stands far behind the 40 characters; the update found for it is not found again for "明日方舟".
    QTest::newRow("user timeline") << fixture("feeds/weibo_user_rsshub.rss")
                                   << QStringList{u"明日方舟 掉线"_s, u"明日方舟"_s, u"黑胶 抽奖 公示"_s,
                                                  u"粽子 不存在"_s}
                                   << QStringList{hitOf(update, u"明日方舟,掉线"_s, post + u"Kkzwhj69V"_s),
                                                  hitOf(sideStory, u"明日方舟"_s, post + u"KkBtUx2dv"_s),
                                                  hitOf(dragonBoat, u"明日方舟"_s, post + u"Kk8Ont6Jh"_s),
                                                  hitOf(outfit, u"明日方舟"_s, post + u"KjGwDCBjI"_s),
                                                  hitOf(draw, u"黑胶,抽奖,公示"_s, post + u"KktFEsjrO"_s)};
    QTest::newRow("keyword search, an emoji image")
        << fixture("feeds/weibo_keyword_rsshub.rss") << QStringList{u"丧尸"_s}
        << QStringList{hitOf(u"和平精英超话 暗夜危机7处规避丧尸的位置，记住就再也不用哭着喊妈妈了"_s, u"丧尸"_s,
                             u"https://weibo.com/5529945701/HATy0b0sZ"_s)};
    // Items without a body are their titles; relative links are resolved against the feed's address.
    QTest::newRow("GBK board feed")
        << fixture("feeds/board_gbk.rss") << QStringList{u"城管"_s}
        << QStringList{hitOf(u"城管暴力执法视频曝光引热议"_s, u"城管"_s, u"{web}/t/1001.html"_s, u"3"_s, u"0"_s),
                       hitOf(u"城管刚刚发表于5分钟前"_s, u"城管"_s, u"{web}/t/1004.html"_s, u"3"_s, u"0"_s),
                       hitOf(u"城管来了吗"_s, u"城管"_s, u"{web}/t/1005.html"_s, u"3"_s, u"0"_s)};
}

void TestMicroblogScanner::feedItemsAreTheTexts()
{
    QFETCH(QByteArray, feed);
    QFETCH(QStringList, keywords);
    QFETCH(QStringList, hits);
    QVERIFY(!feed.isEmpty());
    SignedInScanner s;
    s.config.change([&keywords](Configuration& c) {
        c.microblogKeywords = keywords;
        c.microblogPages.clear();
    });
    s.addPage(u" 微博 "_s, userFeedPath.toLatin1(), FakeReply::page(feed, "application/xml; charset=utf-8"));
    s.scanner->runPass();
    QCOMPARE(s.found(), hits);
    // A text is recorded once in a run: the next pass finds nothing new.
    s.scanner->runPass();
    QCOMPARE(s.found(), hits);
}

// The duplicate check knows the texts of feeds and of pages alike: the first to show a text gives its hit.
void TestMicroblogScanner::textIsRecordedOnceAcrossAFeedAndAPage_data()
{
    QTest::addColumn<bool>("feedFirst");
    QTest::addColumn<QString>("link");
    QTest::newRow("feed, then page") << true << u"https://weibo.com/6279793937/KkBtUx2dv"_s;
    QTest::newRow("page, then feed") << false << u"{web}/hall"_s;
}

void TestMicroblogScanner::textIsRecordedOnceAcrossAFeedAndAPage()
{
    QFETCH(bool, feedFirst);
    QFETCH(QString, link);
    SignedInScanner s;
    s.config.change([](Configuration& c) {
        c.microblogKeywords = {u"沃伦姆德"_s};
        c.microblogPages.clear();
    });
    const auto addFeed = [&s] {
        s.addPage(u"微博"_s, userFeedPath.toLatin1(), FakeReply::page(fixture("feeds/weibo_user_rsshub.rss")));
    };
    const auto addHall = [&s] {
        s.addPage(u"微博"_s, "/hall",
                  FakeReply::page(gbkPage(u"<p>#明日方舟# SideStory「沃伦姆德的薄暮」复刻现已开启！</p>"_s)));
    };
    if (feedFirst) {
        addFeed();
        addHall();
    } else {
        addHall();
        addFeed();
    }
    s.scanner->runPass();
    QCOMPARE(s.allHits().size(), 1);
    QCOMPARE(s.found().first().section(u'|', 3, 3), link);
}

QTEST_GUILESS_MAIN(TestMicroblogScanner)
#include "TestMicroblogScanner.moc"
