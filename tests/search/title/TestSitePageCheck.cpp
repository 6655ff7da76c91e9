/*
 * Tests SitePageCheck, which fetches one forum page from a FakeWeb server and rates it, and
 * PageCheckRunner, which runs such a check on the global thread pool. pageTitle's extraction rules
 * are checked on raw text. checksThePage serves pages in GBK, UTF-8 or gzip, feeds and errors, and
 * compares the result kind and title. The header test inspects what each PageReading mode sends.
 * The runner tests watch the checked and brokeDown signals to see that one start gives one answer
 * on the caller's thread, that a second start during a check is ignored, and that a drop or the
 * runner's destruction silences a check in flight.
 */
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "fakeweb/FakeWeb.h"
#include "search/title/SitePageCheck.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// These registrations let the types serve as QTest columns and QFETCH targets, and let PageCheck
// travel through a QSignalSpy as a QVariant.
Q_DECLARE_METATYPE(PageCheck::Result)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(PageCheck)
Q_DECLARE_METATYPE(PageReading)

namespace {
// Defaults plus the given cookie host and a fixed cookie line. The header test expects that line
// only when the host is the fake server's address.
BuiltinSettings settingsWithCookieHost(const QString& cookieHost)
{
    BuiltinSettings builtin = BuiltinSettings::defaults(QString());
    builtin.cookieHost = cookieHost;
    builtin.forumCookie = u"uid=42; token=abc"_s;
    return builtin;
}
} // namespace

class TestSitePageCheck final : public QObject {
    Q_OBJECT

private slots:
    void readsTheTitle_data();
    void readsTheTitle();
    void checksThePage_data();
    void checksThePage();
    void sendsTheHeadersOfItsReading_data();
    void sendsTheHeadersOfItsReading();
    void runnerAnswersOnItsOwnThreadOnce();
    void droppedCheckSendsNothing_data();
    void droppedCheckSendsNothing();
};

void TestSitePageCheck::readsTheTitle_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<std::optional<QString>>("title");
    const std::optional<QString> none;
    QTest::newRow("lower case") << u"<html><head><title>城市论坛</title></head>"_s << std::optional(u"城市论坛"_s);
    // A tag counts only in all lower or all upper case, and spaces inside the title are kept.
    QTest::newRow("upper case") << u"<HEAD><TITLE> 城市论坛 </TITLE>"_s << std::optional(u" 城市论坛 "_s);
    QTest::newRow("the first closing tag ends it") << u"<title>甲</title><title>乙</title>"_s << std::optional(u"甲"_s);
    // The title runs from the last opening tag before the first closing tag, or from the start of
    // the text when no opening tag comes first.
    QTest::newRow("the last opening tag before it starts it")
        << u"<title>甲<TITLE>乙</title>"_s << std::optional(u"乙"_s);
    QTest::newRow("no opening tag: from the start") << u"城市论坛</title>"_s << std::optional(u"城市论坛"_s);
    // The expected title ends right before "/title>", so the "<" and the backslash in front of it
    // stay in the result.
    QTest::newRow("escaped closing tag") << u"<title>城市论坛<\\/title>"_s << std::optional(u"城市论坛<\\"_s);
    // A mixed-case tag is not recognized, and without a closing tag there is no title at all
    // (std::nullopt).
    QTest::newRow("mixed case does not count") << u"<Title>城市论坛</Title>"_s << none;
    QTest::newRow("no closing tag") << u"<title>城市论坛"_s << none;
}

void TestSitePageCheck::readsTheTitle()
{
    QFETCH(QString, page);
    QFETCH(std::optional<QString>, title);
    QCOMPARE(pageTitle(page), title);
}

void TestSitePageCheck::checksThePage_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<PageReading>("reading");
    QTest::addColumn<PageCheck::Result>("result");
    QTest::addColumn<QString>("title");

    const auto window = PageReading::WindowClient;
    const auto plain = PageReading::PlainLibraryClient;
    // The page is encoded in GBK, and the usable rows expect its title decoded back to the same
    // text.
    const QByteArray gbkPage = Text::toGbk(u"<html><head><title>城市论坛-杂谈</title></head></html>"_s);
    QTest::newRow("GBK page") << FakeReply::page(gbkPage) << window << PageCheck::Result::Usable << u"城市论坛-杂谈"_s;
    QTest::newRow("UTF-8 page") << FakeReply::page(u"<meta charset=utf-8><title>城市论坛-杂谈</title>"_s.toUtf8())
                                << window << PageCheck::Result::Usable << u"城市论坛-杂谈"_s;
    QTest::newRow("gzipped page") << FakeReply::gzipped(gbkPage) << window << PageCheck::Result::Usable
                                  << u"城市论坛-杂谈"_s;
    // A page whose title is an error notice is Refused with an empty title, just as an HTTP error
    // is.
    QTest::newRow("error page") << FakeReply::page(Text::toGbk(u"<title>错误提示</title>"_s)) << window
                                << PageCheck::Result::Refused << QString();
    QTest::newRow("no title") << FakeReply::page("<html><body>forum</body></html>"_ba) << window
                              << PageCheck::Result::NoTitle << QString();
    QTest::newRow("HTTP error") << FakeReply::error(404) << window << PageCheck::Result::Refused << QString();
    // A feed's own title, not the first title element of its text: that of the channel's image comes first here.
    const QByteArray gbkFeed = Text::toGbk(
        u"<?xml version=\"1.0\" encoding=\"GBK\"?>\n<rss version=\"2.0\"><channel><image><title>标志</title></image>"
        "<title>城市论坛-杂谈 &amp; 热点</title><item><title>城管执法</title><link>/t/1.html</link></item>"
        "</channel></rss>"_s);
    QTest::newRow("RSS feed") << FakeReply::page(gbkFeed, "application/rss+xml") << window << PageCheck::Result::Usable
                              << u"城市论坛-杂谈 & 热点"_s;
    QTest::newRow("Atom feed served as HTML")
        << FakeReply::page(u"<feed xmlns=\"http://www.w3.org/2005/Atom\">"
                           "<title type=\"html\">&lt;b&gt;民生热线&lt;/b&gt;</title></feed>"_s.toUtf8())
        << window << PageCheck::Result::Usable << u"民生热线"_s;
    QTest::newRow("feed whose title reports an error")
        << FakeReply::page(u"<rss version=\"2.0\"><channel><title>错误：版块不存在</title></channel></rss>"_s.toUtf8(),
                           "text/xml")
        << window << PageCheck::Result::Refused << QString();
    // An item's title does not stand in for the missing channel title.
    QTest::newRow("feed without a title")
        << FakeReply::page(
               u"<rss version=\"2.0\"><channel><item><title>城管执法</title></item></channel></rss>"_s.toUtf8(),
               "text/xml")
        << window << PageCheck::Result::NoTitle << QString();
    QTest::newRow("plain reading, GBK page")
        << FakeReply::page(gbkPage) << plain << PageCheck::Result::Usable << u"城市论坛-杂谈"_s;
    // Plain reading does not inflate gzip, so the compressed bytes show no title.
    QTest::newRow("plain reading, gzipped page: not inflated")
        << FakeReply::gzipped(gbkPage) << plain << PageCheck::Result::NoTitle << QString();
}

void TestSitePageCheck::checksThePage()
{
    QFETCH(FakeReply, reply);
    QFETCH(PageReading, reading);
    QFETCH(PageCheck::Result, result);
    QFETCH(QString, title);
    FakeWeb web;
    web.serve("/board", reply);
    // "xici" does not appear in the fake server's URL, so these checks run without the cookie.
    SitePageCheck check(settingsWithCookieHost(u"xici"_s), reading);
    const PageCheck checked = check.verifydata(web.url(u"/board"));
    QCOMPARE(checked.result, result);
    QCOMPARE(checked.title, title);
}

void TestSitePageCheck::sendsTheHeadersOfItsReading_data()
{
    QTest::addColumn<PageReading>("reading");
    QTest::addColumn<QString>("cookieHost");
    QTest::addColumn<QByteArray>("cookie");
    QTest::addColumn<QByteArray>("userAgent");
    QTest::addColumn<QByteArray>("acceptEncoding");
    const auto window = PageReading::WindowClient;
    const auto plain = PageReading::PlainLibraryClient;
    const QByteArray cookie = "uid=42; token=abc";
    const QByteArray windowAgent = FetchSettings::windowUserAgent();
    const QByteArray decoded = "deflate, gzip, br, zstd"; // all that libcurl decodes
    // Window reading sends the window user agent and the full Accept-Encoding list, and plain
    // reading sends neither. Both send the cookie only when the cookie host is the fake server's
    // address.
    QTest::newRow("any forum") << window << u"xici"_s << QByteArray() << windowAgent << decoded;
    QTest::newRow("the cookie-carrying forum") << window << u"127.0.0.1"_s << cookie << windowAgent << decoded;
    QTest::newRow("plain, any page") << plain << u"xici"_s << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("plain, the cookie-carrying forum")
        << plain << u"127.0.0.1"_s << cookie << QByteArray() << QByteArray();
}

void TestSitePageCheck::sendsTheHeadersOfItsReading()
{
    QFETCH(PageReading, reading);
    QFETCH(QString, cookieHost);
    QFETCH(QByteArray, cookie);
    QFETCH(QByteArray, userAgent);
    QFETCH(QByteArray, acceptEncoding);
    FakeWeb web;
    web.serve("/board", FakeReply::page("<title>board</title>"_ba));
    SitePageCheck check(settingsWithCookieHost(cookieHost), reading);
    QCOMPARE(check.verifydata(web.url(u"/board")).result, PageCheck::Result::Usable);

    const QList<FakeRequest> requests = web.requestsTo("/board");
    QCOMPARE(requests.size(), 1);
    // Both hasHeader and header are compared, so an empty expected value means the header is
    // absent, not sent empty.
    QCOMPARE(requests[0].hasHeader("User-Agent"), !userAgent.isEmpty());
    QCOMPARE(requests[0].header("User-Agent"), userAgent);
    QCOMPARE(requests[0].hasHeader("Accept-Encoding"), !acceptEncoding.isEmpty());
    QCOMPARE(requests[0].header("Accept-Encoding"), acceptEncoding);
    // Both readings send the same Accept value.
    QCOMPARE(requests[0].header("Accept"), "text/html, */*"_ba);
    QCOMPARE(requests[0].hasHeader("Cookie"), !cookie.isEmpty());
    QCOMPARE(requests[0].header("Cookie"), cookie);
}

void TestSitePageCheck::runnerAnswersOnItsOwnThreadOnce()
{
    FakeWeb web;
    web.serve("/board", FakeReply::page("<title>board</title>"_ba));
    PageCheckRunner runner(settingsWithCookieHost(u"xici"_s));
    QSignalSpy checked(&runner, &PageCheckRunner::checked);
    QSignalSpy brokeDown(&runner, &PageCheckRunner::brokeDown);
    QThread* answeredOn = nullptr;
    // Records the thread the checked slot runs on, to compare with the test's own thread.
    connect(&runner, &PageCheckRunner::checked, this, [&answeredOn] { answeredOn = QThread::currentThread(); });

    runner.start(web.url(u"/board"));
    runner.start(web.url(u"/other")); // ignored: a check is under way
    QVERIFY(runner.isChecking());
    // wait() runs the event loop until the signal arrives or the spy's timeout passes.
    QVERIFY(checked.wait());
    QVERIFY(!runner.isChecking());
    QCOMPARE(answeredOn, QThread::currentThread());
    // The spy stores each emission's arguments as QVariants; the first argument of the first
    // emission is the PageCheck.
    const auto check = checked.first().first().value<PageCheck>();
    QCOMPARE(check.result, PageCheck::Result::Usable);
    QCOMPARE(check.title, u"board"_s);
    // Once the pool has finished and pending events are delivered, there is still one checked
    // signal, no brokeDown and one request, so the ignored second start made no request.
    QVERIFY(QThreadPool::globalInstance()->waitForDone());
    QCoreApplication::processEvents();
    QCOMPARE(checked.size(), 1);
    QCOMPARE(brokeDown.size(), 0);
    QCOMPARE(web.requests().size(), 1);
}

void TestSitePageCheck::droppedCheckSendsNothing_data()
{
    QTest::addColumn<bool>("runnerGone");
    QTest::newRow("dropped") << false;
    QTest::newRow("runner destroyed") << true;
}

void TestSitePageCheck::droppedCheckSendsNothing()
{
    QFETCH(bool, runnerGone);
    FakeWeb web;
    FakeReply late = FakeReply::page("<title>board</title>"_ba);
    // The 500 ms stall keeps the check in flight long enough to drop it, or destroy the runner,
    // after the request has arrived.
    late.stallMs = 500;
    web.serve("/board", late);
    auto runner = std::make_unique<PageCheckRunner>(settingsWithCookieHost(u"xici"_s));
    int answers = 0;
    connect(runner.get(), &PageCheckRunner::checked, this, [&answers] { ++answers; });
    connect(runner.get(), &PageCheckRunner::brokeDown, this, [&answers] { ++answers; });
    runner->start(web.url(u"/board"));
    // Waiting until the server holds the request makes the drop happen mid-check rather than
    // before the fetch starts.
    QTRY_COMPARE(web.requestsTo("/board").size(), 1);
    if (runnerGone)
        runner.reset();
    else
        runner->drop();

    // Both slots count answers, so zero after the pool finishes and events are delivered means
    // neither kind of answer was sent.
    QVERIFY(QThreadPool::globalInstance()->waitForDone());
    QCoreApplication::processEvents();
    QCOMPARE(answers, 0);
    if (runnerGone)
        return;
    // After a drop the runner is idle, and a new start is answered exactly once.
    QVERIFY(!runner->isChecking());
    runner->start(web.url(u"/board"));
    QTRY_COMPARE(answers, 1);
}

QTEST_GUILESS_MAIN(TestSitePageCheck)
#include "TestSitePageCheck.moc"
