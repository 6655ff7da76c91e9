/*
 * Tests the content intake, which takes the content hits that the Intake fixture appends by hand
 * to a queue, reading each at a shared cursor. For each hit it shows a grid row, stores it in a
 * scratch database, and signals the row and an alert; depending on settings it also queues uploads
 * and SMS texts. Each test builds a fresh Intake, calls tick or tickUntilIdle, then checks grid
 * cells, stored rows, signal spies and queues. The clock is pinned for every test, so times and
 * day labels are fixed. The stores are started once for the whole case.
 */
#include "alerts/SmsQueue.h"
#include "alerts/push/PushQueue.h"
#include "base/platform/Clock.h"
#include "config/BuiltinSettings.h"
#include "fakeweb/FakeWeb.h"
#include "model/AppSettings.h"
#include "model/SearchSwitches.h"
#include "model/UploadQueue.h"
#include "search/content/ContentIntake.h"
#include "search/content/ContentMatcher.h"
#include "store/ResultsDatabase.h"
#include "store/StoredHits.h"
#include "support/StoredRows.h"
#include "support/TestConfiguration.h"
#include "support/TestStores.h"

#include <QDir>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH carry RowState in the data tables below, so RowState has to be known
// to the meta-type system.
Q_DECLARE_METATYPE(RowState)

namespace {
// init sets this as the fixed clock, so every hit shown or stored in these tests gets its 09:30:05
// time and its date, and the stored-before day labels count back from that date.
const QDateTime pinnedNow(QDate(2024, 5, 10), QTime(9, 30, 5));

// The fields follow the ContentHit order title, terms, site, link, charset. Every helper hit has
// the same title, so tests tell rows apart only by link and terms.
ContentHit contentHit(const QString& terms, const QString& link, const QString& site = u"天涯论坛"_s,
                      const QString& charset = u"0"_s)
{
    return {u"路灯坏了很久了"_s, terms, site, link, charset};
}

// A content intake on a scratch database, fed with content hits by hand instead of by the matcher.
struct Intake {
    // Members are built in declaration order. dir comes before builtin and location, which take
    // its path, and database and matcher come before intake, which holds them.
    QTemporaryDir dir;
    HitQueue<CandidatePost> candidates;
    HitQueue<ContentHit> hits;
    // Index of the next hit in hits that the intake takes. The intake advances this shared
    // counter, and the tests read it to see how many hits were handled.
    std::size_t cursor = 0;
    TestConfiguration config;
    SearchSwitches switches;
    BuiltinSettings builtin = BuiltinSettings::defaults(dir.path());
    // A fresh database location under dir, taken from the store service started for this run in
    // initTestCase.
    QString location = TestStores::ofThisRun().freshLocation(dir);
    ResultsDatabase database{u"content-intake-test"_s};
    PushQueue push;
    HitGrid<ContentHit> grid;
    SmsQueue sms;
    UploadQueue uploads;
    ContentMatcher matcher{{candidates, hits, config.snapshot, switches, builtin}, FetchSettings{}};
    ContentIntake intake{
        {matcher, hits, cursor, config.snapshot, switches, StoredHits(database), push, grid, sms, uploads}};

    // With switches.content at 0 a tick does nothing (see contentSearchOffDoesNothing), so the
    // switch is turned on here.
    Intake()
    {
        switches.content = 1;
        database.openOrCreate(location);
    }
    // Ends only when a tick moves the cursor past every queued hit, so it is called only while the
    // content switch is on.
    void tickUntilIdle()
    {
        while (cursor < hits.size())
            intake.tick();
    }
    // Counts the stored rows for a link, which is how the tests see whether a duplicate or skipped
    // hit left any trace in the database.
    int storedRows(const QString& link) { return storedRowCount(database.connection(), link); }
};
} // namespace

class TestContentIntake final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(TestStores::ofThisRun().start(), qPrintable(TestStores::ofThisRun().error())); }
    void cleanupTestCase() { TestStores::ofThisRun().stop(); }
    // Pinned per test, and cleanup clears the pin with nullopt, so later code reads the real clock
    // again.
    void init() { Clock::setFixedNow(pinnedNow); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void newHitIsShownAndStored_data();
    void newHitIsShownAndStored();
    void oneHitPerTick();
    void titleAndSiteLoseOnlyBlanks_data();
    void titleAndSiteLoseOnlyBlanks();
    void twoRulesOnOnePostShowTheSecondAsStoredBefore();
    void storedBeforeShowsItsDay_data();
    void storedBeforeShowsItsDay();
    void spokespersonSitesAreStoredUnderTheirName();
    void uploadsCarryTheHitsOwnCharset();
    void smsIsQueuedOncePerLink();
    void postShownFromTheSharedStoreIsLeftOut();
    void statusLines_data();
    void statusLines();
    void errorDropsTheHitInHand();
    void contentSearchOffDoesNothing();
};

// Highlighted appears only with two comma-joined terms and red marking on. One term, or red
// marking off, gives New.
void TestContentIntake::newHitIsShownAndStored_data()
{
    QTest::addColumn<QString>("terms");
    QTest::addColumn<bool>("redMarking");
    QTest::addColumn<RowState>("state");
    QTest::newRow("one term, red marking on") << u"拆迁"_s << true << RowState::New;
    QTest::newRow("two terms, red marking on") << u"拆迁,补偿"_s << true << RowState::Highlighted;
    QTest::newRow("two terms, red marking off") << u"拆迁,补偿"_s << false << RowState::New;
}

// The queued hit has blanks around its title, site and link. The grid shows the title trimmed
// after one leading space. The store keeps it trimmed and is found under the trimmed link, with
// kind "1" and read mark "0".
void TestContentIntake::newHitIsShownAndStored()
{
    QFETCH(QString, terms);
    QFETCH(bool, redMarking);
    QFETCH(RowState, state);
    Intake run;
    run.config.change([&](Configuration& c) { c.settings.redMarking = redMarking; });
    QSignalSpy rows(&run.intake, &ContentIntake::hitRowAdded);
    QSignalSpy alerts(&run.intake, &ContentIntake::alertRequested);
    run.hits.append({u" 路灯坏了很久了 "_s, terms, u"天涯论坛 "_s, u"http://a.cn/1 "_s, u"0"_s});
    run.intake.tick();

    QCOMPARE(run.cursor, std::size_t(1));
    QCOMPARE(run.grid.hitCount(), 1);
    QCOMPARE(run.grid.cell(0, 1), u" 路灯坏了很久了"_s);
    QCOMPARE(run.grid.cell(0, 2), terms);
    QCOMPARE(run.grid.cell(0, 3), u"9:30:05"_s);
    QCOMPARE(run.grid.cell(0, 4), u"天涯论坛"_s);
    QCOMPARE(run.grid.rowState(0), state);
    QCOMPARE(rows.size(), 1);
    // hitRowAdded carries the index of the new row, here 0 for the first row.
    QCOMPARE(rows[0][0].toInt(), 0);

    const std::optional<FoundPost> stored = StoredHits(run.database).findHitByLink(u"http://a.cn/1"_s);
    QVERIFY(stored);
    QCOMPARE(stored->title, u"路灯坏了很久了"_s);
    QCOMPARE(stored->site, u"天涯论坛"_s);
    QCOMPARE(stored->keywords, terms);
    QCOMPARE(stored->kind, u"1"_s);
    QCOMPARE(stored->readMark, u"0"_s);
    QCOMPARE(stored->foundDate, pinnedNow.date());
    QCOMPARE(stored->foundTime, u"09:30:05"_s);

    QCOMPARE(alerts.size(), 1);
    const PostAlertInput alert = alerts[0][0].value<PostAlertInput>();
    QCOMPARE(alert.kind, PostPopupKind::New);
    QVERIFY(!alert.storedBefore);
    QCOMPARE(alert.keywords, terms);
    QCOMPARE(alert.listEntries, 1);
}

// before and after surround both title and site. Blanks, tabs, line breaks and control characters
// are stripped, while full-width indents and no-break spaces are kept (kept is true).
void TestContentIntake::titleAndSiteLoseOnlyBlanks_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("kept");
    QTest::newRow("blanks and a tab") << u" \t"_s << u" "_s << false;
    QTest::newRow("line break and control character") << u"\r\n"_s << u"\u0001"_s << false;
    QTest::newRow("full-width indent") << u"\u3000\u3000"_s << QString() << true;
    QTest::newRow("no-break spaces") << u"\u00A0"_s << u"\u00A0"_s << true;
}

void TestContentIntake::titleAndSiteLoseOnlyBlanks()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, kept);
    Intake run;
    const QString link = u"http://a.cn/8"_s;
    run.hits.append({before + u"路灯坏了很久了"_s + after, u"路灯"_s, before + u"天涯论坛"_s + after, link, u"0"_s});
    run.intake.tick();

    // With kept, for example the no-break row, the expected title is the untouched input;
    // otherwise it is the bare text. The grid cell adds its own leading space.
    const QString title = kept ? before + u"路灯坏了很久了"_s + after : u"路灯坏了很久了"_s;
    const QString site = kept ? before + u"天涯论坛"_s + after : u"天涯论坛"_s;
    QCOMPARE(run.grid.cell(0, 1), u" "_s + title);
    QCOMPARE(run.grid.cell(0, 4), site);
    QCOMPARE(storedText(run.database.connection(), link, u"帖子标题"_s), title);
    QCOMPARE(storedText(run.database.connection(), link, u"所在网站"_s), site);
}

// Two hits are queued, but one tick shows only the first. The third tick finds nothing left, and
// the cursor stays at 2.
void TestContentIntake::oneHitPerTick()
{
    Intake run;
    run.hits.append(contentHit(u"拆迁"_s, u"http://a.cn/1"_s));
    run.hits.append(contentHit(u"补偿"_s, u"http://a.cn/2"_s));
    run.intake.tick();
    QCOMPARE(run.grid.hitCount(), 1);
    run.intake.tick();
    run.intake.tick();
    QCOMPARE(run.grid.hitCount(), 2);
    QCOMPARE(run.cursor, std::size_t(2));
    QCOMPARE(run.grid.records()[1].link, u"http://a.cn/2"_s);
}

// The same link under a second rule gets a second grid row in History state and a StoredUnread
// alert. The database keeps one row, holding the first rule's terms.
void TestContentIntake::twoRulesOnOnePostShowTheSecondAsStoredBefore()
{
    Intake run;
    QSignalSpy alerts(&run.intake, &ContentIntake::alertRequested);
    run.hits.append(contentHit(u"拆迁"_s, u"http://a.cn/1"_s));
    run.hits.append(contentHit(u"补偿"_s, u"http://a.cn/1"_s));
    run.tickUntilIdle();

    QCOMPARE(run.grid.hitCount(), 2);
    QCOMPARE(run.grid.rowState(0), RowState::New);
    QCOMPARE(run.grid.rowState(1), RowState::History);
    QCOMPARE(run.grid.cell(1, 3), u"9:30:05"_s);
    QCOMPARE(alerts[1][0].value<PostAlertInput>().kind, PostPopupKind::StoredUnread);
    QVERIFY(alerts[1][0].value<PostAlertInput>().storedBefore);
    QCOMPARE(run.storedRows(u"http://a.cn/1"_s), 1);
    QCOMPARE(StoredHits(run.database).findHitByLink(u"http://a.cn/1"_s)->keywords, u"拆迁"_s);
}

// popupKind is an int because it is compared with int(kind): 2 goes with unread rows and 3 with
// read ones. An older row shows its own date, and one stored today shows the time.
void TestContentIntake::storedBeforeShowsItsDay_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<QString>("readMark");
    QTest::addColumn<QString>("label");
    QTest::addColumn<RowState>("state");
    QTest::addColumn<int>("popupKind");
    QTest::newRow("yesterday, unread") << 1 << u"0"_s << u"昨天"_s << RowState::History << 2;
    QTest::newRow("day before, read") << 2 << u"1"_s << u"前天"_s << RowState::Read << 3;
    QTest::newRow("five days, read") << 5 << u"1"_s << u"2024/5/5"_s << RowState::Read << 3;
    QTest::newRow("today, unread") << 0 << u"0"_s << u"9:30:05"_s << RowState::History << 2;
}

// The row is stored before the tick with read mark readMark and a date daysAgo days back. The new
// hit then only shows a row; the stored count stays 1.
void TestContentIntake::storedBeforeShowsItsDay()
{
    QFETCH(int, daysAgo);
    QFETCH(QString, readMark);
    QFETCH(QString, label);
    QFETCH(RowState, state);
    QFETCH(int, popupKind);
    Intake run;
    // Direct sending is on so that the empty upload queue shows a hit stored before queues no
    // upload even when sending is enabled.
    run.config.change([&](Configuration& c) { c.settings.directSending = true; });
    const QString link = u"http://a.cn/4"_s;
    StoredHits(run.database)
        .insertHit({u"路灯坏了很久了"_s, link, u"天涯论坛"_s, u"08:00:00"_s, pinnedNow.date().addDays(-daysAgo), u"1"_s,
                    u"路灯"_s, readMark});
    QSignalSpy alerts(&run.intake, &ContentIntake::alertRequested);
    run.hits.append(contentHit(u"拆迁,补偿"_s, link));
    run.intake.tick();

    QCOMPARE(run.grid.cell(0, 3), label);
    QCOMPARE(run.grid.rowState(0), state);
    QCOMPARE(int(alerts[0][0].value<PostAlertInput>().kind), popupKind);
    QCOMPARE(run.storedRows(link), 1);
    QCOMPARE(run.uploads.size(), std::size_t(0));
}

// For this site the stored keywords are replaced by a fixed word, while the grid still shows the
// rule's terms.
void TestContentIntake::spokespersonSitesAreStoredUnderTheirName()
{
    Intake run;
    run.hits.append(contentHit(u"拆迁"_s, u"http://a.cn/5"_s, u"市政府网络发言人平台"_s));
    run.intake.tick();
    QCOMPARE(StoredHits(run.database).findHitByLink(u"http://a.cn/5"_s)->keywords, u"网络发言人"_s);
    QCOMPARE(run.grid.cell(0, 2), u"拆迁"_s);
}

// With the default settings no upload is queued. With direct sending on, two rules on one link
// give a single upload. Each field is prefixed with its name, gjz holds the first rule's terms,
// and flag carries the hit's charset "1".
void TestContentIntake::uploadsCarryTheHitsOwnCharset()
{
    Intake off;
    off.hits.append(contentHit(u"拆迁"_s, u"http://a.cn/1"_s));
    off.tickUntilIdle();
    QCOMPARE(off.uploads.size(), std::size_t(0));

    Intake on;
    on.config.change([&](Configuration& c) { c.settings.directSending = true; });
    on.hits.append(contentHit(u"拆迁"_s, u"http://a.cn/1"_s, u"天涯论坛"_s, u"1"_s));
    on.hits.append(contentHit(u"补偿"_s, u"http://a.cn/1"_s, u"天涯论坛"_s, u"1"_s));
    on.tickUntilIdle();
    QCOMPARE(on.uploads.size(), std::size_t(1));
    const UploadRow row = *on.uploads.take();
    QCOMPARE(row.title, u"title=路灯坏了很久了"_s);
    QCOMPARE(row.link, u"link=http://a.cn/1"_s);
    QCOMPARE(row.web, u"web=天涯论坛"_s);
    QCOMPARE(row.gjz, u"gjz=拆迁"_s);
    QCOMPARE(row.flag, u"flag=1"_s);
    QCOMPARE(row.leibie, u"leibie=1"_s);
}

void TestContentIntake::smsIsQueuedOncePerLink()
{
    Intake run;
    run.sms.serviceAvailable = true;
    run.sms.contentAlerts = true;
    StoredHits(run.database)
        .insertHit({u"旧帖"_s, u"http://a.cn/old"_s, u"天涯论坛"_s, u"08:00:00"_s, pinnedNow.date().addDays(-3), u"1"_s,
                    u"拆迁"_s, u"1"_s});
    run.hits.append(contentHit(u"拆迁"_s, u"http://a.cn/1"_s));
    run.hits.append(contentHit(u"补偿"_s, u"http://a.cn/1"_s));
    run.hits.append(contentHit(u"拆迁"_s, u"http://a.cn/old"_s));
    run.tickUntilIdle();
    QCOMPARE(
        run.sms.texts(),
        (QStringList{
            u"2024/5/10 9:30:05在《天涯论坛》发现【路灯坏了很久了】帖子内容含关键字:拆迁 网址:http://a.cn/1"_s,
            u"2024/5/10 9:30:05在《天涯论坛》发现【路灯坏了很久了】帖子内容含关键字:拆迁 网址:http://a.cn/old"_s}));
}

// A row another watcher stored, added to the grid by the shared store's refresh, keeps this intake from showing,
// storing and announcing the post again, under any rule; the posts this intake shows keep a row per rule.
void TestContentIntake::postShownFromTheSharedStoreIsLeftOut()
{
    Intake run;
    QSignalSpy alerts(&run.intake, &ContentIntake::alertRequested);
    run.grid.appendHit({}, contentHit(u"1"_s, u"http://a.cn/other"_s), RowState::New);
    run.hits.append(contentHit(u"拆迁"_s, u" http://a.cn/other "_s));
    run.hits.append(contentHit(u"拆迁"_s, u"http://a.cn/1"_s));
    run.hits.append(contentHit(u"补偿"_s, u"http://a.cn/other"_s));
    run.hits.append(contentHit(u"补偿"_s, u"http://a.cn/1"_s));
    run.tickUntilIdle();

    QCOMPARE(run.grid.hitCount(), 3);
    QCOMPARE(run.grid.record(1)->link, u"http://a.cn/1"_s);
    QCOMPARE(run.grid.record(2)->link, u"http://a.cn/1"_s);
    QCOMPARE(alerts.size(), 2);
    QCOMPARE(run.storedRows(u"http://a.cn/other"_s), 0);
}

void TestContentIntake::statusLines_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // The status is "《site】关于 《title》的帖子": 19 bytes besides the site (8 bytes here) and the title.
    QTest::newRow("43 bytes stay whole") << u"路灯坏了很久了吧"_s
                                         << u"正在搜索:《天涯论坛】关于 《路灯坏了很久了吧》的帖子"_s;
    // The counted text is 16 title bytes plus 19 plus 8 for the site, or 43 bytes, which stays
    // whole. One more byte, 44, is cut to 40 and followed by "...".
    QTest::newRow("44 bytes are cut to 40")
        << u"路灯坏了很久了吧x"_s << u"正在搜索:《天涯论坛】关于 《路灯坏了很久了吧x》的..."_s;
    // 40 bytes would split "的": 39 are kept.
    QTest::newRow("45 bytes are cut to 39")
        << u"路灯坏了很久了吧啊"_s << u"正在搜索:《天涯论坛】关于 《路灯坏了很久了吧啊》..."_s;
}

// A matcher pass over one FakeWeb candidate with this title comes before the ticks. Each of the
// two ticks then sends the reading status, and the second must equal the first.
void TestContentIntake::statusLines()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    Intake run;
    FakeWeb web;
    run.candidates.append({web.url(u"/t/1.html"), title, u"天涯论坛"_s, u"0"_s, web.baseUrl()});
    run.matcher.runPass();
    QSignalSpy reading(&run.intake, &ContentIntake::readingStatusChanged);
    QSignalSpy count(&run.intake, &ContentIntake::readCountChanged);
    run.intake.tick();
    run.intake.tick();
    QCOMPARE(reading.size(), 2);
    QCOMPARE(reading[0][0].toString(), shown);
    QCOMPARE(reading[1][0].toString(), shown); // a cut text is not cut again
    QCOMPARE(count.last()[0].toString(), u"读取帖子内容，第(1)次完毕"_s);
}

void TestContentIntake::errorDropsTheHitInHand()
{
    Intake run;
    QSignalSpy count(&run.intake, &ContentIntake::readCountChanged);
    run.hits.append(contentHit(u"拆迁"_s, u"http://a.cn/1"_s));
    run.database.connection().close();
    run.intake.tick();
    QCOMPARE(count.last()[0].toString(), u"目前有错误"_s);
    QCOMPARE(run.cursor, std::size_t(1));

    run.database.openOrCreate(run.location);
    run.hits.append(contentHit(u"补偿"_s, u"http://a.cn/2"_s));
    run.intake.tick();
    QCOMPARE(run.cursor, std::size_t(2));
    QCOMPARE(run.storedRows(u"http://a.cn/1"_s), 0);
    QCOMPARE(run.storedRows(u"http://a.cn/2"_s), 1);
    QCOMPARE(count.last()[0].toString(), u"读取帖子内容，第(0)次完毕"_s);
}

// With the switch off, a tick leaves the cursor, the grid and the count signal untouched. The hit
// stays queued and is shown by the first tick after the switch is turned back on.
void TestContentIntake::contentSearchOffDoesNothing()
{
    Intake run;
    run.switches.content = 0;
    QSignalSpy count(&run.intake, &ContentIntake::readCountChanged);
    run.hits.append(contentHit(u"拆迁"_s, u"http://a.cn/1"_s));
    run.intake.tick();
    QCOMPARE(run.cursor, std::size_t(0));
    QCOMPARE(run.grid.hitCount(), 0);
    QCOMPARE(count.size(), 0);

    run.switches.content = 1;
    run.intake.tick();
    QCOMPARE(run.grid.hitCount(), 1);
}

QTEST_GUILESS_MAIN(TestContentIntake)
#include "TestContentIntake.moc"
