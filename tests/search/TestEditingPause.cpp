/*
 * Tests the editing pauses, which switch searches off while an editor is open and put them back
 * afterwards. begin saves the four search switches and changes them, holds named intake timers,
 * then blocks until each listed worker's busy flag drops. While it blocks it keeps the event loop
 * running, so zero-interval timers in these tests can stand in for the workers' cycles. end
 * restores the switches and timers. Two tests take the real pause scopes from a started Monitor
 * and compare them with its workers and intake timers.
 */
#include "app/Monitor.h"
#include "base/work/Worker.h"
#include "model/SearchSwitches.h"
#include "search/EditingPause.h"
#include "search/IntakeTimer.h"
#include "search/content/ContentMatcher.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/BoardScanner.h"
#include "search/title/TitleSearch.h"
#include "search/watchedusers/WatchedUserFinder.h"
#include "search/watchedusers/WatchedUserSearch.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// A worker whose passes are driven by the test; its switch is read through claimPass.
class FakeWorker final : public Worker {
public:
    explicit FakeWorker(const char* name)
        : m_name(name)
    {}

    // The switch that runPass reads; 1 means on.
    std::atomic<int> switchedOn{1};
    // busy() as it stood at the moment the switch was read; -1 until a pass runs.
    int flagSeenBySwitchRead = -1;

    // Hands claimPass the switch read; the lambda records the busy flag first, so the test sees
    // whether claimPass raised it before reading. What claimPass does with the result shows in
    // busy() afterwards.
    void runPass() override
    {
        claimPass([this] {
            flagSeenBySwitchRead = busy();
            return switchedOn != 0;
        });
    }
    std::chrono::milliseconds pause() const override { return std::chrono::milliseconds(0); }
    const char* threadName() const override { return m_name; }

private:
    const char* m_name;
};

using Switches = std::array<int, 4>; // title, content, microblog, forum user

// Writes an array into the four atomic switches, in the order of the Switches alias.
void setSwitches(SearchSwitches& switches, const Switches& values)
{
    switches.title = values[0];
    switches.content = values[1];
    switches.microblog = values[2];
    switches.forumUser = values[3];
}

// Reads the four switches back into an array, so a whole set compares in one QCOMPARE.
Switches valuesOf(const SearchSwitches& switches)
{
    return {switches.title, switches.content, switches.microblog, switches.forumUser};
}
} // namespace

// Registers the array type so it can be a test data column.
Q_DECLARE_METATYPE(Switches)

class TestEditingPause final : public QObject {
    Q_OBJECT

private slots:
    void switchesComeBackAsTheyWere_data();
    void switchesComeBackAsTheyWere();
    void secondBeginKeepsTheSavedSwitches();
    void timersStopWhilePausedAndRunAfter();
    void waitsForEachBusyWorkerWhileEventsGoOn();
    void passRaisesItsFlagBeforeReadingTheSwitch_data();
    void passRaisesItsFlagBeforeReadingTheSwitch();
    void runPausesTheReadersOfTheForumLists();
    void watchedUsersPauseSwitchesTwoSearchesOnAtTheEnd_data();
    void watchedUsersPauseSwitchesTwoSearchesOnAtTheEnd();
    void watchedUsersPauseWaitsForTheFinder();
};

void TestEditingPause::switchesComeBackAsTheyWere_data()
{
    QTest::addColumn<Switches>("before");
    QTest::newRow("all on") << Switches{1, 1, 1, 1};
    QTest::newRow("all off") << Switches{0, 0, 0, 0};
    QTest::newRow("titles and microblogs") << Switches{1, 0, 1, 0};
    QTest::newRow("contents and forum users") << Switches{0, 1, 0, 1};
}

// begin sets every switch to 0 whatever it was, and end gives back exactly the saved set,
// including the mixed rows.
void TestEditingPause::switchesComeBackAsTheyWere()
{
    QFETCH(Switches, before);
    SearchSwitches switches;
    setSwitches(switches, before);
    // An empty scope names no readers and no timers, so begin has nothing to wait for.
    EditingPause pause(switches, {});
    pause.begin();
    QVERIFY(pause.isActive());
    QCOMPARE(valuesOf(switches), (Switches{0, 0, 0, 0}));
    pause.end();
    QVERIFY(!pause.isActive());
    QCOMPARE(valuesOf(switches), before);
}

void TestEditingPause::secondBeginKeepsTheSavedSwitches()
{
    SearchSwitches switches;
    setSwitches(switches, {1, 0, 1, 1});
    EditingPause pause(switches, {});
    // The second begin finds all switches at 0 and must not overwrite the saved {1,0,1,1}, or end
    // would restore zeros. One end closes the pause however many begins came before it.
    pause.begin();
    pause.begin();
    pause.end();
    QCOMPARE(valuesOf(switches), (Switches{1, 0, 1, 1}));
    // Values set after the pause ended stay put, because an end with no open pause changes
    // nothing.
    setSwitches(switches, {0, 1, 0, 0});
    pause.end(); // no pause on: nothing to give back
    QCOMPARE(valuesOf(switches), (Switches{0, 1, 0, 0}));
}

void TestEditingPause::timersStopWhilePausedAndRunAfter()
{
    SearchSwitches switches;
    const auto noTick = [] {};
    // The tick does nothing; only whether each timer is active is checked.
    IntakeTimer titleIntake("Timer1", 1000, noTick);
    IntakeTimer contentIntake("Timer3", 1000, noTick);
    IntakeTimer other("Timer10", 1000, noTick);
    for (IntakeTimer* timer : {&titleIntake, &contentIntake, &other})
        timer->start();
    titleIntake.stop(); // off when the editor opens: it comes on all the same when the editor closes
    // The scope fields are readers, held intakes, and intakes switched on at the end. The content
    // intake is held; the title intake is only switched on at the end; Timer10 is named nowhere,
    // so it keeps running.
    EditingPause pause(switches, {{}, {&contentIntake}, {&titleIntake}});
    pause.begin();
    QVERIFY(!titleIntake.isActive());
    QVERIFY(!contentIntake.isActive());
    QVERIFY(other.isActive());
    pause.end();
    QVERIFY(titleIntake.isActive());
    QVERIFY(contentIntake.isActive());

    // A halted timer (the program is quitting) stays off.
    pause.begin();
    // A halt during the pause wins over end's restart, although the timer was running when the
    // pause began.
    contentIntake.halt();
    pause.end();
    QVERIFY(!contentIntake.isActive());
}

void TestEditingPause::waitsForEachBusyWorkerWhileEventsGoOn()
{
    SearchSwitches switches;
    switches.title = 1;
    FakeWorker scanner("findbt");
    FakeWorker reader("findnr");
    // Both flags start raised, as if each worker were mid-pass, so begin has to wait.
    scanner.busy() = 1;
    reader.busy() = 1;
    bool returned = false;
    QList<std::pair<int, int>> flagsSeen; // (scanner, reader) each time the test's timer ran during the wait
    QTimer finisher;
    // The test runs on one thread, so this zero-interval timer can fire only while begin spins the
    // event loop. The first tick sees (1,1) and the title switch already at 0, then lowers the
    // scanner's flag. The second tick sees (0,1) and lowers the reader's flag, letting begin
    // return.
    connect(&finisher, &QTimer::timeout, this, [&] {
        // Every counted tick must come before begin returns.
        QVERIFY(!returned);
        flagsSeen.append({scanner.busy(), reader.busy()});
        // The workers' cycles, one at a time: each lowers its flag when it finds its switch off.
        if (scanner.busy() != 0) {
            QCOMPARE(switches.title.load(), 0);
            scanner.busy() = 0;
        } else {
            reader.busy() = 0;
        }
    });
    finisher.start(0);
    // Only the readers list is filled; the pause waits on each busy flag in turn.
    EditingPause pause(switches, {{&scanner, &reader}, {}, {}});
    pause.begin();
    returned = true;
    QCOMPARE(scanner.busy().load(), 0);
    QCOMPARE(reader.busy().load(), 0);
    // value() gives a default pair when fewer ticks ran, so a missing tick fails the compare
    // instead of reading out of range.
    QCOMPARE(flagsSeen.value(0), std::make_pair(1, 1));
    QCOMPARE(flagsSeen.value(1), std::make_pair(0, 1));
}

void TestEditingPause::passRaisesItsFlagBeforeReadingTheSwitch_data()
{
    QTest::addColumn<int>("switchedOn");
    QTest::addColumn<int>("flagAfterPass");
    QTest::newRow("switched on: busy") << 1 << 1;
    QTest::newRow("switched off: idle") << 0 << 0;
}

// In both rows the flag is already 1 when the switch is read. Afterwards it stays 1 if the switch
// was on and drops to 0 if it was off. So a pause that sets a switch to 0 and then sees the flag
// down knows no pass sits between reading on and raising its flag.
void TestEditingPause::passRaisesItsFlagBeforeReadingTheSwitch()
{
    QFETCH(int, switchedOn);
    QFETCH(int, flagAfterPass);
    FakeWorker worker("findbt");
    worker.switchedOn = switchedOn;
    worker.runPass();
    QCOMPARE(worker.flagSeenBySwitchRead, 1);
    QCOMPARE(worker.busy().load(), flagAfterPass);
}

// The editors' pauses hold the workers that read the forum lists and the intakes they name.
void TestEditingPause::runPausesTheReadersOfTheForumLists()
{
    // The Monitor runs on a fresh temporary directory with built-in defaults and is started so its
    // searches and timers exist.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Monitor monitor(dir.path(), BuiltinSettings::defaults(dir.path()), dialogs);
    monitor.start();
    // The vector compare is order-sensitive: title scanner, content matcher, then the watched-user
    // finder.
    const std::vector<Worker*> forumReaders{&monitor.titles().scanner(), &monitor.contents().matcher(),
                                            &monitor.watchedUsers().finder()};
    IntakeTimer* titleIntake = &monitor.titles().intakeTimer();
    IntakeTimer* contentIntake = &monitor.contents().intakeTimer();

    // The keyword pause holds both intakes and switches none on at the end; the site pause holds
    // none and switches the title intake on at the end.
    const EditingPause keywords = monitor.keywordEditingPause();
    QVERIFY(keywords.scope().readers == forumReaders);
    QCOMPARE(keywords.scope().heldIntakes, (QList<IntakeTimer*>{titleIntake, contentIntake}));
    QVERIFY(keywords.scope().intakesOnAtEnd.isEmpty());

    const EditingPause sites = monitor.siteEditingPause();
    QVERIFY(sites.scope().readers == forumReaders);
    QVERIFY(sites.scope().heldIntakes.isEmpty());
    QCOMPARE(sites.scope().intakesOnAtEnd, QList<IntakeTimer*>{titleIntake});
    // These object names match the intake timers built by hand in the timer test above.
    QCOMPARE(titleIntake->objectName(), u"Timer1"_s);
    QCOMPARE(contentIntake->objectName(), u"Timer3"_s);
}

void TestEditingPause::watchedUsersPauseSwitchesTwoSearchesOnAtTheEnd_data()
{
    QTest::addColumn<Switches>("before");
    QTest::addColumn<Switches>("during");
    QTest::addColumn<Switches>("after");
    // In the last row, {0,1,0,1} becomes {0,1,0,0} while paused, since only the forum user switch
    // was on among the two it turns off. Afterwards it is {1,1,0,1}, with title search on though
    // it started off.
    QTest::newRow("all on") << Switches{1, 1, 1, 1} << Switches{0, 1, 1, 0} << Switches{1, 1, 1, 1};
    QTest::newRow("all off") << Switches{0, 0, 0, 0} << Switches{0, 0, 0, 0} << Switches{1, 0, 0, 1};
    QTest::newRow("title search off in the parameters")
        << Switches{0, 1, 0, 1} << Switches{0, 1, 0, 0} << Switches{1, 1, 0, 1};
}

// Content and microblog search run on; title search and the user finder come back on, whatever they were.
void TestEditingPause::watchedUsersPauseSwitchesTwoSearchesOnAtTheEnd()
{
    QFETCH(Switches, before);
    QFETCH(Switches, during);
    QFETCH(Switches, after);
    SearchSwitches switches;
    setSwitches(switches, before);
    // With an empty readers list, begin has no worker to wait for.
    WatchedUserEditingPause pause(switches, {});
    pause.begin();
    QVERIFY(pause.isActive());
    QCOMPARE(valuesOf(switches), during);
    pause.end();
    QVERIFY(!pause.isActive());
    QCOMPARE(valuesOf(switches), after);
    // Restores the starting set to show that a second end, with no open pause, switches nothing
    // on.
    setSwitches(switches, before);
    pause.end(); // no pause on: nothing switched
    QCOMPARE(valuesOf(switches), before);
}

void TestEditingPause::watchedUsersPauseWaitsForTheFinder()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Monitor monitor(dir.path(), BuiltinSettings::defaults(dir.path()), dialogs);
    monitor.start();
    const WatchedUserEditingPause pause = monitor.watchedUsersEditingPause();
    // The monitor's watched-user pause waits on the finder alone.
    QVERIFY(pause.readers() == std::vector<Worker*>{&monitor.watchedUsers().finder()});

    SearchSwitches switches;
    FakeWorker finder("findperson");
    finder.busy() = 1;
    QList<int> flagsSeen; // each time the finder's cycle ran during the wait
    QTimer cycle;
    // Stands in for the finder's cycle: it fires during begin, finds the forum user switch already
    // off, and lowers the flag so begin can return.
    connect(&cycle, &QTimer::timeout, this, [&] {
        flagsSeen.append(finder.busy());
        QCOMPARE(switches.forumUser.load(), false);
        finder.busy() = 0;
    });
    cycle.start(0);
    WatchedUserEditingPause waiting(switches, {&finder});
    waiting.begin();
    // At least one tick ran and saw the flag raised, and begin returned only after the flag
    // reached 0.
    QCOMPARE(flagsSeen.value(0), 1);
    QCOMPARE(finder.busy().load(), 0);
}

QTEST_GUILESS_MAIN(TestEditingPause)
#include "TestEditingPause.moc"
