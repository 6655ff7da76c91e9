/*
 * Drives a whole Monitor with its MainWindow against a fake web server to check content search end
 * to end: posts found on a board are fetched, their text matched against the keyword rules, and
 * matches shown as content hits and stored. Installation writes the sites, rules and parameters
 * files into a temporary data directory, and startRun builds a new Monitor and window on it, so a
 * second call is a new run over the same store. scanAndRead walks the board once and runs the
 * matcher once per candidate, and contentTimerFires emits Timer3's timeout by hand, so each step
 * happens under the test's control without waiting on timers.
 */
#include "app/Monitor.h"
#include "base/platform/Clock.h"
#include "config/ConfigFiles.h"
#include "fakeweb/FakeWeb.h"
#include "search/content/ContentMatcher.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/BoardScanner.h"
#include "search/title/TitleSearch.h"
#include "store/StoredHits.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Pinned before every test and cleared after, so stored hits carry this moment.
const QDateTime pinnedNow(QDate(2024, 5, 10), QTime(9, 30, 5));

// A data directory with one UTF-8 board of the fixture server whose three posts are pages of it too, and
// content search switched on.
struct Installation {
    FakeWeb web;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<MainWindow> window;

    Installation()
    {
        web.serve("/board", FakeReply::page(fixture("board_utf8.html")));
        web.serve("/t/2001.html", FakeReply::page(fixture("post_in_body.html")));
        web.serve("/t/1001.html", FakeReply::page(fixture("post_in_link_text.html")));
        const ConfigFiles files(dir.path());
        files.writeSites({formatSiteRecord({u"民生热线"_s, web.url(u"/board"), web.baseUrl(), u"民生热线"_s})});
        files.writeRules({u"拆迁&1"_s, u"补偿&1"_s});
        files.writeParameters({u"http://a.cn/yq"_s, u"xx"_s, u"yy"_s, u"1"_s, u"1"_s, u"0"_s, u"1"_s, u"0"_s, u"0"_s});
    }
    void startRun()
    {
        // The window, built last on *monitor, is dropped first, then the monitor, before both are
        // made anew.
        window.reset();
        monitor.reset();
        monitor = std::make_unique<Monitor>(dir.path(), BuiltinSettings::load(dir.path()), dialogs);
        monitor->start();
        window = std::make_unique<MainWindow>(*monitor, dialogs);
    }
    // One walk of the board, then every candidate read.
    void scanAndRead()
    {
        monitor->titles().scanner().runPass();
        // One matcher pass per candidate, so every post found by the scan is read.
        for (std::size_t i = 0; i < monitor->titles().scanner().candidates().size(); ++i)
            monitor->contents().matcher().runPass();
    }
    void contentTimerFires() const { QMetaObject::invokeMethod(monitor->findChild<QTimer*>(u"Timer3"_s), "timeout"); }
    QString label(const char* name) const { return window->findChild<QLabel*>(QLatin1String(name))->text(); }
};
} // namespace

class TestContentsEndToEnd final : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixedNow(pinnedNow); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void postContentsBecomeContentHits();
    void shownContentHitsAreNotReadAgain();
};

void TestContentsEndToEnd::postContentsBecomeContentHits()
{
    Installation site;
    site.startRun();
    site.monitor->alerts().setMainWindowHidden(true);
    QSignalSpy raised(&site.monitor->alerts(), &AlertCenter::postAlertRaised);
    site.scanAndRead();
    // Three timer ticks; the progress label below reports the third reading done.
    site.contentTimerFires();
    site.contentTimerFires();
    site.contentTimerFires();

    const HitGrid<ContentHit>& grid = site.monitor->contents().grid();
    // Two hits: row 0 is new in this run, row 1 is shown as history.
    QCOMPARE(grid.hitCount(), 2);
    QCOMPARE(grid.cell(0, 1), u" 公安局长接待日安排出炉了"_s);
    QCOMPARE(grid.cell(0, 2), u"拆迁"_s);
    QCOMPARE(grid.cell(1, 2), u"补偿"_s);
    QCOMPARE(grid.rowState(0), RowState::New);
    QCOMPARE(grid.rowState(1), RowState::History);
    QCOMPARE(StoredHits(site.monitor->database()).findHitByLink(site.web.url(u"/t/2001.html"))->kind, u"1"_s);
    // The content timer keeps running after its ticks.
    QVERIFY(site.monitor->findChild<QTimer*>(u"Timer3"_s)->isActive());

    // The post stored before raises no pop-up while "老贴不再提示" is checked.
    QCOMPARE(raised.size(), 1);
    QVERIFY(raised[0][0].value<PostAlertView>().text.tail.contains(u"帖子 内容含关键字【拆迁】"_s));

    QCOMPARE(site.label("Label33"), u"读取帖子内容，第(3)次完毕"_s);
    // The last post read, cut to 40 bytes.
    QCOMPARE(site.label("Label22"), u"正在搜索:《民生热线】关于 《镕基路的路灯坏了很久..."_s);
    // The empty row below the newest hit is the current row.
    QCOMPARE(site.window->findChild<QTableView*>(u"StringGrid2"_s)->currentIndex().row(), 2);
}

void TestContentsEndToEnd::shownContentHitsAreNotReadAgain()
{
    Installation site;
    site.startRun();
    site.scanAndRead();
    site.contentTimerFires();
    site.contentTimerFires();
    // The first run fetched the post with a hit once.
    QCOMPARE(site.web.requestsTo("/t/2001.html").size(), 1);

    // A new run on the same store: the hit shown before is loaded back into the grid.
    site.startRun();
    QCOMPARE(site.monitor->contents().grid().hitCount(), 1);
    site.scanAndRead();
    site.contentTimerFires();
    // Still one fetch: a post whose hit is already shown is not read again.
    QCOMPARE(site.web.requestsTo("/t/2001.html").size(), 1);
    // Posts without a hit are read again in a new run.
    QCOMPARE(site.web.requestsTo("/t/1001.html").size(), 2);
    // No duplicate row for the same post.
    QCOMPARE(site.monitor->contents().grid().hitCount(), 1);
    QCOMPARE(site.monitor->contents().matcher().progress().readCounter, 2);
}

QTEST_MAIN(TestContentsEndToEnd)
#include "TestContentsEndToEnd.moc"
