/*
 * Tests the restart countdown window against a restart rig that drives a timer tick by tick. After
 * switching on, 3421 ticks leave the window hidden. The next tick shows it with 179 seconds left,
 * and each later tick takes one second off. Cancel hides the window, stops the timer and reports
 * the cancel. Further ticks then never request the program end and never make a restart due.
 */
#include "support/UnattendedRestartRig.h"
#include "windows/RestartCountdownWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRestartCountdownWindow final : public QObject {
    Q_OBJECT

private slots:
    void shownForTheLastMinutesAndCancelled();
};

void TestRestartCountdownWindow::shownForTheLastMinutesAndCancelled()
{
    UnattendedRestartRig rig;
    RestartCountdownWindow window(*rig.restart);
    QSignalSpy status(rig.restart.get(), &UnattendedRestart::statusTextChanged);
    QSignalSpy ending(rig.restart.get(), &UnattendedRestart::applicationEndRequested);
    auto* text = window.findChild<QLabel*>(u"Label1"_s);
    auto* cancel = window.findChild<QPushButton*>(u"DxSpeedButton1"_s);
    QVERIFY(text && cancel);
    QCOMPARE(cancel->text(), u"取消"_s);
    rig.restart->switchOn(u"1"_s);

    rig.tick(3421);
    QVERIFY(!window.isVisible());
    rig.tick(1);
    QVERIFY(window.isVisible());
    QCOMPARE(text->text(), u"离电脑重启还有179秒，按“取消”按钮取消重启"_s);
    rig.tick(100);
    QCOMPARE(text->text(), u"离电脑重启还有79秒，按“取消”按钮取消重启"_s);

    // Clicking cancel must stop everything, so the checks below run after 200 more ticks as well.
    cancel->click();

    QVERIFY(!window.isVisible());
    QVERIFY(!rig.timer.isActive());
    QCOMPARE(status.last().first().toString(), u"自动重启被您取消"_s);
    rig.tick(200);
    QVERIFY(ending.isEmpty());
    QVERIFY(!rig.restart->restartDue());
}

QTEST_MAIN(TestRestartCountdownWindow)
#include "TestRestartCountdownWindow.moc"
