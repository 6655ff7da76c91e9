/*
 * Checks the title intake from start to finish. Candidates added to the rig's scanner are matched
 * against keyword rules on each tick, then shown as grid rows and stored in the database, and they
 * can raise alerts, uploads and SMS texts. Each test builds a Bench with its rules, adds
 * candidates, ticks, and then inspects the grid, the stored rows, signal spies and the upload and
 * SMS queues. The clock is pinned around every test, so found times and day labels are fixed, and
 * the shared test stores are started once for the whole run. The last test replays random runs
 * against the literal reference intake and expects identical rows.
 */
#include "alerts/SmsQueue.h"
#include "base/platform/Clock.h"
#include "config/BuiltinSettings.h"
#include "model/AppSettings.h"
#include "model/SearchSwitches.h"
#include "search/title/BoardScanner.h"
#include "search/title/LiteralTitleIntake.h"
#include "search/title/TitleIntake.h"
#include "store/StoredHits.h"
#include "support/StoredRows.h"
#include "support/TitleIntakeRig.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// Registered so RowState can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(RowState)

namespace {
// The fixed "now" that init() installs. Every displayed time such as "9:30:05", every stored time
// such as "09:30:05" and every day label in these tests is derived from it.
const QDateTime pinnedNow(QDate(2024, 5, 10), QTime(9, 30, 5));

// The parsed optional is dereferenced unchecked, so every rule line written in these tests must
// parse. As used here, the part after "&" is either "1" or a site name followed by "&", and
// space-separated terms must all appear in a title.
KeywordRule rule(const QString& line)
{
    return *parseKeywordRule(line);
}

// Fields go in CandidatePost order: link, title, site, charset, prefix. The defaults give a forum
// site, charset "0" and that forum's prefix, so most tests only vary the title and link.
CandidatePost candidate(const QString& title, const QString& link, const QString& site = u"天涯论坛"_s,
                        const QString& charset = u"0"_s, const QString& prefix = u"http://bbs.tianya.cn"_s)
{
    return {link, title, site, charset, prefix};
}

// The rig with the helpers these tests share.
struct Bench : TitleIntakeRig {
    using TitleIntakeRig::TitleIntakeRig;

    // Calls tick once per candidate held by the scanner, plus once more. The tests rely on this so
    // that every candidate added so far has been processed before they check results.
    void tickUntilIdle()
    {
        for (std::size_t i = 0; i <= scanner->candidates().size(); ++i)
            intake->tick();
    }
    // Counts stored rows with this link. Tests use it to show that a post matched twice, or seen
    // again, is stored only once.
    int storedRows(const QString& link) { return storedRowCount(database.connection(), link); }
};
} // namespace

class TestTitleIntake final : public QObject {
    Q_OBJECT

private slots:
    // Starts the stores shared by every test of the run; a start failure aborts the run with the
    // store's error text.
    void initTestCase() { QVERIFY2(TestStores::ofThisRun().start(), qPrintable(TestStores::ofThisRun().error())); }
    void cleanupTestCase() { TestStores::ofThisRun().stop(); }
    // Pinned here and released in cleanup, so no test sees the real clock or another test's pinned
    // time.
    void init() { Clock::setFixedNow(pinnedNow); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void severalTermsAreMarkedAndStored_data();
    void severalTermsAreMarkedAndStored();
    void twoRulesGiveTwoHitsAndTheSecondFindsTheFirst();
    void hitsAreTakenOnce();
    void titleAndSiteLoseOnlyBlanks_data();
    void titleAndSiteLoseOnlyBlanks();
    void storedBeforeShowsItsDay_data();
    void storedBeforeShowsItsDay();
    void postStoredMeanwhileByAnotherWatcherCountsAsStoredBefore();
    void siteRestrictionAndSpokesperson();
    void searchEngineLinksNeverBecomeHits();
    void uploadsCarryTheCandidatesOwnCharset();
    void smsIsQueuedOncePerTitle();
    void sharedStoreTextsOnlyHitsStoredHere_data();
    void sharedStoreTextsOnlyHitsStoredHere();
    void rowShownFromTheSharedStoreIsNotShownAgain();
    void errorSkipsABoardAndRepeatsThePass();
    void titleSearchOffDoesNothing();
    void sameRowsAsTheLiteralAlgorithm();
};

// Red marking changes only the row state: Highlighted when on, New when off. Every other checked
// value is the same in both rows.
void TestTitleIntake::severalTermsAreMarkedAndStored_data()
{
    QTest::addColumn<bool>("redMarking");
    QTest::addColumn<RowState>("state");
    QTest::newRow("red marking on") << true << RowState::Highlighted;
    QTest::newRow("red marking off") << false << RowState::New;
}

void TestTitleIntake::severalTermsAreMarkedAndStored()
{
    QFETCH(bool, redMarking);
    QFETCH(RowState, state);
    // One rule with two terms, both present in the title, so both appear in the keyword cell.
    Bench bench({rule(u"城管 执法&1"_s)});
    bench.config.change([&](Configuration& c) { c.settings.redMarking = redMarking; });
    bench.add(candidate(u"城管暴力执法视频曝光"_s, u"http://bbs.tianya.cn/t/1"_s));
    bench.intake->tick();

    QCOMPARE(bench.grid.hitCount(), 1);
    // The grid title is the stored title, which starts with "**", with one blank put in front of
    // it.
    QCOMPARE(bench.grid.cell(0, 1), u" **城管暴力执法视频曝光"_s);
    QCOMPARE(bench.grid.cell(0, 2), u"城管,执法"_s);
    // The grid shows the hour without a leading zero, while the store keeps "09:30:05" (checked
    // below).
    QCOMPARE(bench.grid.cell(0, 3), u"9:30:05"_s);
    QCOMPARE(bench.grid.rowState(0), state);
    const std::optional<FoundPost> stored = StoredHits(bench.database).findHitByLink(u"http://bbs.tianya.cn/t/1"_s);
    QVERIFY(stored);
    QCOMPARE(stored->title, u"**城管暴力执法视频曝光"_s);
    QCOMPARE(stored->keywords, u"城管,执法"_s);
    QCOMPARE(stored->kind, u"0"_s);
    QCOMPARE(stored->readMark, u"0"_s);
    QCOMPARE(stored->foundDate, pinnedNow.date());
    QCOMPARE(stored->foundTime, u"09:30:05"_s);
}

// Both rules match the same title. The first stores the post and gives a New row and a New pop-up.
// The second then finds the row the first just stored, so it shows a History row and a
// StoredUnread pop-up marked storedBefore, and the store still holds a single row.
void TestTitleIntake::twoRulesGiveTwoHitsAndTheSecondFindsTheFirst()
{
    Bench bench({rule(u"城管&1"_s), rule(u"城管 执法&1"_s)});
    QSignalSpy alerts(bench.intake.get(), &TitleIntake::alertRequested);
    bench.add(candidate(u"城管暴力执法视频曝光"_s, u"http://bbs.tianya.cn/t/1"_s));
    bench.intake->tick();

    QCOMPARE(bench.grid.hitCount(), 2);
    QCOMPARE(bench.grid.rowState(0), RowState::New);
    QCOMPARE(bench.grid.rowState(1), RowState::History);
    QCOMPARE(alerts.size(), 2);
    QCOMPARE(alerts[0][0].value<PostAlertInput>().kind, PostPopupKind::New);
    QCOMPARE(alerts[1][0].value<PostAlertInput>().kind, PostPopupKind::StoredUnread);
    QVERIFY(alerts[1][0].value<PostAlertInput>().storedBefore);
    QCOMPARE(bench.storedRows(u"http://bbs.tianya.cn/t/1"_s), 1);
}

void TestTitleIntake::hitsAreTakenOnce()
{
    Bench bench({rule(u"拆迁&1"_s)});
    bench.add(candidate(u"拆迁补偿标准何时公布"_s, u"http://bbs.tianya.cn/t/2"_s));
    bench.intake->tick();
    // The second drain revisits the scanner but must not take the first hit again; the unrelated
    // title matches nothing.
    bench.add(candidate(u"与关键字无关的帖子标题"_s, u"http://bbs.tianya.cn/t/3"_s));
    bench.tickUntilIdle();
    QCOMPARE(bench.grid.hitCount(), 1);
    QCOMPARE(bench.storedRows(u"http://bbs.tianya.cn/t/2"_s), 1);
}

// Blanks, tabs, CR, LF and control characters around the title and site are stripped. Full-width
// ideographic spaces (U+3000) and no-break spaces (U+00A0) count as text and are kept. "kept" says
// which of the two applies.
void TestTitleIntake::titleAndSiteLoseOnlyBlanks_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("kept");
    QTest::newRow("blanks and a tab") << u" \t"_s << u" "_s << false;
    QTest::newRow("line break and control character") << u"\r\n"_s << u"\u0001"_s << false;
    QTest::newRow("full-width indent") << u"\u3000\u3000"_s << QString() << true;
    QTest::newRow("no-break spaces") << u"\u00A0"_s << u"\u00A0"_s << true;
}

void TestTitleIntake::titleAndSiteLoseOnlyBlanks()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, kept);
    Bench bench({rule(u"城管&1"_s)});
    const QString link = u"http://bbs.tianya.cn/t/8"_s;
    bench.add(candidate(before + u"城管执法引发争议"_s + after, link, before + u"天涯论坛"_s + after));
    bench.intake->tick();

    // When the padding is kept, the expected title and site are exactly what the candidate
    // carried; otherwise they are the bare text.
    const QString title = kept ? before + u"城管执法引发争议"_s + after : u"城管执法引发争议"_s;
    const QString site = kept ? before + u"天涯论坛"_s + after : u"天涯论坛"_s;
    QCOMPARE(bench.grid.cell(0, 1), u" "_s + title);
    QCOMPARE(bench.grid.cell(0, 4), site);
    // storedText reads one column of the stored row by its column name: here the title column,
    // then the site column.
    QCOMPARE(storedText(bench.database.connection(), link, u"帖子标题"_s), title);
    QCOMPARE(storedText(bench.database.connection(), link, u"所在网站"_s), site);
}

// The label depends on how many days back the stored date lies: one day and two days give day
// words, five days gives the full date, and the same day gives the pinned time of day. A read mark
// of "0" yields a History row and pop-up kind 2; "1" yields a Read row and kind 3.
void TestTitleIntake::storedBeforeShowsItsDay_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<QString>("readMark");
    QTest::addColumn<QString>("label");
    QTest::addColumn<RowState>("state");
    QTest::addColumn<int>("popupKind");
    QTest::newRow("yesterday, unread") << 1 << u"0"_s << u"昨天"_s << RowState::History << 2;
    QTest::newRow("day before, read") << 2 << u"1"_s << u"前天"_s << RowState::Read << 3;
    QTest::newRow("five days, unread") << 5 << u"0"_s << u"2024/5/5"_s << RowState::History << 2;
    QTest::newRow("today, read") << 0 << u"1"_s << u"9:30:05"_s << RowState::Read << 3;
}

void TestTitleIntake::storedBeforeShowsItsDay()
{
    QFETCH(int, daysAgo);
    QFETCH(QString, readMark);
    QFETCH(QString, label);
    QFETCH(RowState, state);
    QFETCH(int, popupKind);
    Bench bench({rule(u"公安&1"_s)});
    const QString link = u"http://bbs.tianya.cn/t/4"_s;
    // The post is stored before the tick at 08:00:00 on a date daysAgo back. For the same day the
    // label still shows the pinned time rather than 08:00:00.
    StoredHits(bench.database)
        .insertHit({u"公安局长接待日"_s, link, u"天涯论坛"_s, u"08:00:00"_s, pinnedNow.date().addDays(-daysAgo), u"0"_s,
                    u"公安"_s, readMark});
    QSignalSpy alerts(bench.intake.get(), &TitleIntake::alertRequested);
    bench.add(candidate(u"公安局长接待日"_s, link));
    bench.intake->tick();

    QCOMPARE(bench.grid.cell(0, 3), label);
    QCOMPARE(bench.grid.rowState(0), state);
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(int(alerts[0][0].value<PostAlertInput>().kind), popupKind);
    // Finding the post again inserts nothing; the earlier row stays the only one.
    QCOMPARE(bench.storedRows(link), 1);
}

// Another watcher sharing the store stores the post between this one's lookup and its insert (a trigger plays
// it): the row, the pop-up and the upload are those of a post stored before.
void TestTitleIntake::postStoredMeanwhileByAnotherWatcherCountsAsStoredBefore()
{
    Bench bench({rule(u"公安&1"_s)});
    bench.config.change([](Configuration& c) { c.settings.directSending = true; });
    // Installs a trigger on the data table that acts on an insert with the same link, writing that
    // row's fields but with found time 08:00:00 and the day before the pinned date. That is why
    // the label below reads as yesterday.
    QVERIFY(playAnotherWatcher(
        bench.database.connection(), u"data"_s, u"帖子链接=new.帖子链接"_s,
        u"帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字,读取否"_s,
        u"new.帖子标题,new.帖子链接,new.所在网站,'08:00:00','2024-05-09',new.标志,new.关键字,'0'"_s));
    QSignalSpy alerts(bench.intake.get(), &TitleIntake::alertRequested);
    const QString link = u"http://bbs.tianya.cn/t/4"_s;
    bench.add(candidate(u"公安局长接待日"_s, link));
    bench.intake->tick();

    QCOMPARE(bench.grid.cell(0, 3), u"昨天"_s);
    QCOMPARE(bench.grid.rowState(0), RowState::History);
    QCOMPARE(alerts.size(), 1);
    QVERIFY(alerts[0][0].value<PostAlertInput>().storedBefore);
    // Direct sending is on, yet nothing is uploaded, because a post stored before is not uploaded.
    QCOMPARE(bench.uploads.size(), std::size_t(0));
    QCOMPARE(bench.storedRows(link), 1);
    // The stored time is the other watcher's, so this watcher's own insert did not overwrite that
    // row.
    QCOMPARE(storedText(bench.database.connection(), link, u"发现时间"_s), u"08:00:00"_s);
}

void TestTitleIntake::siteRestrictionAndSpokesperson()
{
    // The rule's site part restricts it to one site name, so the same title under another site
    // name gives no hit.
    Bench bench({rule(u"公安&天涯论坛&"_s)});
    bench.add(candidate(u"公安局长接待日安排"_s, u"http://bbs.tianya.cn/t/5"_s));
    bench.add(candidate(u"公安局长接待日安排"_s, u"http://www.xici.net/t/5"_s, u"西祠胡同"_s));
    const QString spokesperson = u"http://"_s + bench.builtin.spokespersonHost;
    // A candidate whose prefix is the built-in spokesperson host becomes a hit although its title
    // holds no rule term. Its keyword cell and stored keywords are a fixed label instead of
    // matched terms.
    bench.add(
        candidate(u"今日政务公开答复一则"_s, spokesperson + u"/t/6"_s, u"网络发言人平台"_s, u"0"_s, spokesperson));
    bench.tickUntilIdle();

    QCOMPARE(bench.grid.hitCount(), 2);
    QCOMPARE(bench.grid.records()[0].link, u"http://bbs.tianya.cn/t/5"_s);
    QCOMPARE(bench.grid.cell(1, 2), u"网络发言人"_s);
    QCOMPARE(StoredHits(bench.database).findHitByLink(spokesperson + u"/t/6"_s)->keywords, u"网络发言人"_s);
}

// A results-page link on the search-engine host is dropped even though its title matches. An
// ordinary link that only carries the search engine's site name is kept.
void TestTitleIntake::searchEngineLinksNeverBecomeHits()
{
    Bench bench({rule(u"城管&1"_s)});
    bench.add(candidate(u"城管相关的搜索结果页"_s, u"http://www.baidu.com/s?wd=x&pn=10"_s, u"百  度"_s));
    bench.add(candidate(u"城管执法引发争议"_s, u"http://news.a.cn/1.html"_s, u"百  度"_s));
    bench.tickUntilIdle();
    QCOMPARE(bench.grid.hitCount(), 1);
    QCOMPARE(bench.grid.records()[0].link, u"http://news.a.cn/1.html"_s);
}

// With direct sending off, a hit is uploaded nowhere. With it on, only the matching candidate is
// uploaded, each field is prefixed with its name and "=", and "leibie" carries the candidate's own
// charset "1".
void TestTitleIntake::uploadsCarryTheCandidatesOwnCharset()
{
    Bench off({rule(u"城管&1"_s)});
    off.add(candidate(u"城管执法引发争议"_s, u"http://a.cn/1"_s));
    off.tickUntilIdle();
    QCOMPARE(off.uploads.size(), std::size_t(0));

    Bench on({rule(u"城管&1"_s)});
    on.config.change([&](Configuration& c) { c.settings.directSending = true; });
    on.add(candidate(u"城管执法引发争议"_s, u"http://a.cn/1"_s, u"天涯论坛"_s, u"1"_s));
    on.add(candidate(u"与关键字无关的帖子标题"_s, u"http://a.cn/2"_s, u"天涯论坛"_s, u"0"_s));
    on.tickUntilIdle();
    QCOMPARE(on.uploads.size(), std::size_t(1));
    const UploadRow row = *on.uploads.take();
    QCOMPARE(row.title, u"title=城管执法引发争议"_s);
    QCOMPARE(row.link, u"link=http://a.cn/1"_s);
    QCOMPARE(row.web, u"web=天涯论坛"_s);
    QCOMPARE(row.gjz, u"gjz=城管"_s);
    QCOMPARE(row.flag, u"flag=0"_s);
    QCOMPARE(row.leibie, u"leibie=1"_s);
}

// Two links with the same title both become rows, but only the first queues a text. The text holds
// the pinned date and time, the site, the title, the matched keyword and the first link.
void TestTitleIntake::smsIsQueuedOncePerTitle()
{
    Bench bench({rule(u"城管&1"_s)});
    bench.sms.serviceAvailable = true;
    bench.sms.titleAlerts = true;
    bench.add(candidate(u"城管执法引发争议"_s, u"http://a.cn/1"_s));
    bench.add(candidate(u"城管执法引发争议"_s, u"http://b.cn/1"_s));
    bench.tickUntilIdle();
    QCOMPARE(bench.grid.hitCount(), 2);
    QCOMPARE(
        bench.sms.texts(),
        QStringList{
            u"2024/5/10 9:30:05在《天涯论坛》发现【城管执法引发争议】帖子 标题含关键字:城管 网址:http://a.cn/1"_s});
}

// With ownHitsOnly off, both the post stored earlier and the new one are texted; with it on, only
// the new one is.
void TestTitleIntake::sharedStoreTextsOnlyHitsStoredHere_data()
{
    QTest::addColumn<bool>("ownHitsOnly");
    QTest::addColumn<QStringList>("textedLinks");
    QTest::newRow("own store: stored before and new") << false << QStringList{u"http://a.cn/1"_s, u"http://c.cn/2"_s};
    QTest::newRow("shared store: new only") << true << QStringList{u"http://c.cn/2"_s};
}

// A post another watcher stored is shown here as stored before, and texted by that watcher alone.
void TestTitleIntake::sharedStoreTextsOnlyHitsStoredHere()
{
    QFETCH(bool, ownHitsOnly);
    QFETCH(QStringList, textedLinks);
    Bench bench({rule(u"城管&1"_s)});
    bench.sms.serviceAvailable = true;
    bench.sms.titleAlerts = true;
    bench.sms.ownHitsOnly = ownHitsOnly;
    // Stores the first link earlier the same day, so when the scanner meets it again it counts as
    // stored before.
    QVERIFY(StoredHits(bench.database)
                .insertHit({.title = u"城管执法引发争议"_s,
                            .link = u"http://a.cn/1"_s,
                            .site = u"天涯论坛"_s,
                            .foundTime = u"09:00:00"_s,
                            .foundDate = QDate(2024, 5, 10),
                            .kind = u"0"_s,
                            .keywords = u"城管"_s,
                            .readMark = u"0"_s}));
    bench.add(candidate(u"城管执法引发争议"_s, u"http://a.cn/1"_s));
    bench.add(candidate(u"城管又来了"_s, u"http://c.cn/2"_s));
    bench.tickUntilIdle();
    QCOMPARE(bench.grid.hitCount(), 2);
    QStringList texted;
    // Keeps only the link after the URL marker of each text, so the comparison ignores the rest of
    // the message.
    for (const QString& text : bench.sms.texts())
        texted.append(text.section(u"网址:"_s, 1));
    QCOMPARE(texted, textedLinks);
}

// A row another watcher stored, added to the grid by the shared store's refresh, keeps this desktop's own scanner
// from showing the post a second time.
void TestTitleIntake::rowShownFromTheSharedStoreIsNotShownAgain()
{
    Bench bench({rule(u"城管&1"_s)});
    bench.add(candidate(u"城管执法引发争议"_s, u"http://a.cn/1"_s));
    bench.tickUntilIdle();
    // Adds a row for c.cn/2 straight to the grid, as the shared store's refresh would. Then both
    // c.cn/2 and the already shown a.cn/1 are dropped, and c.cn/3 becomes the third row.
    bench.grid.appendHit({}, {u"城管又来了"_s, u"http://c.cn/2"_s, u"9:29:00"_s, u"天涯论坛"_s}, RowState::New);
    bench.add(candidate(u"城管又来了"_s, u"http://c.cn/2"_s));
    bench.add(candidate(u"城管执法引发争议"_s, u"http://a.cn/1"_s));
    bench.add(candidate(u"城管第三帖"_s, u"http://c.cn/3"_s));
    bench.tickUntilIdle();
    QCOMPARE(bench.grid.hitCount(), 3);
    QCOMPARE(bench.grid.record(2)->link, u"http://c.cn/3"_s);
}

void TestTitleIntake::errorSkipsABoardAndRepeatsThePass()
{
    Bench bench({rule(u"城管&1"_s)});
    QSignalSpy status(bench.intake.get(), &TitleIntake::scanStatusChanged);
    bench.add(candidate(u"城管执法引发争议"_s, u"http://a.cn/1"_s));
    // Closing the connection makes this tick's store work fail. The status switches to the error
    // text, and the scanner moves on to site index 1, skipping the board.
    bench.database.connection().close();
    bench.intake->tick();
    QCOMPARE(status.last()[0].toString(), u"目前有错误"_s);
    QCOMPARE(bench.scanner->progress().siteIndex, 1);

    // Reopens the same database file, so the next tick repeats the pass against the rows already
    // stored.
    bench.database.openOrCreate(bench.location);
    bench.intake->tick();
    // The row was shown before the failure; the repeated pass drops it as a duplicate.
    QCOMPARE(bench.grid.hitCount(), 1);
    // The status text ends the pass with the pass count, here (0).
    QCOMPARE(status.last()[0].toString(), u"搜索帖子标题，第(0)次完毕"_s);
}

void TestTitleIntake::titleSearchOffDoesNothing()
{
    Bench bench({rule(u"城管&1"_s)});
    // With the title switch at 0 a tick does nothing, not even a status signal. The waiting
    // candidate is processed once the switch returns to 1.
    bench.switches.title = 0;
    QSignalSpy status(bench.intake.get(), &TitleIntake::scanStatusChanged);
    bench.add(candidate(u"城管执法引发争议"_s, u"http://a.cn/1"_s));
    bench.intake->tick();
    QCOMPARE(bench.grid.hitCount(), 0);
    QCOMPARE(status.size(), 0);
    bench.switches.title = 1;
    bench.intake->tick();
    QCOMPARE(bench.grid.hitCount(), 1);
}

// Random runs of candidates, rule changes and ticks give the same grid as matching everything every pass.
void TestTitleIntake::sameRowsAsTheLiteralAlgorithm()
{
    // The seed is fixed, so every run draws the same sequence. Each rule set has 1 to 6 rules;
    // about a third have two terms and about a quarter are restricted to a site.
    const QStringList words{u"城管"_s, u"执法"_s, u"拆迁"_s, u"补偿"_s, u"公安"_s, u"市长"_s, u"信箱"_s, u"物价"_s};
    const QStringList sites{u"天涯论坛"_s, u"西祠胡同"_s, u"百  度"_s};
    QRandomGenerator random(20240510);
    const auto pick = [&random](const QStringList& list) { return list[int(random.bounded(list.size()))]; };
    const auto randomRules = [&] {
        QList<KeywordRule> rules;
        for (int i = 0, n = 1 + int(random.bounded(6)); i < n; ++i) {
            QString terms = pick(words);
            if (random.bounded(3) == 0)
                terms += u" "_s + pick(words);
            rules.append({terms, random.bounded(4) == 0 ? pick(sites) + u"&"_s : u"1"_s});
        }
        return rules;
    };

    Bench bench(randomRules());
    LiteralTitleIntake literal;
    std::vector<CandidatePost> all;
    const QString spokesperson = u"http://"_s + bench.builtin.spokespersonHost;
    // Each step adds 0 to 3 candidates. About one in 20 carries the spokesperson prefix and one in
    // 10 a search-engine link, and link numbers come from only 150 values, so repeats are common.
    // About one step in 15 replaces the rules and calls rulesChanged.
    for (int step = 0; step < 400; ++step) {
        for (int i = 0, n = int(random.bounded(4)); i < n; ++i) {
            const QString title = pick(words) + pick(words) + pick(words) + u"的讨论"_s;
            const bool fromSpokesperson = random.bounded(20) == 0;
            const QString link = (random.bounded(10) == 0 ? u"http://www.baidu.com/"_s : u"http://a.cn/"_s) +
                                 QString::number(random.bounded(150));
            all.push_back(
                candidate(title, link, pick(sites), u"0"_s, fromSpokesperson ? spokesperson : u"http://a.cn"_s));
            bench.add(all.back());
        }
        if (random.bounded(15) == 0) {
            bench.config.setRules(randomRules());
            bench.intake->rulesChanged();
        }
        bench.intake->tick();
        // The literal intake is given every candidate seen so far on each step, matching
        // everything again rather than working incrementally.
        literal.tick(all, bench.config.current()->rules, bench.builtin.spokespersonHost, u"www.baidu.com"_s);
    }

    // More than 50 rows are required so that equal results cannot come from an almost empty run.
    QVERIFY(literal.rows.size() > 50);
    QCOMPARE(std::size_t(bench.grid.hitCount()), literal.rows.size());
    // Rows are compared in order by title, link and keyword cell, so both intakes must also add
    // rows in the same sequence.
    for (std::size_t i = 0; i < literal.rows.size(); ++i) {
        const TitleRow& row = bench.grid.records()[i];
        QCOMPARE(row.title, literal.rows[i].title);
        QCOMPARE(row.link, literal.rows[i].link);
        QCOMPARE(bench.grid.cell(int(i), 2), literal.rows[i].keywords);
    }
}

QTEST_GUILESS_MAIN(TestTitleIntake)
#include "TestTitleIntake.moc"
