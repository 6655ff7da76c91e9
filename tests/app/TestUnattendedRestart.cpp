/*
 * Tests UnattendedRestart. Switched on with an interval, it writes an autostart entry, stores the
 * setting and counts down on a timer that rig.tick drives. It shows a countdown window before
 * asking the application to end, and the restart command starts only on a later call. The rig
 * supplies scripted dialogs, the timer, the stored setting, and the autostart and marker paths.
 */
#include "support/UnattendedRestartRig.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The tests expect this warning both when the mode is switched on and when it is switched off.
const QString autostartWarning = u"注意：这个操作将对您电脑的注册表项进行修改，这将触发360等杀毒软件报警。"
                                 u"本操作对您的电脑无害，请在360等提示中作同意选择。"_s;
} // namespace

class TestUnattendedRestart final : public QObject {
    Q_OBJECT

private slots:
    void oneHourScheduleShowsTheWindowThenRestarts();
    void cancelStopsTheCountdownUntilANewSchedule();
    void switchingOffRemovesTheAutostartEntry();
    void noIntervalIsRefused();
    void autostartArgumentsAreQuoted_data();
    void autostartArgumentsAreQuoted();
};

void TestUnattendedRestart::oneHourScheduleShowsTheWindowThenRestarts()
{
    UnattendedRestartRig rig;
    QSignalSpy shown(rig.restart.get(), &UnattendedRestart::countdownWindowShown);
    QSignalSpy countdown(rig.restart.get(), &UnattendedRestart::countdownTextChanged);
    QSignalSpy status(rig.restart.get(), &UnattendedRestart::statusTextChanged);
    QSignalSpy ending(rig.restart.get(), &UnattendedRestart::applicationEndRequested);

    // Interval "1" gives an hour: after one tick the status reads 00:59:59.
    QVERIFY(rig.restart->switchOn(u"1"_s));
    QCOMPARE(rig.dialogs.texts(), (QStringList{autostartWarning, u"无人值守模式被启用"_s}));
    QVERIFY(rig.timer.isActive());
    // Switching on with "1" stores "11", and switchOff stores "00".
    QCOMPARE(rig.storedSetting(), std::optional<QString>(u"11"_s));
    QVERIFY(QFile::exists(rig.autostartPath()));

    rig.tick(1);
    QCOMPARE(status.last().first().toString(), u"离重启还有 00:59:59"_s);
    // Counting ticks: 1 + 3420 leaves the window hidden, and it appears at tick 3422 announcing
    // 180 seconds. Then 3422 + 179 + 1 = 3602, the 180th tick after it, ends the application.
    rig.tick(3420);
    QVERIFY(shown.isEmpty());
    rig.tick(1); // the 3422nd
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toString(), u"离电脑自动重启还有180秒，按“取消”按钮取消重启"_s);
    QCOMPARE(countdown.last().first().toString(), u"离电脑重启还有179秒，按“取消”按钮取消重启"_s);

    rig.tick(179);
    QVERIFY(ending.isEmpty());
    QVERIFY(!rig.restart->restartDue());
    rig.tick(1); // the 3602nd
    QCOMPARE(ending.size(), 1);
    QCOMPARE(shown.size(), 1);
    // The timer stops at the end request, so the five extra ticks emit nothing more.
    QVERIFY(!rig.timer.isActive());
    rig.tick(5);
    QCOMPARE(ending.size(), 1);
    // Ending the application does not restart anything; the marker appears only after
    // startRestartCommandIfDue, and not at once, hence QTRY_VERIFY.
    QVERIFY(!QFile::exists(rig.markerPath()));

    QVERIFY(rig.restart->startRestartCommandIfDue());
    QTRY_VERIFY(QFile::exists(rig.markerPath()));
}

void TestUnattendedRestart::cancelStopsTheCountdownUntilANewSchedule()
{
    UnattendedRestartRig rig;
    QSignalSpy shown(rig.restart.get(), &UnattendedRestart::countdownWindowShown);
    QSignalSpy hidden(rig.restart.get(), &UnattendedRestart::countdownWindowHidden);
    QSignalSpy status(rig.restart.get(), &UnattendedRestart::statusTextChanged);
    QSignalSpy ending(rig.restart.get(), &UnattendedRestart::applicationEndRequested);
    rig.restart->switchOn(u"1"_s);
    rig.tick(3422);
    QCOMPARE(shown.size(), 1);

    // cancel hides the window and stops the timer, so later ticks neither end the application nor
    // change the status.
    rig.restart->cancel();
    QCOMPARE(hidden.size(), 1);
    QCOMPARE(status.last().first().toString(), u"自动重启被您取消"_s);
    QVERIFY(!rig.timer.isActive());
    rig.tick(400);
    QVERIFY(ending.isEmpty());
    QCOMPARE(status.last().first().toString(), u"自动重启被您取消"_s);

    // Only switching off and on again restarts the schedule, and the second window again appears
    // at tick 3422.
    rig.restart->switchOff();
    rig.restart->switchOn(u"1"_s);
    rig.tick(3421);
    QCOMPARE(shown.size(), 1);
    rig.tick(1);
    QCOMPARE(shown.size(), 2);
    // At tick 3422 of the new schedule the restart is not yet due.
    QVERIFY(!rig.restart->startRestartCommandIfDue());
}

void TestUnattendedRestart::switchingOffRemovesTheAutostartEntry()
{
    UnattendedRestartRig rig;
    QSignalSpy status(rig.restart.get(), &UnattendedRestart::statusTextChanged);
    rig.restart->switchOn(u"12"_s);
    QFile entry(rig.autostartPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    // The Exec line quotes the program path, "--data-dir" and the data directory each on their
    // own.
    const QByteArray exec = "\nExec=\"/opt/vestrel/vestrel\" \"--data-dir\" \"" + rig.dir.path().toUtf8() + "\"\n";
    QVERIFY(entry.readAll().contains(exec));
    // Cleared here so the later compare sees only what switchOff shows, which repeats the warning.
    rig.dialogs.shown.clear();

    rig.restart->switchOff();

    QVERIFY(!QFile::exists(rig.autostartPath()));
    QCOMPARE(rig.storedSetting(), std::optional<QString>(u"00"_s));
    QVERIFY(!rig.timer.isActive());
    QCOMPARE(rig.dialogs.texts(), (QStringList{autostartWarning, u"无人值守状态被关闭"_s}));
    QCOMPARE(status.last().first().toString(), u"无人值守状态关闭"_s);
    QCOMPARE(rig.restart->statusText(), u"无人值守状态关闭"_s);
}

void TestUnattendedRestart::noIntervalIsRefused()
{
    UnattendedRestartRig rig;
    // An empty interval is refused before anything is written or started.
    QVERIFY(!rig.restart->switchOn(QString()));
    QCOMPARE(rig.dialogs.texts(), QStringList{u"请先选择时间间隔"_s});
    QVERIFY(!QFile::exists(rig.autostartPath()));
    QVERIFY(!rig.storedSetting());
    QVERIFY(!rig.timer.isActive());
}

void TestUnattendedRestart::autostartArgumentsAreQuoted_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("quoted");

    QTest::newRow("plain") << u"/usr/bin/vestrel"_s << u"\"/usr/bin/vestrel\""_s;
    QTest::newRow("blank") << u"/home/a b/data"_s << u"\"/home/a b/data\""_s;
    // Read as C++ literals, each ", $ and ` gains two backslashes in front, a backslash becomes
    // four, and % is doubled, all inside double quotes.
    QTest::newRow("quote, dollar, back quote") << u"a\"$`b"_s << u"\"a\\\\\"\\\\$\\\\`b\""_s;
    QTest::newRow("backslash takes four") << u"a\\b"_s << u"\"a\\\\\\\\b\""_s;
    QTest::newRow("percent is doubled") << u"100%"_s << u"\"100%%\""_s;
}

void TestUnattendedRestart::autostartArgumentsAreQuoted()
{
    QFETCH(QString, argument);
    QFETCH(QString, quoted);
    QCOMPARE(AutostartEntry::execLine({argument}), quoted);
}

QTEST_GUILESS_MAIN(TestUnattendedRestart)
#include "TestUnattendedRestart.moc"
