/*
 * Runs the title search end to end. A fake web server serves a GBK board page, the monitor walks
 * it against four keyword rules, and the tests check the hit grid, the stored rows, status texts,
 * pop-ups and sign-in by a cookie file. The clock is fixed before each test and released after it,
 * so dates are predictable and a later day can be simulated by moving the clock. Site builds on
 * Installation by writing the board and the rules into its data directory, and storedRows reads
 * the data table back.
 */
#include "app/Monitor.h"
#include "base/log/LogFile.h"
#include "base/platform/Clock.h"
#include "config/ConfigFiles.h"
#include "fakeweb/FakeWeb.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/BoardScanner.h"
#include "search/title/TitleIntake.h"
#include "search/title/TitleSearch.h"
#include "support/Fixtures.h"
#include "support/Installation.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Each test starts at this moment, and postSeenAgainOnALaterDay moves one day past it.
const QDateTime firstDay(QDate(2024, 5, 10), QTime(9, 30, 5));

// The installation with a GBK board and four rules, and what its database holds.
struct Site : Installation {
    // The board title can be replaced to test how long titles are cut on the status line.
    explicit Site(const QString& boardTitle = u"城市杂谈_演示论坛"_s)
    {
        setBoard(u"城市杂谈"_s, "board_gbk.html", boardTitle);
        // The last rule holds two words separated by a blank, and the grid shows them joined by a
        // comma as a hit's keywords.
        ConfigFiles(dir.path()).writeRules({u"城管&1"_s, u"拆迁&1"_s, u"市长&1"_s, u"市长 拆迁&1"_s});
    }
    QList<QStringList> storedRows()
    {
        QSqlQuery query(monitor->database().connection());
        // Ordering by ID returns the rows in the order they were stored.
        query.exec(u"select 帖子标题,关键字,标志,读取否,发现日期 from data order by ID"_s);
        QList<QStringList> rows;
        while (query.next())
            rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toString(), query.value(4).toString()});
        return rows;
    }
};
} // namespace

class TestTitlesEndToEnd final : public QObject {
    Q_OBJECT

private slots:
    // init and cleanup run around every test function, so a fixed clock never carries over into
    // the next test.
    void init() { Clock::setFixedNow(firstDay); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void boardPostsBecomeTitleHits();
    void postSeenAgainOnALaterDay();
    void longSiteTitlesAreCutForTheStatusLine_data();
    void longSiteTitlesAreCutForTheStatusLine();
    void popUpOnlyWhileTheWindowIsHidden();
    void signedInByTheUsersCookieFile();
};

void TestTitlesEndToEnd::boardPostsBecomeTitleHits()
{
    Site site;
    site.startRun();
    site.walkAndTick();

    const HitGrid<TitleRow>& grid = site.monitor->titles().grid();
    // Grid titles carry a leading blank, and the fourth also a "**" mark; the stored titles have
    // neither.
    const QStringList titles{u" 城管暴力执法视频曝光引热议"_s, u" 拆迁补偿标准到底何时公布"_s,
                             u" 市长信箱回复了拆迁问题"_s, u" **市长信箱回复了拆迁问题"_s};
    QCOMPARE(grid.hitCount(), titles.size());
    for (int row = 0; row < titles.size(); ++row)
        QCOMPARE(grid.cell(row, 1), titles[row]);
    QCOMPARE(grid.cell(3, 2), u"市长,拆迁"_s);
    QCOMPARE(grid.rowState(3), RowState::History); // the same link was stored by the row before it
    QCOMPARE(grid.rowState(0), RowState::New);

    const QList<QStringList> stored = site.storedRows();
    // Four hits in the grid but three stored rows, because the fourth shares its link with the
    // third.
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored[0], (QStringList{u"城管暴力执法视频曝光引热议"_s, u"城管"_s, u"0"_s, u"0"_s, u"2024-05-10"_s}));
    QCOMPARE(stored[2][1], u"拆迁"_s);
}

void TestTitlesEndToEnd::postSeenAgainOnALaterDay()
{
    Site site;
    site.startRun();
    site.walkAndTick();

    // Moving the clock one day makes the first run's rows yesterday's.
    Clock::setFixedNow(firstDay.addDays(1));
    site.startRun();
    // Yesterday's hits are loaded as history; the board's posts match them again as duplicates.
    QCOMPARE(site.monitor->titles().grid().hitCount(), 0);
    site.walkAndTick();
    const HitGrid<TitleRow>& grid = site.monitor->titles().grid();
    QCOMPARE(grid.hitCount(), 4);
    // Column 3 shows a hit's age, so one day after firstDay it reads as yesterday.
    QCOMPARE(grid.cell(0, 3), u"昨天"_s);
    QCOMPARE(grid.rowState(0), RowState::History);
    // The second walk stores nothing new.
    QCOMPARE(site.storedRows().size(), 3);
}

void TestTitlesEndToEnd::longSiteTitlesAreCutForTheStatusLine_data()
{
    QTest::addColumn<QString>("boardTitle");
    QTest::addColumn<QString>("shown");
    const QString forty = u"城市杂谈"_s.repeated(5); // 20 characters, 40 bytes
    // The limit is 40 bytes, so a title of exactly 40 is shown whole. At 41, the 37 bytes left
    // before "..." would split a two-byte character, so forty.left(18) keeps 18 characters, which
    // is 36 bytes.
    QTest::newRow("40 bytes stay whole") << forty << u"正在搜索:《"_s + forty + u"》网站"_s;
    // 37 bytes would split a character: 36 are kept.
    QTest::newRow("41 bytes are cut to 37") << forty + u"x"_s << u"正在搜索:《"_s + forty.left(18) + u"...》网站"_s;
}

void TestTitlesEndToEnd::longSiteTitlesAreCutForTheStatusLine()
{
    QFETCH(QString, boardTitle);
    QFETCH(QString, shown);
    Site site(boardTitle);
    site.startRun();
    // The spies are attached after startRun, so they see only the walk's signals, and last() is
    // the final text shown.
    QSignalSpy status(&site.monitor->titles().intake(), &TitleIntake::siteStatusChanged);
    QSignalSpy scanStatus(&site.monitor->titles().intake(), &TitleIntake::scanStatusChanged);
    site.walkAndTick();
    QCOMPARE(status.last()[0].toString(), shown);
    QCOMPARE(scanStatus.last()[0].toString(), u"搜索帖子标题，第(1)次完毕"_s);
}

void TestTitlesEndToEnd::popUpOnlyWhileTheWindowIsHidden()
{
    Site site;
    site.startRun();
    QSignalSpy raised(&site.monitor->alerts(), &AlertCenter::postAlertRaised);
    site.walkAndTick();
    // While the window is visible, new hits raise no pop-up.
    QCOMPARE(raised.size(), 0);

    // An altered board page gives the second walk a hit it has not seen, and this time the window
    // is hidden.
    site.web.serve("/board", FakeReply::page(fixture("board_gbk.html").replace("1001", "1101")));
    site.monitor->alerts().setMainWindowHidden(true);
    site.walkAndTick();
    QCOMPARE(raised.size(), 1);
}

// A board that lists its posts to signed-in callers only: the sign-in cookie comes from the user's cookies.txt in the
// data directory, and the log names the file that others may read but never holds the cookie.
void TestTitlesEndToEnd::signedInByTheUsersCookieFile()
{
    Site site;
    const QByteArray board = fixture("board_gbk.html");
    // The fake server answers 403 unless the request carries the cookie, so four hits prove the
    // cookie file was read.
    site.web.serve("/board", [board](const FakeRequest& request) {
        return request.header("Cookie").contains("member=signed-in-4711") ? FakeReply::page(board)
                                                                          : FakeReply::error(403);
    });
    QFile cookies(site.dir.filePath(u"cookies.txt"_s));
    QVERIFY(cookies.open(QIODevice::WriteOnly));
    // This is the Netscape cookie-file format, with tab-separated fields. The #HttpOnly_ prefix
    // marks an HttpOnly cookie, not a comment line.
    cookies.write("# Netscape HTTP Cookie File\n#HttpOnly_127.0.0.1\tFALSE\t/\tFALSE\t0\tmember\tsigned-in-4711\n");
    cookies.close();
    // Group and others get read access, and the log is expected to name the file.
    QVERIFY(cookies.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString logPath = site.dir.filePath(LogFile::fileName());
    LogFile::install(logPath);
    // The guard uninstalls the log if a check returns early; the explicit uninstall further down
    // does it before the log is read.
    const auto uninstall = qScopeGuard([] { LogFile::uninstall(); });

    site.startRun();
    site.walkAndTick();
    QCOMPARE(site.monitor->titles().grid().hitCount(), 4);
    site.monitor.reset();
    LogFile::uninstall();
    QFile log(logPath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    QVERIFY2(logged.contains(cookies.fileName().toUtf8()), logged.constData());
    // The cookie's value must not appear anywhere in the log.
    QVERIFY(!logged.contains("signed-in-4711"));
}

QTEST_GUILESS_MAIN(TestTitlesEndToEnd)
#include "TestTitlesEndToEnd.moc"
