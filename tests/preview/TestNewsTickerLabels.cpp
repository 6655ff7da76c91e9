/*
 * Checks that the news ticker's two headline labels start out waiting, follow the ticker as it
 * rotates and slides, light up under the pointer and open a link when clicked. StripRig builds a
 * ticker whose timers nothing starts for it, puts NewsTickerLabels on a bare widget and adds two
 * headlines. Each test then calls rotate and slideIn to move the ticker forward, and checks each
 * label's text, tooltip and geometry. The last test runs the whole Monitor and MainWindow against
 * a FakeWeb page instead, and speeds up the real timers.
 */
#include "app/Monitor.h"
#include "base/work/BackgroundCalls.h"
#include "config/BuiltinSettings.h"
#include "config/ConfigFiles.h"
#include "fakeweb/FakeWeb.h"
#include "preview/NewsTicker.h"
#include "support/Fixtures.h"
#include "support/RecordingLinkOpener.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"
#include "ui/NewsTickerLabels.h"

#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// navy is the resting text colour of both labels and red is the colour while the pointer is over
// one, as pointerLightsUpALabel checks.
const QColor navy(0x00, 0x00, 0x80);
const QColor red(0xFF, 0x00, 0x00);
// The two links added to the ticker; tooltips and opened links are compared against these exact
// strings.
const QString firstLink = u"http://news.a.cn/n/1.html"_s;
const QString secondLink = u"http://news.a.cn/n/2.html"_s;

// The ticker's labels on a strip of their own, with a ticker whose timers the test ticks.
struct StripRig {
    // The ticker is handed both timers, but the rig calls rotate and slide itself; slideIn only
    // reads slideTimer's active state to learn when a slide has finished.
    QTimer rotationTimer;
    QTimer slideTimer;
    BackgroundCalls calls;
    // Passed to NewsSource and never raised in these tests.
    std::atomic<bool> stop{false};
    // Declared after the timers, calls and stop it refers to, so it is built after them and
    // destroyed before them.
    NewsTicker ticker{rotationTimer, slideTimer, NewsSource{u"http://news.a.cn/"_s, FetchSettings{}, calls, stop}};
    RecordingLinkOpener links;
    // Declared last, so it is destroyed first, taking the labels widget with it before the ticker
    // that widget refers to goes away.
    QWidget strip;

    StripRig()
    {
        // Wide enough for the labels: each starts at x 488 with width 289 and ends at 777, inside
        // 785.
        strip.resize(785, 31);
        // Parented to strip, which owns and deletes it; the pointer is not kept because tests find
        // the labels by object name.
        new NewsTickerLabels(ticker, links, &strip);
        strip.show();
        ticker.add(
            {{u"全市新建改建城市道路一百二十公里"_s, firstLink}, {u"城区老旧小区改造工程全面启动"_s, secondLink}});
    }
    // Returns null when no child has that name, which is why the tests QVERIFY the result before
    // using it.
    QLabel* label(const QString& name) const { return strip.findChild<QLabel*>(name); }
    void rotate()
    {
        // One rotation is rotationTicks calls to rotate; after the first full count, DxLabel2
        // holds the first headline.
        for (int tick = 0; tick < NewsTicker::rotationTicks; ++tick)
            ticker.rotate();
    }
    void slideIn()
    {
        // Steps the slide until the ticker stops slideTimer; a slide that never stopped the timer
        // would keep this loop running.
        while (slideTimer.isActive())
            ticker.slide();
    }
};
} // namespace

class TestNewsTickerLabels final : public QObject {
    Q_OBJECT

private slots:
    void labelsStartWaiting_data();
    void labelsStartWaiting();
    void labelsFollowTheTicker();
    void pointerLightsUpALabel_data();
    void pointerLightsUpALabel();
    void clickOpensTheHeadlineShownLast();
    void mainWindowShowsTheNewsHomeHeadlines();
};

void TestNewsTickerLabels::labelsStartWaiting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // DxLabel2 starts at y 30, and with height 17 it reaches y 47, past the bottom of the 31-pixel
    // strip.
    QTest::newRow("DxLabel1") << u"DxLabel1"_s << QRect(488, 6, 289, 17);
    QTest::newRow("DxLabel2") << u"DxLabel2"_s << QRect(488, 30, 289, 17);
}

void TestNewsTickerLabels::labelsStartWaiting()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    StripRig rig;
    QLabel* label = rig.label(name);
    QVERIFY(label);
    // Before any rotation both labels show the same waiting text with no tooltip.
    QCOMPARE(label->text(), u"最新快讯......"_s);
    QCOMPARE(label->geometry(), geometry);
    QCOMPARE(label->toolTip(), QString());
    QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(label->font().family(), u"宋体"_s);
    QCOMPARE(label->font().pixelSize(), 12);
    QVERIFY(!label->font().underline());
    QCOMPARE(label->palette().color(QPalette::WindowText), navy);
}

void TestNewsTickerLabels::labelsFollowTheTicker()
{
    StripRig rig;
    QLabel* first = rig.label(u"DxLabel1"_s);
    QLabel* second = rig.label(u"DxLabel2"_s);
    // The first rotation fills the lower label, DxLabel2, with the prefixed first headline and
    // sets its tooltip to that link, while DxLabel1 keeps waiting.
    rig.rotate();
    QCOMPARE(second->text(), u"快讯:全市新建改建城市道路一百二十公里"_s);
    QCOMPARE(second->toolTip(), firstLink);
    QCOMPARE(first->text(), u"最新快讯......"_s);
    // Five slide steps move DxLabel2 from 30 to 25, one pixel a step, while DxLabel1 stays at 6.
    for (int step = 0; step < 5; ++step)
        rig.ticker.slide();
    QCOMPARE(second->y(), 25);
    QCOMPARE(first->y(), 6);
    // Once the slide ends the labels have swapped places: DxLabel2 rests at 6 and DxLabel1 at 28,
    // not at its starting y of 30.
    rig.slideIn();
    QCOMPARE(second->geometry(), QRect(488, 6, 289, 17));
    QCOMPARE(first->geometry(), QRect(488, 28, 289, 17));

    // The second rotation writes the next headline into DxLabel1, now the lower label, and the
    // slide brings it back up to 6.
    rig.rotate();
    QCOMPARE(first->text(), u"快讯:城区老旧小区改造工程全面启动"_s);
    QCOMPARE(first->toolTip(), secondLink);
    rig.slideIn();
    QCOMPARE(first->y(), 6);
    QCOMPARE(second->y(), 28);
}

void TestNewsTickerLabels::pointerLightsUpALabel_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("DxLabel1") << u"DxLabel1"_s;
    QTest::newRow("DxLabel2") << u"DxLabel2"_s;
}

void TestNewsTickerLabels::pointerLightsUpALabel()
{
    QFETCH(QString, name);
    StripRig rig;
    QLabel* label = rig.label(name);
    QLabel* other = rig.label(name == u"DxLabel1" ? u"DxLabel2"_s : u"DxLabel1"_s);
    const QPointF inside(5, 5);
    // The enter event is sent straight to the label, so no real pointer move is needed; its global
    // position comes from mapToGlobal.
    QEnterEvent enter(inside, inside, label->mapToGlobal(inside));
    QCoreApplication::sendEvent(label, &enter);
    QCOMPARE(label->palette().color(QPalette::WindowText), red);
    QVERIFY(label->font().underline());
    QCOMPARE(other->palette().color(QPalette::WindowText), navy);
    QVERIFY(!other->font().underline());

    // Leaving restores the navy colour and removes the underline without changing the 12-pixel
    // size.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    QCOMPARE(label->palette().color(QPalette::WindowText), navy);
    QVERIFY(!label->font().underline());
    QCOMPARE(label->font().pixelSize(), 12);
}

void TestNewsTickerLabels::clickOpensTheHeadlineShownLast()
{
    StripRig rig;
    QLabel* first = rig.label(u"DxLabel1"_s);
    QLabel* second = rig.label(u"DxLabel2"_s);
    // A click on a label that is still waiting must open nothing; this is checked at the end,
    // together with the next click.
    QTest::mouseClick(first, Qt::LeftButton);
    rig.rotate();
    rig.slideIn();
    // DxLabel2 shows a headline, but DxLabel1 still waits.
    QTest::mouseClick(second, Qt::LeftButton);
    QCOMPARE(rig.links.opened, QStringList());

    // After the second rotation DxLabel1 shows the second headline, and clicking either label
    // opens secondLink, even DxLabel2 whose tooltip still shows firstLink.
    rig.rotate();
    QTest::mouseClick(second, Qt::LeftButton);
    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(rig.links.opened, (QStringList{secondLink, secondLink}));
}

// The run fetches the headlines when it starts its workers, and Timer8 and Timer11 bring them into the strip.
void TestNewsTickerLabels::mainWindowShowsTheNewsHomeHeadlines()
{
    FakeWeb web;
    // serviceBase points at /yq, which is never served; only /news/ answers, with the fixture
    // page.
    web.serve("/news/", FakeReply::page(fixture("news_gbk.html")));
    QTemporaryDir dir;
    // No board and no microblog page: the workers this run starts stay on this machine.
    QVERIFY(ConfigFiles(dir.path()).writeSites({}));
    QVERIFY(ConfigFiles(dir.path()).writeMicroblogPages({}));
    ScriptedDialogs dialogs;
    BuiltinSettings builtin = BuiltinSettings::defaults(dir.path());
    builtin.serviceBase = web.url(u"/yq");
    builtin.newsHome = web.url(u"/news/");
    Monitor monitor(dir.path(), builtin, dialogs);
    monitor.start();
    MainWindow window(monitor, dialogs);
    window.show();
    auto* strip = window.findChild<QFrame*>(u"Panel15"_s);
    QVERIFY(strip);
    QLabel* first = strip->findChild<QLabel*>(u"DxLabel1"_s);
    QLabel* second = strip->findChild<QLabel*>(u"DxLabel2"_s);
    QVERIFY(first && second);
    QCOMPARE(first->text(), u"最新快讯......"_s);

    // The spy is attached before startWorkers, so a fetchEnded emitted early is not missed.
    QSignalSpy ended(&monitor.newsTicker(), &NewsTicker::fetchEnded);
    monitor.startWorkers();
    QVERIFY(ended.wait(30000));
    // One fetch of the news page yields the two headlines that the fixture page holds.
    QCOMPARE(web.requestsTo("/news/").size(), qsizetype(1));
    QCOMPARE(monitor.newsTicker().headlines().size(), qsizetype(2));

    // Both timers at full speed until DxLabel1 has shown a headline; then the slide under way ends where the
    // ticker says.
    auto* rotation = monitor.findChild<QTimer*>(u"Timer8"_s);
    auto* slide = monitor.findChild<QTimer*>(u"Timer11"_s);
    // Both timers are found by object name on the monitor and set to 1 ms so the wait below does
    // not take real rotation time.
    rotation->setInterval(1);
    slide->setInterval(1);
    QTRY_COMPARE_WITH_TIMEOUT(first->text(), u"快讯:城区老旧小区改造工程全面启动"_s, 30000);
    QCOMPARE(first->toolTip(), u"http://city.example/2.html"_s);
    // Stopping the rotation keeps another headline from replacing the checked one while the slide
    // in progress runs out.
    rotation->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!slide->isActive(), 30000);
    // The widgets' final y values must match the ticker's own label tops; which label ends on top
    // is not fixed, only that one rests at 6 and the other at 28.
    QCOMPARE(first->y(), monitor.newsTicker().label(NewsTicker::Label::DxLabel1).top);
    QCOMPARE(second->y(), monitor.newsTicker().label(NewsTicker::Label::DxLabel2).top);
    QCOMPARE(std::min(first->y(), second->y()), 6);
    QCOMPARE(std::max(first->y(), second->y()), 28);
}

// Runs each private slot in order, feeding each slot that has a _data function once per row.
QTEST_MAIN(TestNewsTickerLabels)
#include "TestNewsTickerLabels.moc"
