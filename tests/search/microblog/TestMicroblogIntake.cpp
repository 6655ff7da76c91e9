/*
 * Checks how MicroblogIntake turns queued microblog hits into stored rows, grid rows, signals,
 * upload rows and SMS texts. The Intake fixture owns the hit queue and a cursor into it; ticks of
 * the intake move the cursor along the queue, so tests append hits first and then tick until the
 * cursor reaches the end. The clock is pinned for each test so shown times and message texts are
 * fixed, and each test opens its own database in the stores started once for the run. The tests
 * fix trimming, cutting of long text, duplicates by link and text, and what the search switch
 * holds back.
 */
#include "alerts/SmsQueue.h"
#include "alerts/push/PushQueue.h"
#include "base/platform/Clock.h"
#include "model/SearchSwitches.h"
#include "model/UploadQueue.h"
#include "search/microblog/MicroblogIntake.h"
#include "store/ResultsDatabase.h"
#include "store/StoredHits.h"
#include "support/StoredRows.h"
#include "support/TestConfiguration.h"
#include "support/TestStores.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Pinned by init for each test; the grid's time column and the SMS text take it rather than the
// hit's own time.
const QDateTime pinnedNow(QDate(2024, 5, 10), QTime(9, 30, 5));

// The last field is '1' when the keywords hold a comma, marking a multi-term hit; the site name
// carries blanks that the intake must trim.
MicroblogHit microblogHit(const QString& text, const QString& link, const QString& keywords = u"市长"_s)
{
    return {link,         text,   keywords, u" 新浪微博 "_s,
            u"9:00:00"_s, u"1"_s, u"1"_s,   keywords.contains(u',') ? u"1"_s : u"0"_s};
}

// A microblog intake on a scratch database, fed by hand instead of by the scanner.
struct Intake {
    QTemporaryDir dir;
    HitQueue<MicroblogHit> hits;
    // Owned here and advanced by the intake; tickUntilIdle and the switch test read it.
    std::size_t cursor = 0;
    TestConfiguration config;
    SearchSwitches switches;
    // A fresh database location inside the temporary directory, in the stores started by
    // initTestCase.
    QString location = TestStores::ofThisRun().freshLocation(dir);
    ResultsDatabase database{u"microblog-intake-test"_s};
    PushQueue push;
    HitGrid<MicroblogHit> grid;
    SmsQueue sms;
    UploadQueue uploads;
    // Declared last, so every member it is handed is already constructed, since members are built
    // in declaration order.
    MicroblogIntake intake{{hits, cursor, config.snapshot, switches, StoredHits(database), push, grid, sms, uploads}};

    Intake()
    {
        switches.microblog = 1;
        database.openOrCreate(location);
    }
    void tickUntilIdle()
    {
        // Ends only once the intake has passed every hit; ticks that leave the cursor still would
        // spin here, so the switch-off test ticks by hand.
        while (cursor < hits.size())
            intake.tick();
    }
};
} // namespace

class TestMicroblogIntake final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(TestStores::ofThisRun().start(), qPrintable(TestStores::ofThisRun().error())); }
    void cleanupTestCase() { TestStores::ofThisRun().stop(); }
    // Fixes the clock for every test; cleanup releases it.
    void init() { Clock::setFixedNow(pinnedNow); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void newHitIsStoredShownAndAnnounced();
    void sameTextWithAnotherLinkIsStoredAgain();
    void textShownFromTheSharedStoreIsLeftOut();
    void rowStateFollowsTheMultiTermMarker_data();
    void rowStateFollowsTheMultiTermMarker();
    void statusLineIsCutAtFortyBytes_data();
    void statusLineIsCutAtFortyBytes();
    void uploadRowWithDirectSending();
    void smsOncePerLinkWithTheTextCut();
    void pendingHitsWaitWhileSearchIsOff();
};

void TestMicroblogIntake::newHitIsStoredShownAndAnnounced()
{
    Intake run;
    QSignalSpy rows(&run.intake, &MicroblogIntake::hitRowAdded);
    QSignalSpy alerts(&run.intake, &MicroblogIntake::alertRequested);
    const QString text = u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十市"_s; // 31 characters
    // Blanks around text and link are trimmed for storing and alerts; the grid keeps the raw
    // text's first 31 characters, leading blank included, then '...'.
    run.hits.append(microblogHit(u" "_s + text + u" "_s, u" http://weibo.com/1 "_s));
    run.tickUntilIdle();

    QCOMPARE(run.grid.hitCount(), 1);
    QCOMPARE(run.grid.cell(0, 1), u" "_s + text.left(30) + u"..."_s);
    QCOMPARE(run.grid.cell(0, 2), u"市长"_s);
    // Time column from the pinned clock, not from the hit's time field.
    QCOMPARE(run.grid.cell(0, 3), u"9:30:05"_s);
    QCOMPARE(run.grid.cell(0, 4), u"新浪微博"_s);
    QCOMPARE(rows.size(), 1);

    // The stored row is found by trimmed link and trimmed text.
    const std::optional<FoundPost> stored = StoredHits(run.database).findHit({u"http://weibo.com/1"_s, text});
    QVERIFY(stored);
    QCOMPARE(stored->title, text);
    // Rows from this intake are stored with kind '2' and read mark '0'.
    QCOMPARE(stored->kind, u"2"_s);
    QCOMPARE(stored->readMark, u"0"_s);
    QCOMPARE(stored->site, u"新浪微博"_s);
    QCOMPARE(stored->foundDate, pinnedNow.date());

    QCOMPARE(alerts.size(), 1);
    const auto alert = alerts.first().first().value<MicroblogAlertInput>();
    QCOMPARE(alert.text, text);
    QCOMPARE(alert.link, u"http://weibo.com/1"_s);
    QCOMPARE(alert.serviceKind, u"1"_s);
}

void TestMicroblogIntake::sameTextWithAnotherLinkIsStoredAgain()
{
    Intake run;
    run.hits.append(microblogHit(u"市长来了"_s, u"http://weibo.com/1"_s));
    run.hits.append(microblogHit(u"市长来了"_s, u"http://weibo.com/2"_s));
    run.hits.append(microblogHit(u"市长来了"_s, u"http://weibo.com/1"_s));
    run.tickUntilIdle();
    // Link and text key the store: the third hit repeats the first and adds no row.
    QCOMPARE(storedRowCount(run.database.connection(), u"http://weibo.com/1"_s), 1);
    QCOMPARE(storedRowCount(run.database.connection(), u"http://weibo.com/2"_s), 1);
    // A text stored before is shown as a new one all the same.
    QCOMPARE(run.grid.hitCount(), 3);
    QCOMPARE(run.grid.rowState(2), RowState::New);
}

// A row another watcher stored, added to the grid by the shared store's refresh, keeps this intake from showing,
// storing and announcing the text again with that link; the same text with another link is still this intake's.
void TestMicroblogIntake::textShownFromTheSharedStoreIsLeftOut()
{
    Intake run;
    QSignalSpy alerts(&run.intake, &MicroblogIntake::alertRequested);
    // Stands for a row from the shared store; the first hit matches it once trimmed and is dropped
    // from grid, store and alerts, while the second link is taken.
    run.grid.appendHit({}, microblogHit(u"市长来了"_s, u"http://weibo.com/1"_s), RowState::New);
    run.hits.append(microblogHit(u" 市长来了 "_s, u"http://weibo.com/1"_s));
    run.hits.append(microblogHit(u"市长来了"_s, u"http://weibo.com/2"_s));
    run.tickUntilIdle();

    QCOMPARE(run.grid.hitCount(), 2);
    QCOMPARE(run.grid.record(1)->link, u"http://weibo.com/2"_s);
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(storedRowCount(run.database.connection(), u"http://weibo.com/1"_s), 0);
}

void TestMicroblogIntake::rowStateFollowsTheMultiTermMarker_data()
{
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<bool>("redMarking");
    QTest::addColumn<RowState>("state");
    // Highlighted needs both the multi-term marker and red marking on.
    QTest::newRow("two terms, red marking") << u"市长,拆迁"_s << true << RowState::Highlighted;
    QTest::newRow("two terms, no red marking") << u"市长,拆迁"_s << false << RowState::New;
    QTest::newRow("one term") << u"市长"_s << true << RowState::New;
}

void TestMicroblogIntake::rowStateFollowsTheMultiTermMarker()
{
    QFETCH(QString, keywords);
    QFETCH(bool, redMarking);
    QFETCH(RowState, state);
    Intake run;
    run.config.change([redMarking](Configuration& c) { c.settings.redMarking = redMarking; });
    run.hits.append(microblogHit(u"市长说拆迁"_s, u"http://weibo.com/1"_s, keywords));
    run.tickUntilIdle();
    QCOMPARE(run.grid.rowState(0), state);
}

void TestMicroblogIntake::statusLineIsCutAtFortyBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    // "正在加入《" and "》的微博内容" take 22 bytes.
    QTest::newRow("40 bytes stay whole") << u"一二三四五六七八九"_s << u"正在加入《一二三四五六七八九》的微博内容"_s;
    // The ASCII x adds one byte for 41; the line keeps its first 37 bytes and adds '...'.
    QTest::newRow("41 bytes are cut to 37")
        << u"一二三四五六七八九x"_s << u"正在加入《一二三四五六七八九x》的微博..."_s;
}

void TestMicroblogIntake::statusLineIsCutAtFortyBytes()
{
    QFETCH(QString, text);
    QFETCH(QString, status);
    Intake run;
    QSignalSpy shown(&run.intake, &MicroblogIntake::storingStatusChanged);
    run.hits.append(microblogHit(text, u"http://weibo.com/1"_s));
    run.hits.append(microblogHit(text, u"http://weibo.com/1"_s)); // stored already: no status
    run.tickUntilIdle();
    // Only the hit actually stored changes the status.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toString(), status);
}

void TestMicroblogIntake::uploadRowWithDirectSending()
{
    Intake run;
    run.config.change([](Configuration& c) { c.settings.directSending = true; });
    run.hits.append(microblogHit(u"市长来了"_s, u"http://weibo.com/1"_s, u"市长,来了"_s));
    // Same link and text as the first hit: already stored, so no second upload row.
    run.hits.append(microblogHit(u"市长来了"_s, u"http://weibo.com/1"_s));
    run.tickUntilIdle();
    QCOMPARE(run.uploads.size(), std::size_t(1));
    const UploadRow row = *run.uploads.take();
    // Each field is a name=value pair; gjz takes the first hit's keywords, and flag and leibie are
    // fixed in this case.
    QCOMPARE(row.title, u"title=市长来了"_s);
    QCOMPARE(row.link, u"link=http://weibo.com/1"_s);
    QCOMPARE(row.web, u"web=新浪微博"_s);
    QCOMPARE(row.gjz, u"gjz=市长,来了"_s);
    QCOMPARE(row.flag, u"flag=2"_s);
    QCOMPARE(row.leibie, u"leibie=1"_s);
}

// Texts of a signed-in page all link to the page: the first raises the message, stored before or not.
void TestMicroblogIntake::smsOncePerLinkWithTheTextCut()
{
    Intake run;
    // Both must be set for the intake to queue a message.
    run.sms.serviceAvailable = true;
    run.sms.microblogAlerts = true;
    // 51 characters; the message keeps 50 and adds '...'.
    const QString longText = QString(51, u'长');
    run.hits.append(microblogHit(longText, u"http://weibo.com/hall"_s));
    // Same link, other text: no second message.
    run.hits.append(microblogHit(u"市长来了"_s, u"http://weibo.com/hall"_s));
    run.tickUntilIdle();
    // The message carries the pinned time, the site, the cut text, the keywords and the link.
    QCOMPARE(run.sms.texts(), QStringList{u"2024/5/10 9:30:05在《新浪微博》发现【"_s + QString(50, u'长') +
                                          u"...】微博内容含关键字:市长 网址:http://weibo.com/hall"_s});
}

void TestMicroblogIntake::pendingHitsWaitWhileSearchIsOff()
{
    Intake run;
    run.switches.microblog = 0;
    run.hits.append(microblogHit(u"市长来了"_s, u"http://weibo.com/1"_s));
    // With the switch off, ticks leave both cursor and grid alone, and the hit waits in the queue.
    run.intake.tick();
    run.intake.tick();
    QCOMPARE(run.grid.hitCount(), 0);
    QCOMPARE(run.cursor, std::size_t(0));
    run.switches.microblog = 1;
    // One tick after the switch is back takes the waiting hit.
    run.intake.tick();
    QCOMPARE(run.grid.hitCount(), 1);
}

QTEST_GUILESS_MAIN(TestMicroblogIntake)
#include "TestMicroblogIntake.moc"
