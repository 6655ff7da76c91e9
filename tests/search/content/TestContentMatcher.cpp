/*
 * Drives ContentMatcher against pages served by FakeWeb and checks what reaches the hit queue, the
 * progress it reports and the requests it sends. Each test builds a Reader, queues candidate posts
 * whose links point at fake pages, then calls runPass one or more times. The matcher takes
 * candidates from the shared queue, fetches each page, tests the configured keyword rules against
 * the page text and appends ContentHit records. Progress gives a cursor into the candidate queue,
 * a count of reads and a status line. Tests change the switches and the rule set between passes to
 * see each change take effect on the next pass.
 */
#include "config/BuiltinSettings.h"
#include "config/KeywordRule.h"
#include "fakeweb/FakeWeb.h"
#include "model/SearchSwitches.h"
#include "search/content/ContentMatcher.h"
#include "support/Fixtures.h"
#include "support/OutOfMemoryPage.h"
#include "support/TestConfiguration.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// A content matcher reading candidates that are pages of the fixture server.
struct Reader {
    // Serves the pages and records the requests, so tests can check headers, paths and how often a
    // page was fetched.
    FakeWeb web;
    // Candidate posts the matcher reads; the progress cursor is an index into this queue.
    HitQueue<CandidatePost> candidates;
    // Output queue; the matcher also treats a link already here as done, so a test can pre-fill it
    // to make a post be skipped.
    HitQueue<ContentHit> hits;
    TestConfiguration config;
    SearchSwitches switches;
    // Its cookie fields are set in the constructor; the cookie line goes only to links under the
    // cookie host path.
    BuiltinSettings builtin = BuiltinSettings::defaults({});
    std::unique_ptr<ContentMatcher> matcher;

    Reader()
    {
        // Content search on; idleWhileContentSearchIsOff turns it off to check that passes then do
        // nothing.
        switches.content = 1;
        // Links whose path starts with this prefix get the forum cookie line, as
        // cookieLineOnlyForTheCookieHost checks.
        builtin.cookieHost = u"/cookieforum/"_s;
        builtin.forumCookie = u"sid=abc; uid=7"_s;
        FetchSettings fetch;
        // Every request must carry this agent, as hitCarriesTheCandidate checks.
        fetch.userAgent = FetchSettings::workerUserAgent();
        fetch.readTimeoutMs = 1000; // short, for the stalled page
        // Default single-term rule, with the same '&1' site part that most rules here use.
        config.setRules({*parseKeywordRule(u"拆迁&1"_s)});
        // Built only after the settings and rules above are filled, so it starts with them.
        matcher = std::make_unique<ContentMatcher>(
            ContentMatcher::Sources{candidates, hits, config.snapshot, switches, builtin}, fetch);
    }
    // Serves the reply at path and queues a candidate with a fixed title and site name. Charset
    // '1' is decoded as UTF-8 and '0' as GBK, per candidatesCharsetDecides. Returns the full link
    // for comparing with hits.
    QString addPost(const QByteArray& path, FakeReply reply, const QString& charset = u"1"_s)
    {
        web.serve(path, std::move(reply));
        const QString link = web.url(QString::fromLatin1(path));
        candidates.append({link, u"路灯坏了很久了"_s, u"天涯论坛"_s, charset, web.baseUrl()});
        return link;
    }
    // Terms of each hit in queue order, one string per hit, so a multi-term hit stays
    // comma-joined.
    QStringList hitKeywords() const
    {
        QStringList result;
        for (const ContentHit& hit : hits.copyFrom(0))
            result.append(hit.terms);
        return result;
    }
};
} // namespace

class TestContentMatcher final : public QObject {
    Q_OBJECT

private slots:
    void visibleTextOfFixturePages_data();
    void visibleTextOfFixturePages();
    void hitCarriesTheCandidate();
    void statusTakesTheCutTextWithTheProgress();
    void twoRulesGiveTwoHits();
    void candidatesCharsetDecides_data();
    void candidatesCharsetDecides();
    void linkAlreadyHitIsNotRead();
    void idleWhileContentSearchIsOff();
    void failedReadIsNoHitAndTheCursorMovesOn_data();
    void failedReadIsNoHitAndTheCursorMovesOn();
    void cookieLineOnlyForTheCookieHost();
    void editedRulesApplyToTheNextPost();
    void pageOutOfMemoryCostsThatPageOnly();
};

// Each fixture contains the term; the flag says whether the matcher must find it, so a false row
// shows that its place on the page hides it.
void TestContentMatcher::visibleTextOfFixturePages_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("hit");
    QTest::newRow("only in the title element") << fixture("post_in_title.html") << false;
    QTest::newRow("in an attribute") << fixture("post_in_attribute.html") << false;
    QTest::newRow("as link text") << fixture("post_in_link_text.html") << false;
    QTest::newRow("in an option list") << fixture("post_in_option.html") << false;
    QTest::newRow("before the first closing link") << fixture("post_before_first_link.html") << false;
    QTest::newRow("in an upper-case option list") << fixture("post_in_upper_case_option.html") << true;
    QTest::newRow("body text after a link") << fixture("post_in_body.html") << true;
}

void TestContentMatcher::visibleTextOfFixturePages()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, hit);
    // Without the term in the bytes a false row would pass for the wrong reason.
    QVERIFY(page.contains("拆迁"));
    Reader reader;
    reader.addPost("/t/1.html", FakeReply::page(page));
    reader.matcher->runPass();
    QCOMPARE(reader.hits.size(), std::size_t(hit ? 1 : 0));
    // The cursor passes the post whether or not it hit.
    QCOMPARE(reader.matcher->progress().cursor, std::size_t(1));
}

void TestContentMatcher::hitCarriesTheCandidate()
{
    Reader reader;
    // Both terms must be visible; the hit joins them with a comma in rule order.
    reader.config.setRules({*parseKeywordRule(u"拆迁 补偿&1"_s)});
    // The gzipped body must be decoded before matching, or the term would not be found.
    const QString link = reader.addPost("/t/1.html", FakeReply::gzipped(fixture("post_in_body.html")));
    reader.matcher->runPass();

    QCOMPARE(reader.hits.size(), std::size_t(1));
    const ContentHit hit = *reader.hits.at(0);
    QCOMPARE(hit.title, u"路灯坏了很久了"_s);
    QCOMPARE(hit.terms, u"拆迁,补偿"_s);
    QCOMPARE(hit.site, u"天涯论坛"_s);
    QCOMPARE(hit.link, link);
    QCOMPARE(hit.charset, u"1"_s);
    const ContentMatcher::Progress progress = reader.matcher->progress();
    // readCounter counts fetched pages; the status names the site and title of the post just read.
    QCOMPARE(progress.readCounter, 1);
    QCOMPARE(progress.status, u"《天涯论坛】关于 《路灯坏了很久了》的帖子"_s);
    QCOMPARE(reader.web.requests()[0].header("user-agent"), FetchSettings::workerUserAgent());
}

void TestContentMatcher::statusTakesTheCutTextWithTheProgress()
{
    Reader reader;
    reader.addPost("/t/1.html", FakeReply::page(fixture("post_in_body.html")));
    reader.matcher->runPass();

    // Counting two bytes per wide character and one for the blank, the full status is 41 bytes,
    // past 30; it keeps its first 27 bytes and gets '...' appended.
    const ContentMatcher::Progress progress = reader.matcher->takeProgressForStatus(30, 27);
    const QString cut = u"《天涯论坛】关于 《路灯坏了..."_s;
    QCOMPARE(progress.status, cut);
    QCOMPARE(progress.readCounter, 1);
    QCOMPARE(progress.cursor, std::size_t(1));
    // Taking the progress also leaves the cut status in place.
    QCOMPARE(reader.matcher->progress().status, cut);
}

void TestContentMatcher::twoRulesGiveTwoHits()
{
    Reader reader;
    // The second rule's term is not visible and the third names the candidate's site, so the first
    // and third rules hit, in rule order.
    reader.config.setRules(
        {*parseKeywordRule(u"拆迁&1"_s), *parseKeywordRule(u"路灯&1"_s), *parseKeywordRule(u"补偿&天涯论坛&"_s)});
    const QString link = reader.addPost("/t/1.html", FakeReply::page(fixture("post_in_body.html")));
    reader.matcher->runPass();
    QCOMPARE(reader.hitKeywords(), (QStringList{u"拆迁"_s, u"补偿"_s}));
    QCOMPARE(reader.hits.at(1)->link, link);
    // One read of the page serves every rule.
    QCOMPARE(reader.web.requests().size(), 1);
}

void TestContentMatcher::candidatesCharsetDecides_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("charset");
    QTest::addColumn<bool>("hit");
    // The candidate's charset field picks the decoding; the wrong one garbles the term and there
    // is no hit.
    QTest::newRow("UTF-8 page of a UTF-8 board") << fixture("post_in_body.html") << u"1"_s << true;
    QTest::newRow("UTF-8 page of a GBK board") << fixture("post_in_body.html") << u"0"_s << false;
    QTest::newRow("GBK page of a GBK board") << fixture("post_gbk.html") << u"0"_s << true;
    QTest::newRow("GBK page of a UTF-8 board") << fixture("post_gbk.html") << u"1"_s << false;
}

void TestContentMatcher::candidatesCharsetDecides()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, charset);
    QFETCH(bool, hit);
    Reader reader;
    reader.addPost("/t/1.html", FakeReply::page(page), charset);
    reader.matcher->runPass();
    QCOMPARE(reader.hits.size(), std::size_t(hit ? 1 : 0));
}

void TestContentMatcher::linkAlreadyHitIsNotRead()
{
    Reader reader;
    const QString shown = reader.addPost("/t/1.html", FakeReply::page(fixture("post_in_body.html")));
    reader.addPost("/t/2.html", FakeReply::page(fixture("post_in_body.html")));
    // A hit with the first post's link is already queued, so that post is skipped.
    reader.hits.append({u"路灯坏了很久了"_s, u"1"_s, u"天涯论坛"_s, shown, u"1"_s});
    reader.matcher->runPass();
    // Skipping costs no read but still moves the cursor: one read, cursor 2, and the queue holds
    // the seeded hit plus the one from the second post.
    QCOMPARE(reader.matcher->progress().readCounter, 1);
    QCOMPARE(reader.matcher->progress().cursor, std::size_t(2));
    QCOMPARE(reader.web.requests().size(), 1);
    QCOMPARE(reader.web.requests()[0].path(), QByteArray("/t/2.html"));
    QCOMPARE(reader.hits.size(), std::size_t(2));
}

void TestContentMatcher::idleWhileContentSearchIsOff()
{
    Reader reader;
    // With the switch off, passes fetch nothing and leave busy and the cursor at 0.
    reader.switches.content = 0;
    reader.addPost("/t/1.html", FakeReply::page(fixture("post_in_body.html")));
    reader.matcher->runPass();
    reader.matcher->runPass();
    QVERIFY(reader.web.requests().isEmpty());
    QCOMPARE(reader.matcher->busy().load(), 0);
    QCOMPARE(reader.matcher->progress().cursor, std::size_t(0));

    reader.switches.content = 1;
    reader.matcher->runPass();
    // busy reads 1 once a pass ran with the switch on.
    QCOMPARE(reader.matcher->busy().load(), 1);
    QCOMPARE(reader.hits.size(), std::size_t(1));
    // Nothing more to read: the pass ends without a request.
    reader.matcher->runPass();
    QCOMPARE(reader.web.requests().size(), 1);
    QCOMPARE(reader.matcher->progress().cursor, std::size_t(1));
}

void TestContentMatcher::failedReadIsNoHitAndTheCursorMovesOn_data()
{
    QTest::addColumn<FakeReply>("reply");
    // Stalls for 30000 ms against the 1000 ms read time-out set in Reader.
    QTest::newRow("stalled past the read time-out") << FakeReply::stalled(30000);
    QTest::newRow("error status") << FakeReply::error(500);
    // Labelled gzip but not compressed, so decoding fails even though the term is in the bytes.
    QTest::newRow("broken gzip") << FakeReply::encoded("gzip", "这不是压缩数据拆迁");
}

void TestContentMatcher::failedReadIsNoHitAndTheCursorMovesOn()
{
    QFETCH(FakeReply, reply);
    Reader reader;
    reader.addPost("/t/1.html", reply);
    reader.addPost("/t/2.html", FakeReply::page(fixture("post_in_body.html")));
    reader.matcher->runPass();
    QCOMPARE(reader.hits.size(), std::size_t(1));
    QVERIFY(reader.hits.at(0)->link.endsWith(u"/t/2.html"_s));
    // A failed read still counts in readCounter and moves the cursor, so a bad page cannot hold up
    // the queue.
    QCOMPARE(reader.matcher->progress().cursor, std::size_t(2));
    QCOMPARE(reader.matcher->progress().readCounter, 2);

    // No second try of the failed page.
    reader.matcher->runPass();
    QCOMPARE(reader.web.requestsTo("/t/1.html").size(), 1);
}

void TestContentMatcher::cookieLineOnlyForTheCookieHost()
{
    Reader reader;
    reader.addPost("/cookieforum/t/1.html", FakeReply::page(fixture("post_in_body.html")));
    reader.addPost("/t/2.html", FakeReply::page(fixture("post_in_body.html")));
    reader.matcher->runPass();
    reader.matcher->runPass();
    // Only the link under the cookie host path gets the forum cookie line.
    QCOMPARE(reader.web.requestsTo("/cookieforum/t/1.html")[0].header("cookie"), QByteArray("sid=abc; uid=7"));
    QVERIFY(!reader.web.requestsTo("/t/2.html")[0].hasHeader("cookie"));
}

void TestContentMatcher::editedRulesApplyToTheNextPost()
{
    Reader reader;
    reader.addPost("/t/1.html", FakeReply::page(fixture("post_in_body.html")));
    reader.matcher->runPass();
    // New rule set between passes: the second post is matched with it, while the first hit stays.
    reader.config.setRules({*parseKeywordRule(u"补偿&1"_s)});
    reader.addPost("/t/2.html", FakeReply::page(fixture("post_in_body.html")));
    reader.matcher->runPass();
    QCOMPARE(reader.hitKeywords(), (QStringList{u"拆迁"_s, u"补偿"_s}));
}

void TestContentMatcher::pageOutOfMemoryCostsThatPageOnly()
{
    Reader reader;
    reader.addPost("/huge/1.html", FakeReply::page(fixture("post_in_body.html")));
    reader.addPost("/t/2.html", FakeReply::page(fixture("post_in_body.html")));
    // Held over both passes; the post under /huge/ must cost only itself: the cursor passes both
    // posts and only the second hits.
    const OutOfMemoryPage outOfMemory;
    reader.matcher->runPass();
    reader.matcher->runPass();
    QCOMPARE(reader.matcher->progress().cursor, std::size_t(2));
    QCOMPARE(reader.hits.size(), std::size_t(1));
    QVERIFY(reader.hits.at(0)->link.endsWith(u"/t/2.html"_s));
}

QTEST_GUILESS_MAIN(TestContentMatcher)
#include "TestContentMatcher.moc"
