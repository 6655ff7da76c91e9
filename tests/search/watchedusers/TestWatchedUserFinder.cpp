/*
 * Runs the watched-user finder against boards served by a local fixture web server and checks the
 * hits it queues. Finder bundles the server, the configuration, the published user list, the hit
 * queue, the switches and the built-in settings. It builds the finder with the worker user agent
 * and a 2000 ms read timeout, and watches one user on one site by default. Tests add boards (a
 * served page plus a site record), may replace the watched users, call runPass once or twice, and
 * compare the hits, written as "user site title key link", and the requests the server logged. The
 * boards are hand-built GBK tables, fixture pages in GBK and UTF-8, and RSS and Atom feeds.
 */
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "fakeweb/FakeWeb.h"
#include "model/SearchSwitches.h"
#include "search/watchedusers/WatchedUserFinder.h"
#include "support/Fixtures.h"
#include "support/OutOfMemoryPage.h"
#include "support/TestConfiguration.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Given to every board's site record as its prefix; relative post links are expected back as this
// prefix plus the path.
const QString prefix = u"http://bbs.example.cn"_s;
const QString site = u"天涯论坛"_s;
const QString title = u"城管暴力执法视频曝光引热议"_s;

// A watched-user finder whose boards are pages of the fixture server.
struct Finder {
    FakeWeb web;
    TestConfiguration config;
    Snapshot<QList<WatchedUser>> users;
    HitQueue<WatchedUserHit> hits;
    SearchSwitches switches;
    BuiltinSettings builtin = BuiltinSettings::defaults({});
    std::unique_ptr<WatchedUserFinder> finder;

    // The cookie host is a path fragment. A board whose URL contains it is fetched with the forum
    // cookie, and other boards are fetched without one, as eachUserOfTheSiteReadsEachBoard checks.
    Finder()
    {
        switches.forumUser = 1;
        builtin.cookieHost = u"/cookieboard/"_s;
        builtin.forumCookie = u"sid=abc; uid=7"_s;
        FetchSettings fetch;
        fetch.userAgent = FetchSettings::workerUserAgent();
        fetch.readTimeoutMs = 2000;
        finder = std::make_unique<WatchedUserFinder>(
            WatchedUserFinder::Sources{hits, config.snapshot, users, switches, builtin}, fetch);
        // The default watch list has one user, with key "0", on the site every addBoard call below
        // mostly uses.
        watch({{u"老张"_s, site, u"0"_s}});
    }
    // Serves the reply at the path and appends a site record for it. The board URL is padded with
    // blanks on both sides, and the tests still expect it to be fetched.
    void addBoard(const QString& name, const QByteArray& path, FakeReply reply)
    {
        web.serve(path, std::move(reply));
        const SiteRecord board{name, u" "_s + web.url(QString::fromLatin1(path)) + u" "_s, prefix, u"演示版块"_s};
        config.change([&board](Configuration& c) { c.sites.append(board); });
    }
    void watch(const QList<WatchedUser>& watched)
    {
        // Publishes a new immutable list; editedUsersApplyToTheNextPass shows the finder picks it
        // up on its next pass.
        users.publish(std::make_shared<const QList<WatchedUser>>(watched));
    }
    // Each hit as "user site title key link".
    QStringList found() const
    {
        QStringList result;
        // Copies the queue from its first entry, so hits appended before a pass are listed too.
        for (const WatchedUserHit& hit : hits.copyFrom(0))
            result.append(QStringList{hit.user, hit.site, hit.title, hit.keyFlag, hit.link}.join(u' '));
        return result;
    }
};

QString hitOf(const QString& user, const QString& postTitle, const QString& link, const QString& key = u"0"_s)
{
    return QStringList{user, site, postTitle, key, link}.join(u' ');
}

FakeReply gbkBoard(const QString& rows)
{
    // Wraps the rows in a table and encodes them as GBK. The page declares no charset, and the
    // finder is expected to read it as GBK.
    return FakeReply::page(Text::toGbk(QString(u"<html><body><table>\r\n"_s + rows + u"\r\n</table></body></html>"_s)));
}

QString postRow(const QString& link, const QString& text, const QString& author)
{
    // The link is inserted raw between double quotes, so a test can close the quote itself to add
    // attributes or swap the quoting.
    return u"<tr><td><a href=\""_s + link + u"\">"_s + text + u"</a></td><td>"_s + author + u"</td></tr>"_s;
}
} // namespace

class TestWatchedUserFinder final : public QObject {
    Q_OBJECT

private slots:
    void postBeforeTheAuthor_data();
    void postBeforeTheAuthor();
    void fixtureBoards_data();
    void fixtureBoards();
    void eachUserOfTheSiteReadsEachBoard();
    void userOfNoBoardIsNeverSearched();
    void postIsRecordedOncePerUser();
    void hitCarriesTheTrimmedUserAndKey();
    void idleWhileTheSearchIsOff();
    void failedPageIsSkipped();
    void editedUsersApplyToTheNextPass();
    void pageOutOfMemoryCostsThatPageOnly();
    void feedsGiveThePostsOfTheListPage_data();
    void feedsGiveThePostsOfTheListPage();
    void feedItemTitles_data();
    void feedItemTitles();
};

// A hit is the nearest link before the author text whose text can be a title. A link that is too
// short is passed over, while a link holding a date or only ASCII text ends the search with no
// hit. The ID counts only as the whole text of an element. Relative links get the prefix, adding a
// slash when needed.
void TestWatchedUserFinder::postBeforeTheAuthor_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QStringList>("hits");
    const QString post = prefix + u"/t/1.html"_s;
    // The link argument closes the href quote and adds a target attribute, which must not become
    // part of the post link.
    QTest::newRow("author cell after a title link")
        << postRow(u"/t/1.html\" target=\"_blank"_s, title, u"老张"_s) << QStringList{hitOf(u"老张"_s, title, post)};
    QTest::newRow("author link after a title link")
        << postRow(u"/t/1.html"_s, title, u"<a href=\"/u/7\">老张</a>"_s) << QStringList{hitOf(u"老张"_s, title, post)};
    QTest::newRow("markup inside the title link")
        << postRow(u"/t/1.html"_s, u"<font color=\"red\"><b>拆迁补偿标准</b>到底何时公布</font>"_s, u"老张"_s)
        << QStringList{hitOf(u"老张"_s, u"拆迁补偿标准到底何时公布"_s, post)};
    // The author cell holds a short title link before the ID. It is skipped, and the earlier title
    // link gives the hit.
    QTest::newRow("shorter title link passed over for an earlier one")
        << postRow(u"/t/1.html"_s, title, u"<a href=\"/t/2.html\">城管来了</a></td><td>老张"_s)
        << QStringList{hitOf(u"老张"_s, title, post)};
    QTest::newRow("date-only link text ends the search")
        << postRow(u"/t/1.html"_s, title, u"<a href=\"/d/1\">2024-05-10 12:30</a></td><td>老张"_s) << QStringList();
    QTest::newRow("full-width digits are a date too")
        << postRow(u"/t/1.html"_s, title, u"<a href=\"/d/1\">２０２４０５１０ １２３０</a></td><td>老张"_s)
        << QStringList();
    QTest::newRow("ASCII title ends the search")
        << postRow(u"/t/1.html"_s, title, u"<a href=\"/t/2.html\">Police chief meets residents</a></td><td>老张"_s)
        << QStringList();
    // Here the ID only starts a title and the author cell holds another name, so nothing is found.
    QTest::newRow("ID inside a title is no author")
        << postRow(u"/t/1.html"_s, u"老张说城管暴力执法视频曝光"_s, u"zhang"_s) << QStringList();
    QTest::newRow("ID in an attribute is no author")
        << postRow(u"/t/1.html\" title=\"老张"_s, title, u"zhang"_s) << QStringList();
    // The first row's author cell has no link before it, and the second row's author is someone
    // else.
    QTest::newRow("no link before the author cell")
        << u"<tr><td>老张</td></tr>"_s + postRow(u"/t/1.html"_s, title, u"zhang"_s) << QStringList();
    QTest::newRow("relative link without a slash")
        << postRow(u"thread-1.html"_s, title, u"老张"_s)
        << QStringList{hitOf(u"老张"_s, title, prefix + u"/thread-1.html"_s)};
    QTest::newRow("relative link with a slash") << postRow(u"/thread-1.html"_s, title, u"老张"_s)
                                                << QStringList{hitOf(u"老张"_s, title, prefix + u"/thread-1.html"_s)};
    // The replace turns the double-quoted placeholder into a single-quoted absolute link, which is
    // kept as written.
    QTest::newRow("absolute link in single quotes")
        << postRow(u"x"_s, title, u"老张"_s).replace(u"\"x\""_s, u"'http://bbs.other.cn/t/7.html'"_s)
        << QStringList{hitOf(u"老张"_s, title, u"http://bbs.other.cn/t/7.html"_s)};
    // The same post found through two author cells is recorded once for the user.
    QTest::newRow("two cells of one post, one hit")
        << postRow(u"/t/1.html"_s, title, u"老张</td><td>老张"_s) << QStringList{hitOf(u"老张"_s, title, post)};
    QTest::newRow("two posts, two hits") << postRow(u"/t/1.html"_s, title, u"老张"_s) +
                                                postRow(u"/t/2.html"_s, u"拆迁补偿标准到底何时公布"_s, u"老张"_s)
                                         << QStringList{hitOf(u"老张"_s, title, post),
                                                        hitOf(u"老张"_s, u"拆迁补偿标准到底何时公布"_s,
                                                              prefix + u"/t/2.html"_s)};
}

void TestWatchedUserFinder::postBeforeTheAuthor()
{
    QFETCH(QString, rows);
    QFETCH(QStringList, hits);
    Finder finder;
    finder.addBoard(site, "/board", gbkBoard(rows));
    finder.finder->runPass();
    QCOMPARE(finder.found(), hits);
    // One watched user on the site means exactly one request for the board.
    QCOMPARE(finder.web.requests().size(), 1);
}

void TestWatchedUserFinder::fixtureBoards_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("hits");
    const QString compensation = u"拆迁补偿标准到底何时公布"_s;
    const QString lamp = u"路灯坏了很久了没人来修吗"_s;
    // The ID in the first row's title and in the second row's attribute is no author; the last row's short title
    // is passed over for the row before it.
    QTest::newRow("GBK board") << fixture("watched_board_gbk.html")
                               << QStringList{hitOf(u"老张"_s, compensation, prefix + u"/t/2002.html"_s),
                                              hitOf(u"老张"_s, lamp, prefix + u"/thread-2003.html"_s),
                                              hitOf(u"小李"_s, lamp, prefix + u"/thread-2003.html"_s)};
    QTest::newRow("UTF-8 board") << fixture("watched_board_utf8.html")
                                 << QStringList{
                                        hitOf(u"老张"_s, u"镕基路口的红绿灯又坏了"_s, prefix + u"/t/3001.html"_s)};
    // The UTF-8 page now declares GBK and is decoded as GBK, so no watched name or title survives
    // and nothing is found.
    QTest::newRow("UTF-8 board that does not say so")
        << fixture("watched_board_utf8.html").replace("charset=utf-8", "charset=gbk") << QStringList();
}

void TestWatchedUserFinder::fixtureBoards()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, hits);
    QVERIFY(!page.isEmpty());
    Finder finder;
    finder.watch({{u"老张"_s, site, u"0"_s}, {u"小李"_s, site, u"0"_s}});
    finder.addBoard(site, "/board", FakeReply::page(page));
    finder.finder->runPass();
    QCOMPARE(finder.found(), hits);
}

// The board's page is read once for each of the site's watched users, in every pass.
void TestWatchedUserFinder::eachUserOfTheSiteReadsEachBoard()
{
    Finder finder;
    // Two users watch this site and one watches another site. The board of a site nobody watches
    // is never requested.
    finder.watch({{u"老张"_s, site, u"0"_s}, {u"老王"_s, u"西祠胡同"_s, u"0"_s}, {u"小李"_s, site, u"1"_s}});
    finder.addBoard(site, "/board/1", gbkBoard(postRow(u"/t/1.html"_s, title, u"小李"_s)));
    finder.addBoard(u"凯迪社区"_s, "/other", gbkBoard({}));
    finder.addBoard(site, "/cookieboard/2", gbkBoard(postRow(u"/t/2.html"_s, title, u"老张"_s)));
    finder.finder->runPass();
    // Each of the site's two boards is read once per watched user of that site: 2 requests per
    // pass, 4 after two passes.
    QCOMPARE(finder.web.requestsTo("/board/1").size(), 2);
    QCOMPARE(finder.web.requestsTo("/cookieboard/2").size(), 2);
    QVERIFY(finder.web.requestsTo("/other").isEmpty());
    // Each hit carries its user's key, "1" for the second user, and hits follow the order of the
    // boards.
    QCOMPARE(finder.found(), (QStringList{hitOf(u"小李"_s, title, prefix + u"/t/1.html"_s, u"1"_s),
                                          hitOf(u"老张"_s, title, prefix + u"/t/2.html"_s)}));

    finder.finder->runPass();
    QCOMPARE(finder.web.requestsTo("/board/1").size(), 4);
    QCOMPARE(finder.web.requestsTo("/cookieboard/2").size(), 4);
    // The board under the cookie host gets the worker user agent and the forum cookie, while the
    // plain board gets no cookie.
    const FakeRequest request = finder.web.requestsTo("/cookieboard/2")[0];
    QCOMPARE(request.header("user-agent"), FetchSettings::workerUserAgent());
    QCOMPARE(request.header("cookie"), QByteArray("sid=abc; uid=7"));
    QVERIFY(!finder.web.requestsTo("/board/1")[0].hasHeader("cookie"));
}

void TestWatchedUserFinder::userOfNoBoardIsNeverSearched()
{
    Finder finder;
    // The site names only nearly match: another site, a shorter name, and the name with a trailing
    // blank. No user's site equals the board's exactly, so nothing is fetched.
    finder.watch(
        {{u"老王"_s, u"西祠胡同"_s, u"0"_s}, {u"老张"_s, u"天涯"_s, u"0"_s}, {u"小李"_s, site + u" "_s, u"0"_s}});
    finder.addBoard(site, "/board", gbkBoard(postRow(u"/t/1.html"_s, title, u"老张"_s)));
    finder.finder->runPass();
    QVERIFY(finder.web.requests().isEmpty());
    QVERIFY(finder.found().isEmpty());
}

// A hit already in the queue, found in an earlier pass or shown at start, is not recorded again for the same user.
void TestWatchedUserFinder::postIsRecordedOncePerUser()
{
    Finder finder;
    const QString post = prefix + u"/t/1.html"_s;
    finder.watch({{u"老张"_s, site, u"0"_s}, {u"小李"_s, site, u"0"_s}});
    // This user's hit is already in the queue, so the pass adds only the second user's hit for the
    // same post.
    finder.hits.append({u"老张"_s, site, title, u"0"_s, post});
    finder.addBoard(site, "/board",
                    gbkBoard(postRow(u"/t/1.html"_s, title, u"老张"_s) + postRow(u"/t/1.html"_s, title, u"小李"_s)));
    finder.finder->runPass();
    QCOMPARE(finder.found(), (QStringList{hitOf(u"老张"_s, title, post), hitOf(u"小李"_s, title, post)}));
    finder.finder->runPass();
    // The second pass fetches again, 2 users × 2 passes = 4 requests, but queues nothing new.
    QCOMPARE(finder.hits.size(), std::size_t(2));
    QCOMPARE(finder.web.requests().size(), 4);
}

// The ID as stored must stand on the page; the hit carries it trimmed.
void TestWatchedUserFinder::hitCarriesTheTrimmedUserAndKey()
{
    Finder finder;
    // The padded ID must appear padded on the page, so the unpadded board gives nothing. The hit
    // stores the ID trimmed and keeps the key "1".
    finder.watch({{u" 老张 "_s, site, u"1"_s}});
    finder.addBoard(site, "/board", gbkBoard(postRow(u"/t/1.html"_s, title, u" 老张 "_s)));
    finder.addBoard(site, "/unpadded", gbkBoard(postRow(u"/t/2.html"_s, title, u"老张"_s)));
    finder.finder->runPass();
    QCOMPARE(finder.found(), QStringList{hitOf(u"老张"_s, title, prefix + u"/t/1.html"_s, u"1"_s)});
}

void TestWatchedUserFinder::idleWhileTheSearchIsOff()
{
    Finder finder;
    // While the switch is off, a pass fetches nothing and busy stays 0. After one enabled pass
    // busy reads 1 and the hit is queued.
    finder.switches.forumUser = 0;
    finder.addBoard(site, "/board", gbkBoard(postRow(u"/t/1.html"_s, title, u"老张"_s)));
    finder.finder->runPass();
    QVERIFY(finder.web.requests().isEmpty());
    QCOMPARE(finder.finder->busy().load(), 0);

    finder.switches.forumUser = 1;
    finder.finder->runPass();
    QCOMPARE(finder.finder->busy().load(), 1);
    QCOMPARE(finder.hits.size(), std::size_t(1));
}

void TestWatchedUserFinder::failedPageIsSkipped()
{
    Finder finder;
    // A server error on one board is not retried: it is requested once, and the next board still
    // gives its hit.
    finder.addBoard(site, "/broken", FakeReply::error(500));
    finder.addBoard(site, "/board", gbkBoard(postRow(u"/t/1.html"_s, title, u"老张"_s)));
    finder.finder->runPass();
    QCOMPARE(finder.web.requestsTo("/broken").size(), 1);
    QCOMPARE(finder.found(), QStringList{hitOf(u"老张"_s, title, prefix + u"/t/1.html"_s)});
}

void TestWatchedUserFinder::editedUsersApplyToTheNextPass()
{
    Finder finder;
    finder.addBoard(site, "/board", gbkBoard(postRow(u"/t/1.html"_s, title, u"小李"_s)));
    finder.finder->runPass();
    QVERIFY(finder.found().isEmpty());
    finder.watch({{u"小李"_s, site, u"0"_s}});
    finder.finder->runPass();
    QCOMPARE(finder.found(), QStringList{hitOf(u"小李"_s, title, prefix + u"/t/1.html"_s)});
}

void TestWatchedUserFinder::pageOutOfMemoryCostsThatPageOnly()
{
    Finder finder;
    finder.addBoard(site, "/huge", gbkBoard(postRow(u"/t/2.html"_s, title, u"老张"_s)));
    finder.addBoard(site, "/board", gbkBoard(postRow(u"/t/1.html"_s, title, u"老张"_s)));
    // While this object lives, the test expects only the /huge board's post to be lost; the other
    // board still yields its hit.
    const OutOfMemoryPage outOfMemory;
    finder.finder->runPass();
    QCOMPARE(finder.found(), QStringList{hitOf(u"老张"_s, title, prefix + u"/t/1.html"_s)});
}

// A Discuz! board's list page and its feed (forum.php?mod=rss) show the same threads: the posts found are the same,
// whatever the feed's encoding, and so are those of an Atom feed that names its authors.
void TestWatchedUserFinder::feedsGiveThePostsOfTheListPage_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("hits");
    const QStringList posts{hitOf(u"老张"_s, u"城管暴力执法视频曝光引发热议"_s, prefix + u"/thread-2001-1-1.html"_s),
                            hitOf(u"老张"_s, u"路灯坏了很久了为什么没人来修"_s, prefix + u"/thread-2003-1-1.html"_s),
                            hitOf(u"小李"_s, u"拆迁补偿标准到底什么时候公布"_s, prefix + u"/thread-2002-1-1.html"_s)};
    const QByteArray listPage = fixture("discuz_board_gbk.html");
    QTest::newRow("list page, GBK") << listPage << posts;
    // The GBK list page is re-encoded as UTF-8 with its charset declaration changed to match.
    QTest::newRow("list page, UTF-8") << Text::fromGbk(listPage).replace(u"charset=gbk"_s, u"charset=utf-8"_s).toUtf8()
                                      << posts;
    QTest::newRow("feed, GBK") << fixture("feeds/discuz_board_gbk.rss") << posts;
    QTest::newRow("feed, UTF-8") << fixture("feeds/discuz_board_utf8.rss") << posts;
    // Its first entry names no author and takes the feed's.
    QTest::newRow("Atom feed") << fixture("feeds/discuz_board_authors.atom") << posts;
    // A feed whose items name no author gives no hits.
    QTest::newRow("feed without authors") << fixture("feeds/board_gbk.rss") << QStringList{};
}

void TestWatchedUserFinder::feedsGiveThePostsOfTheListPage()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, hits);
    QVERIFY(!page.isEmpty());
    Finder finder;
    // The third user watches another site and never appears in any hit.
    finder.watch({{u"老张"_s, site, u"0"_s}, {u"小李"_s, site, u"0"_s}, {u"王五"_s, u"西祠胡同"_s, u"0"_s}});
    finder.addBoard(site, "/forum.php", FakeReply::page(page));
    finder.finder->runPass();
    QCOMPARE(finder.found(), hits);
    // A second pass over the same board queues nothing more, so the listed hits are unchanged.
    finder.finder->runPass();
    QCOMPARE(finder.found(), hits);
}

// A feed's item is a post of its own: its title needs no ten characters, but must still be a Chinese title, and
// the author is compared trimmed, "mail (name)" by its name.
void TestWatchedUserFinder::feedItemTitles_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QStringList>("hits");
    const auto item = [](const QString& itemTitle, const QString& link, const QString& author) -> QString {
        return u"<item><title>"_s + itemTitle + u"</title><link>"_s + link + u"</link><author>"_s + author +
               u"</author></item>"_s;
    };
    // A relative feed link is resolved against the feed's server URL, written as "{web}" after the
    // replacement below, and not against the site's prefix.
    QTest::newRow("short title") << item(u"城管来了"_s, u"/t/1.html"_s, u"老张"_s)
                                 << QStringList{hitOf(u"老张"_s, u"城管来了"_s, u"{web}/t/1.html"_s)};
    QTest::newRow("mail and name") << item(title, u"http://bbs.example.cn/t/2.html"_s, u"zhang@bbs.example.cn (老张)"_s)
                                   << QStringList{hitOf(u"老张"_s, title, u"http://bbs.example.cn/t/2.html"_s)};
    // Four items, none a hit: a date as title, an ASCII-only title, another author, and an author
    // whose name only starts with the ID.
    QTest::newRow("date, no Chinese, another author, a longer name")
        << item(u"2026-12-17 09:13"_s, u"/t/3.html"_s, u"老张"_s) + item(u"Police chief"_s, u"/t/4.html"_s, u"老张"_s) +
               item(title, u"/t/5.html"_s, u"小李"_s) + item(title, u"/t/6.html"_s, u"老张三"_s)
        << QStringList{};
}

void TestWatchedUserFinder::feedItemTitles()
{
    QFETCH(QString, items);
    QFETCH(QStringList, hits);
    Finder finder;
    // The ID is padded here, yet the unpadded feed author still matches, because feed authors are
    // compared trimmed.
    finder.watch({{u" 老张 "_s, site, u"0"_s}});
    finder.addBoard(site, "/rss",
                    FakeReply::page((u"<rss version=\"2.0\"><channel>"_s + items + u"</channel></rss>"_s).toUtf8()));
    finder.finder->runPass();
    QStringList found = finder.found();
    // The server's base URL is replaced so the expected strings do not depend on its port.
    found.replaceInStrings(finder.web.baseUrl(), u"{web}"_s);
    QCOMPARE(found, hits);
}

QTEST_GUILESS_MAIN(TestWatchedUserFinder)
#include "TestWatchedUserFinder.moc"
