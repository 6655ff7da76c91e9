/*
 * Drives BoardScanner end to end against a FakeWeb fixture server. Scan wires a test
 * configuration, search switches and built-in settings into a scanner, addBoard appends site lines
 * that point at served paths, and walk runs two passes so each board is read once. Each test
 * serves pages, walks, then checks the requests the server saw and the candidate posts the scanner
 * gathered. Rules, site lines, switches and built-in settings changed after the scanner is built
 * are seen by its later passes, which addBoard and several tests rely on.
 */
#include "config/BuiltinSettings.h"
#include "config/KeywordRule.h"
#include "config/SiteRecord.h"
#include "fakeweb/FakeWeb.h"
#include "model/AppSettings.h"
#include "model/SearchSwitches.h"
#include "search/title/BoardScanner.h"
#include "search/title/TitleMatcher.h"
#include "support/Fixtures.h"
#include "support/OutOfMemoryPage.h"
#include "support/TestConfiguration.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A board scanner whose sites are boards of the fixture server.
struct Scan {
    FakeWeb web;
    TestConfiguration config;
    SearchSwitches switches;
    // Defaults built from an empty argument. The constructor then points the search engine at the
    // fixture server and sets the cookie host and cookie line.
    BuiltinSettings builtin = BuiltinSettings::defaults({});
    // Held by pointer so sharesSplitBoardsAndSearches can build a fresh scanner for each shard
    // over the same server and configuration.
    std::unique_ptr<BoardScanner> scanner;

    Scan()
    {
        switches.title = 1;
        config.change([](Configuration& c) {
            // One single-term rule and one two-term rule. The search tests expect only the
            // two-term rule to be queried, and the engine pass stays off until a test sets the
            // switch to "1".
            c.rules = {*parseKeywordRule(u"城管&1"), *parseKeywordRule(u"市长 拆迁&1")};
            c.settings.searchEngineSwitch = u"0"_s;
        });
        builtin.searchEngine = web.baseUrl();
        // "cookieboard" appears only in the URL of the board served at /cookieboard/list, the one
        // board expected to carry the cookie.
        builtin.cookieHost = u"cookieboard"_s;
        builtin.forumCookie = u"sid=abc; uid=7"_s;
        FetchSettings fetch;
        fetch.readTimeoutMs = 2000;
        scanner = std::make_unique<BoardScanner>(BoardScanner::Sources{config.snapshot, switches, builtin}, fetch);
    }
    void addBoard(const QString& name, const QByteArray& path, const QString& title = u"演示版块"_s)
    {
        // The site record holds the name, the board URL, the server base as link prefix, and the
        // title. Posts later report that base as their prefix.
        const QString line = formatSiteRecord({name, web.url(QString::fromLatin1(path)), web.baseUrl(), title});
        config.change([&line](Configuration& c) { c.siteLines.append(line); });
    }
    // One walk over all boards (one pass), ending where the next walk would begin (the pass after it).
    void walk()
    {
        scanner->runPass();
        scanner->runPass();
    }
    QStringList titles() const
    {
        QStringList result;
        // copyFrom(0) returns every candidate gathered so far in the order found, so these lists
        // grow across walks.
        for (const CandidatePost& post : scanner->candidates().copyFrom(0))
            result.append(post.title);
        return result;
    }
    QStringList links() const
    {
        QStringList result;
        for (const CandidatePost& post : scanner->candidates().copyFrom(0))
            result.append(post.link);
        return result;
    }
};

// A UTF-8 board page listing this many posts, /p/0.html first.
QByteArray generatedBoard(int posts)
{
    // 版块主题 is one of the heading words, so every anchor after the header row is taken as a post.
    QByteArray page = "<html><head><meta charset=utf-8></head><body><table><tr><th>版块主题</th></tr>\n";
    for (int i = 0; i < posts; ++i) {
        const QByteArray number = QByteArray::number(i);
        // Each title is the same text plus the post number, long enough to pass the title test,
        // and every link is distinct.
        page += "<tr><td><a href=\"/p/" + number + ".html\">城管执法第" + number + "号帖子</a></td></tr>\n";
    }
    return page + "</table></body></html>";
}

// The two ways the search engine can fail here: nothing listens on its port, or it answers with
// status 500.
enum class EngineFault { Unreachable, ServerError };
} // namespace

Q_DECLARE_METATYPE(EngineFault)

class TestBoardScanner final : public QObject {
    Q_OBJECT

private slots:
    void walkRecordsEachPostOnce();
    void searchPassQueriesRulesOfSeveralTerms();
    void idleWhileTitleAndContentSearchAreOff();
    void cookieLineOnlyForTheCookieHost();
    void failedBoardIsSkipped();
    void failedSearchPassStillScansTheFirstBoard_data();
    void failedSearchPassStillScansTheFirstBoard();
    void iconLinksGiveWayToTitleLinks();
    void feedGivesTheHitsOfItsListPage_data();
    void feedGivesTheHitsOfItsListPage();
    void onePageGivesAtMostTwoThousandNewPosts_data();
    void onePageGivesAtMostTwoThousandNewPosts();
    void statusTakesTheCutSiteTextWithTheProgress();
    void sharesSplitBoardsAndSearches();
    void pageOutOfMemoryCostsThatPageOnly();
};

void TestBoardScanner::walkRecordsEachPostOnce()
{
    Scan scan;
    // The GBK board is served gzipped and the UTF-8 board plain. The name with blanks around it is
    // expected trimmed in the posts' site field.
    scan.web.serve("/board/gbk", FakeReply::gzipped(fixture("board_gbk.html"), "GZIP"));
    scan.web.serve("/board/utf8", FakeReply::page(fixture("board_utf8.html")));
    scan.addBoard(u" 城市杂谈 "_s, "/board/gbk");
    scan.addBoard(u"民生热线"_s, "/board/utf8");
    scan.walk();

    const QString base = scan.web.baseUrl();
    QCOMPARE(scan.links(),
             (QStringList{base + u"/t/1001.html"_s, base + u"/t/1002.html"_s, u"http://bbs.other.cn/t/7.html"_s,
                          base + u"/t/1006.html"_s, base + u"/t/2001.html"_s, base + u"/t/2002.html"_s}));
    const std::vector<CandidatePost> posts = scan.scanner->candidates().copyFrom(0);
    QCOMPARE(posts[1].title, u"拆迁补偿标准到底何时公布"_s);
    QCOMPARE(posts[0].site, u"城市杂谈"_s);
    // The charset field carries a code for the board's encoding as text: "0" for the first board's
    // post (GBK) and "1" for the last board's (UTF-8).
    QCOMPARE(posts[0].charset, u"0"_s);
    QCOMPARE(posts[0].prefix, base);
    QCOMPARE(posts[5].title, u"镕基路的路灯坏了很久了"_s);
    QCOMPARE(posts[5].charset, u"1"_s);
    // After one walk the site index is back at 0, and the page counter counts both boards read.
    QCOMPARE(scan.scanner->progress().siteIndex, 0);
    QCOMPARE(scan.scanner->progress().pageCounter, 2);

    // A second walk over the same pages still leaves six links, so no post is recorded twice
    // across walks.
    scan.walk();
    QCOMPARE(scan.links().size(), 6);
}

void TestBoardScanner::searchPassQueriesRulesOfSeveralTerms()
{
    Scan scan;
    scan.config.change([](Configuration& c) { c.settings.searchEngineSwitch = u"1"_s; });
    scan.web.serve("/s", FakeReply::page(fixture("search_gbk.html")));
    scan.web.serve("/board/gbk", FakeReply::page(fixture("board_gbk.html")));
    scan.addBoard(u"城市杂谈"_s, "/board/gbk");
    // With the engine switch on, one pass sends one query, and that query's hit comes first among
    // the candidates.
    scan.scanner->runPass();

    const QList<FakeRequest> searches = scan.web.requestsTo("/s");
    QCOMPARE(searches.size(), 1);
    // Only the two-term rule is queried; the single-term rule is not. The query is sent
    // percent-encoded after "/s?wd=".
    QCOMPARE(searches[0].target, QByteArray("/s?wd=%CA%D0%B3%A4%20%B2%F0%C7%A8"));
    QCOMPARE(scan.scanner->progress().keywordIndex, 2);
    const std::vector<CandidatePost> posts = scan.scanner->candidates().copyFrom(0);
    // A search hit keeps the link the engine reports, carries the fixed searchSiteName as its
    // site, and takes the engine's base as its prefix.
    QCOMPARE(posts[0].link, u"http://news.example.cn/2024/0510/1.html"_s);
    QCOMPARE(posts[0].site, BoardScanner::searchSiteName());
    QCOMPARE(posts[0].prefix, scan.web.baseUrl());

    // With only a single-term rule left, a whole walk sends no query, which shows the running
    // scanner sees setRules.
    scan.config.setRules({*parseKeywordRule(u"城管&1")});
    scan.web.clearRequests();
    scan.walk();
    QCOMPARE(scan.web.requestsTo("/s").size(), 0);
}

void TestBoardScanner::idleWhileTitleAndContentSearchAreOff()
{
    Scan scan;
    scan.switches.title = 0;
    scan.switches.content = 0;
    scan.web.serve("/board/gbk", FakeReply::page(fixture("board_gbk.html")));
    scan.addBoard(u"城市杂谈"_s, "/board/gbk");
    scan.walk();
    // With both switches off, a walk makes no request at all, the site index stays at 0, and busy
    // stays 0.
    QVERIFY(scan.web.requests().isEmpty());
    QCOMPARE(scan.scanner->progress().siteIndex, 0);
    QCOMPARE(scan.scanner->busy().load(), 0);

    // Content search alone is enough to start reading boards again; the test expects busy to read
    // 1 after one pass.
    scan.switches.content = 1;
    scan.scanner->runPass();
    QCOMPARE(scan.web.requests().size(), 1);
    QCOMPARE(scan.scanner->busy().load(), 1);
}

void TestBoardScanner::cookieLineOnlyForTheCookieHost()
{
    Scan scan;
    scan.config.change([](Configuration& c) { c.settings.searchEngineSwitch = u"1"_s; });
    scan.web.serve("/cookieboard/list", FakeReply::page(fixture("board_gbk.html")));
    scan.web.serve("/board/utf8", FakeReply::page(fixture("board_utf8.html")));
    scan.addBoard(u"城市杂谈"_s, "/cookieboard/list");
    scan.addBoard(u"民生热线"_s, "/board/utf8");
    scan.walk();

    // Only the board whose URL holds the cookie host gets the forum cookie line, as one header.
    QCOMPARE(scan.web.requestsTo("/cookieboard/list")[0].header("cookie"), QByteArray("sid=abc; uid=7"));
    QVERIFY(!scan.web.requestsTo("/board/utf8")[0].hasHeader("cookie"));
    // The board with the stored cookie is fetched without a search pass before it.
    QCOMPARE(scan.web.requestsTo("/s").size(), 0);
}

void TestBoardScanner::failedBoardIsSkipped()
{
    Scan scan;
    scan.web.serve("/board/gone", FakeReply::error(404));
    scan.web.serve("/board/utf8", FakeReply::page(fixture("board_utf8.html")));
    scan.addBoard(u"已关闭"_s, "/board/gone");
    scan.addBoard(u"民生热线"_s, "/board/utf8");
    scan.walk();
    // The 404 board adds no posts but still counts as a page, so the counter is 2, while the other
    // board's three links are recorded.
    QCOMPARE(scan.links().size(), 3);
    QCOMPARE(scan.scanner->progress().pageCounter, 2);
}

void TestBoardScanner::failedSearchPassStillScansTheFirstBoard_data()
{
    QTest::addColumn<EngineFault>("fault");
    QTest::newRow("engine unreachable") << EngineFault::Unreachable;
    QTest::newRow("engine answers 500") << EngineFault::ServerError;
}

void TestBoardScanner::failedSearchPassStillScansTheFirstBoard()
{
    QFETCH(EngineFault, fault);
    Scan scan;
    scan.config.change([](Configuration& c) { c.settings.searchEngineSwitch = u"1"_s; });
    // Unreachable: the engine base points at a second server that is stopped at once, so the
    // fixture server sees no query. ServerError: the fixture server answers /s with 500, and each
    // of the two walks sends one query there.
    if (fault == EngineFault::Unreachable) {
        FakeWeb closed;
        scan.builtin.searchEngine = closed.baseUrl();
        closed.stop(); // nothing listens on its port any more
    } else {
        scan.web.serve("/s", FakeReply::error(500));
    }
    scan.web.serve("/board/gbk", FakeReply::page(fixture("board_gbk.html")));
    scan.web.serve("/board/utf8", FakeReply::page(fixture("board_utf8.html")));
    scan.addBoard(u"城市杂谈"_s, "/board/gbk");
    scan.addBoard(u"民生热线"_s, "/board/utf8");
    scan.walk();
    scan.walk();

    // The first board is read in each walk despite the engine failure, and six links show that
    // both boards were read with nothing recorded twice.
    QCOMPARE(scan.web.requestsTo("/board/gbk").size(), 2);
    QCOMPARE(scan.web.requestsTo("/s").size(), fault == EngineFault::ServerError ? 2 : 0);
    QCOMPARE(scan.links().size(), 6);
    // The rule index ends at 2, as after a successful pass.
    QCOMPARE(scan.scanner->progress().keywordIndex, 2);
}

void TestBoardScanner::iconLinksGiveWayToTitleLinks()
{
    Scan scan;
    scan.web.serve("/board/icons", FakeReply::page(fixture("board_icon_links.html")));
    scan.addBoard(u"市民信箱"_s, "/board/icons");
    scan.walk();

    const QString base = scan.web.baseUrl();
    // Three posts, each recorded once: the icon anchors are skipped, and the indented title keeps
    // its full-width spaces.
    QCOMPARE(scan.links(), (QStringList{base + u"/t/3001.html"_s, base + u"/t/3002.html"_s, base + u"/t/3003.html"_s}));
    QCOMPARE(scan.titles(),
             (QStringList{u"城管占道执法引发围观"_s, u"\u3000\u3000市民热线回复了吗"_s, u"拆迁补偿方案公示期"_s}));
}

void TestBoardScanner::feedGivesTheHitsOfItsListPage_data()
{
    QTest::addColumn<QByteArray>("listPage");
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QByteArray>("feedType");
    QTest::newRow("RSS 2.0 in GBK") << fixture("board_gbk.html") << fixture("feeds/board_gbk.rss")
                                    << "application/rss+xml"_ba;
    // A feed is known by its root element, whatever its type says.
    QTest::newRow("Atom 1.0 in UTF-8, served as HTML")
        << fixture("board_utf8.html") << fixture("feeds/board_utf8.atom") << "text/html"_ba;
}

// The same posts on a list page and in a feed at the same address: the same candidates and the same title hits.
void TestBoardScanner::feedGivesTheHitsOfItsListPage()
{
    QFETCH(QByteArray, listPage);
    QFETCH(QByteArray, feed);
    QFETCH(QByteArray, feedType);
    // A fresh Scan per reply keeps the list page and the feed on separate servers with separate
    // candidate stores.
    const auto titleHits = [](const FakeReply& reply) {
        Scan scan;
        scan.web.serve("/board/list", reply);
        scan.addBoard(u"城市杂谈"_s, "/board/list");
        scan.walk();
        TitleMatcher matcher(u"spokesperson.example.cn"_s);
        matcher.setRules({*parseKeywordRule(u"城管&1"), *parseKeywordRule(u"拆迁&1"), *parseKeywordRule(u"市长 拆迁&1"),
                          *parseKeywordRule(u"公安&1"), *parseKeywordRule(u"路灯&1")});
        QStringList hits;
        // Each hit is flattened to one line, with the server base replaced by BASE because the two
        // Scans may run on servers with different base URLs.
        for (const TitleHit& hit : matcher.match(scan.scanner->candidates().copyFrom(0)))
            hits.append(QStringList{hit.title, QString(hit.link).replace(scan.web.baseUrl(), u"BASE"_s), hit.site,
                                    hit.keywords, hit.charset}
                            .join(u" | "));
        return hits;
    };
    const QStringList listHits = titleHits(FakeReply::page(listPage));
    // Requiring at least two hits keeps two empty lists from comparing equal.
    QVERIFY(listHits.size() >= 2);
    QCOMPARE(titleHits(FakeReply::page(feed, feedType)), listHits);
}

void TestBoardScanner::onePageGivesAtMostTwoThousandNewPosts_data()
{
    QTest::addColumn<int>("posts");
    QTest::newRow("2,500 posts") << 2500;
    // A hostile page: its links are remembered by their hashes, every one of them.
    QTest::newRow("50,000 posts") << 50000;
}

void TestBoardScanner::onePageGivesAtMostTwoThousandNewPosts()
{
    QFETCH(int, posts);
    Scan scan;
    scan.web.serve("/board/huge", FakeReply::page(generatedBoard(posts)));
    scan.web.serve("/board/utf8", FakeReply::page(fixture("board_utf8.html")));
    scan.addBoard(u"大版块"_s, "/board/huge");
    scan.addBoard(u"民生热线"_s, "/board/utf8");
    scan.walk();

    const QString base = scan.web.baseUrl();
    const QStringList links = scan.links();
    // 2000 posts from the huge board, capped, plus the UTF-8 board's three. The first two thousand
    // in page order are the ones kept.
    QCOMPARE(links.size(), 2000 + 3);
    QCOMPARE(links.first(), base + u"/p/0.html"_s);
    QCOMPARE(links[1999], base + u"/p/1999.html"_s);
    QCOMPARE(links[2000], base + u"/t/2001.html"_s);
    // The posts past the cap do not come back on the next walk; a post new to the page does.
    scan.web.serve("/board/huge", FakeReply::page(generatedBoard(posts + 1)));
    scan.walk();
    // Exactly one more candidate: the new last post, /p/<posts>.html, appended after the 2003
    // already kept.
    QCOMPARE(scan.links().size(), 2000 + 3 + 1);
    QCOMPARE(scan.links().last(), base + u"/p/"_s + QString::number(posts) + u".html"_s);
}

void TestBoardScanner::statusTakesTheCutSiteTextWithTheProgress()
{
    Scan scan;
    scan.web.serve("/board/utf8", FakeReply::page(fixture("board_utf8.html")));
    // The title is a full-width space followed by 24 characters.
    scan.addBoard(u"民生热线"_s, "/board/utf8", u"\u3000"_s + QString(24, u'长'));
    scan.scanner->runPass();

    // The expected text keeps the full-width space and 17 of the 24 characters, then appends
    // "...".
    const BoardScanner::Progress progress = scan.scanner->takeProgressForStatus(40, 37);
    const QString cut = u"\u3000"_s + QString(17, u'长') + u"..."_s;
    QCOMPARE(progress.currentSite, cut);
    QCOMPARE(progress.pageCounter, 1);
    QCOMPARE(progress.siteIndex, 1);
    // Taking the progress for the status also leaves the cut text in the scanner's own progress.
    QCOMPARE(scan.scanner->progress().currentSite, cut);
}

void TestBoardScanner::pageOutOfMemoryCostsThatPageOnly()
{
    Scan scan;
    scan.web.serve("/huge/board", FakeReply::page(fixture("board_gbk.html")));
    scan.web.serve("/board/utf8", FakeReply::page(fixture("board_utf8.html")));
    scan.addBoard(u"城市杂谈"_s, "/huge/board");
    scan.addBoard(u"民生热线"_s, "/board/utf8");
    // While outOfMemory is in scope, the board at /huge/board is expected to yield no posts. The
    // other board still gives its three links, and both boards count as pages.
    const OutOfMemoryPage outOfMemory;
    scan.walk();
    QCOMPARE(scan.links().size(), 3);
    QCOMPARE(scan.scanner->progress().pageCounter, 2);
}

QTEST_GUILESS_MAIN(TestBoardScanner)
#include "TestBoardScanner.moc"

// Three watchers on one site list: each board and each search query is read by exactly one of them, every board of
// a host by the host's owner, and together they find what one watcher alone finds.
void TestBoardScanner::sharesSplitBoardsAndSearches()
{
    constexpr int boards = 24;
    // Each board serves three posts under its own path, so the 24 boards give 72 distinct links.
    const auto boardPath = [](int board) { return QByteArray("/board/" + QByteArray::number(board)); };
    const auto addBoards = [&boardPath](Scan& scan) {
        for (int board = 0; board < boards; ++board) {
            const QByteArray path = boardPath(board);
            scan.web.serve(path, FakeReply::page(generatedBoard(3).replace("/p/", QByteArray(path + "/p/"))));
            scan.addBoard(u"版块%1"_s.arg(board), path);
        }
    };
    QStringList everyLink;
    {
        // A scan with the default settings sets the full expected set. The base URL is removed so
        // its links compare with the shared runs.
        Scan whole;
        addBoards(whole);
        whole.walk();
        everyLink = whole.links().replaceInStrings(whole.web.baseUrl(), QString());
        QCOMPARE(everyLink.size(), boards * 3);
    }

    Scan shared;
    shared.config.change([](Configuration& c) {
        c.settings.searchEngineSwitch = u"1"_s;
        for (int i = 0; i < 6; ++i)
            c.rules.append(*parseKeywordRule(u"城管 执法%1&1"_s.arg(i)));
    });
    // The engine answers with an empty page, so queries add no candidates and only the queries
    // themselves are checked.
    shared.web.serve("/s", FakeReply::page(""));
    addBoards(shared);
    QStringList links;
    for (int index = 1; index <= 3; ++index) {
        // Each watcher gets its own scanner over the same server, configuration and request log,
        // with the shard written as index/3.
        shared.builtin.shard = *Shard::parse(u"%1/3"_s.arg(index));
        shared.scanner = std::make_unique<BoardScanner>(
            BoardScanner::Sources{shared.config.snapshot, shared.switches, shared.builtin}, FetchSettings());
        shared.walk();
        const QStringList found = shared.links().replaceInStrings(shared.web.baseUrl(), QString());
        // The boards all live on one host: they are its owner's, all of them, and no other watcher's.
        const bool owner = Shard::ownerOf(shared.web.baseUrl(), 3) == index;
        // The shard text in the failure message names which watcher broke the expectation.
        QVERIFY2(owner ? found.size() == everyLink.size() : found.isEmpty(),
                 qPrintable(shared.builtin.shard.toString()));
        links += found;
    }

    links.sort();
    everyLink.sort();
    QCOMPARE(links, everyLink);
    // Across the three watchers, each board is requested exactly once.
    for (int board = 0; board < boards; ++board)
        QCOMPARE(shared.web.requestsTo(boardPath(board)).size(), 1);
    // The rule "市长 拆迁" of every scan and the six added here, each queried once.
    QSet<QByteArray> queries;
    for (const FakeRequest& request : shared.web.requestsTo("/s"))
        queries.insert(request.target);
    // Seven search requests, all distinct: one per multi-term rule, none repeated by another
    // watcher.
    QCOMPARE(shared.web.requestsTo("/s").size(), 7);
    QCOMPARE(queries.size(), 7);
}
