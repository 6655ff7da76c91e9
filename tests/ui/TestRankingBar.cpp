/*
 * Tests RankingBar, which shows a total label, six ranked keyword labels, a "more" label and an
 * overflow menu, all filled from a TodayRanking. Standalone bars receive rankings through
 * showRanking and report clicks through categoryViewRequested. The Run fixture instead starts the
 * whole program on a scratch directory, stores hits with StoredHits and fires the Monitor's
 * ranking timer by name, so the ranking reaches the main window's bar. Only the last test pins the
 * Clock, and cleanup unpins it.
 */
#include "analysis/TodayRanking.h"
#include "app/Monitor.h"
#include "base/platform/Clock.h"
#include "store/ResultsDatabase.h"
#include "store/StoredHits.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"
#include "ui/RankingBar.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The six rank labels in left-to-right order, matching the x positions 150 to 555 in
// controlsHaveTheirPlaces_data.
const char* const rankNames[] = {"Label25", "Label27", "Label28", "Label29", "Label3", "Label4"};

// Eight keyword texts: six on labels, two in the menu.
const QList<KeywordCount> eightKeywords{
    {u"拆迁补偿款"_s, 9}, {u"强拆"_s, 8}, {u"征地"_s, 7},     {u"补偿"_s, 6},
    {u"上访"_s, 5},       {u"维权"_s, 4}, {u"补偿(款)"_s, 3}, {u"R&D"_s, 2},
};

QLabel* label(const QWidget& parent, const char* name)
{
    return parent.findChild<QLabel*>(QLatin1String(name));
}

QStringList rankTexts(const QWidget& parent)
{
    QStringList texts;
    for (const char* name : rankNames)
        texts << label(parent, name)->text();
    return texts;
}

// Reads the captions as Qt holds them, so "&" shows up doubled.
QStringList itemTexts(const QWidget& parent)
{
    QStringList texts;
    for (const QAction* item : parent.findChild<QMenu*>(u"PopupMenu2"_s)->actions())
        texts << item->text();
    return texts;
}

// One run of the program on a scratch data directory, with its main window.
struct Run {
    // Declared first, so its path exists before monitor is built; members are destroyed in
    // reverse, so window goes before monitor and both before the directory.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<MainWindow> window;
    // Counts every hit stored, giving each one a distinct link.
    int stored = 0;

    Run()
    {
        // The start-up service calls go to a closed local port.
        BuiltinSettings builtin = BuiltinSettings::defaults(dir.path());
        builtin.serviceBase = u"http://127.0.0.1:9/yq"_s;
        monitor = std::make_unique<Monitor>(dir.path(), builtin, dialogs);
        monitor->start();
        window = std::make_unique<MainWindow>(*monitor, dialogs);
    }
    void storeHits(const QString& keywords, QDate day, int count)
    {
        // Only the day and keywords vary; each hit gets the next link number.
        for (int i = 0; i < count; ++i) {
            const QString link = u"http://bbs.a.cn/t/"_s + QString::number(++stored);
            StoredHits(monitor->database())
                .insertHit({u"帖子"_s, link, u"天涯论坛"_s, u"08:00:00"_s, day, u"0"_s, keywords, u"0"_s});
        }
    }
    // Emits the timer's timeout signal directly, so the test does not wait for the interval.
    void rankingTimerFires() const { QMetaObject::invokeMethod(&monitor->rankingTimer(), "timeout"); }
};
} // namespace

class TestRankingBar final : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void controlsHaveTheirPlaces_data();
    void controlsHaveTheirPlaces();
    void withoutHitsNothingOpens();
    void refreshFillsLabelsAndMenu();
    void labelsAndItemsAskForTheCategoryView();
    void refreshRemovesWhatTheDayNoLongerFills();
    void moreOpensTheMenu();
    void linksUnderlineUnderThePointer();
    void rankingTimerReadsTodaysHits();
};

void TestRankingBar::controlsHaveTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<bool>("link");
    QTest::newRow("total") << u"Label24"_s << QRect(4, 0, 146, 20) << false;
    QTest::newRow("rank 1") << u"Label25"_s << QRect(150, 0, 77, 20) << true;
    QTest::newRow("rank 2") << u"Label27"_s << QRect(230, 0, 80, 20) << true;
    QTest::newRow("rank 3") << u"Label28"_s << QRect(313, 0, 77, 20) << true;
    QTest::newRow("rank 4") << u"Label29"_s << QRect(393, 0, 77, 20) << true;
    QTest::newRow("rank 5") << u"Label3"_s << QRect(474, 0, 78, 20) << true;
    QTest::newRow("rank 6") << u"Label4"_s << QRect(555, 0, 77, 20) << true;
    QTest::newRow("more") << u"Label1"_s << QRect(635, 0, 77, 20) << true;
}

// Each control must have its fixed bounds, a 12-pixel font, the colour in its style sheet and
// vertical centring; only the link labels show the pointing-hand cursor.
void TestRankingBar::controlsHaveTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    QFETCH(bool, link);
    RankingBar bar;
    auto* shown = bar.findChild<QLabel*>(name);
    QVERIFY(shown);
    QCOMPARE(shown->geometry(), bounds);
    QCOMPARE(shown->font().pixelSize(), 12);
    QVERIFY(shown->styleSheet().contains(u"#8F99F3"_s));
    // Masks off the horizontal bits so only vertical alignment is compared.
    QCOMPARE(shown->alignment() & Qt::AlignVCenter, Qt::AlignVCenter);
    QCOMPARE(shown->cursor().shape(), link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Before the first refresh, and on a day without hits: nothing to open.
void TestRankingBar::withoutHitsNothingOpens()
{
    RankingBar bar;
    QSignalSpy requested(&bar, &RankingBar::categoryViewRequested);
    // Both an empty default ranking and one built from no keywords must give a zero total, six
    // empty labels and an empty menu; clicks on the empty labels emit nothing.
    for (const TodayRanking& ranking : {TodayRanking(), TodayRanking::of({})}) {
        bar.showRanking(ranking);
        QCOMPARE(label(bar, "Label24")->text(), u"今日发现 0 贴，排行→"_s);
        QCOMPARE(rankTexts(bar), QStringList(6, QString()));
        QCOMPARE(itemTexts(bar), QStringList());
        for (const char* name : rankNames)
            QTest::mouseClick(label(bar, name), Qt::LeftButton);
    }
    QCOMPARE(label(bar, "Label1")->text(), u"更多..."_s);
    QCOMPARE(requested.size(), 0);
}

void TestRankingBar::refreshFillsLabelsAndMenu()
{
    RankingBar bar;
    // The 44 is the sum over eightKeywords. The first text is cut to "拆迁补偿.." with its count kept,
    // and the seventh and eighth keywords go to the menu.
    bar.showRanking(TodayRanking::of(eightKeywords));
    QCOMPARE(label(bar, "Label24")->text(), u"今日发现 44 贴，排行→"_s);
    QCOMPARE(rankTexts(bar),
             (QStringList{u"拆迁补偿..(9)"_s, u"强拆(8)"_s, u"征地(7)"_s, u"补偿(6)"_s, u"上访(5)"_s, u"维权(4)"_s}));
    // "&" doubled: shown as it is stored, not taken for an access key.
    QCOMPARE(itemTexts(bar), (QStringList{u"补偿(款)(3)"_s, u"R&&D(2)"_s}));
}

// A label opens its full keyword text; a menu item the caption cut before its first "(".
void TestRankingBar::labelsAndItemsAskForTheCategoryView()
{
    // Trace of the four requests: Label25 gives "拆迁补偿款" in full and Label4 gives "维权". The menu
    // item "补偿(款)(3)" is cut before its first "(" to "补偿", and "R&&D(2)" gives "R&D".
    RankingBar bar;
    bar.showRanking(TodayRanking::of(eightKeywords));
    QSignalSpy requested(&bar, &RankingBar::categoryViewRequested);
    QTest::mouseClick(label(bar, "Label25"), Qt::LeftButton);
    QTest::mouseClick(label(bar, "Label4"), Qt::LeftButton);
    for (QAction* item : bar.findChild<QMenu*>(u"PopupMenu2"_s)->actions())
        item->trigger();
    QStringList keywords;
    for (const QList<QVariant>& arguments : requested)
        keywords << arguments.at(0).toString();
    QCOMPARE(keywords, (QStringList{u"拆迁补偿款"_s, u"维权"_s, u"补偿"_s, u"R&D"_s}));
}

void TestRankingBar::refreshRemovesWhatTheDayNoLongerFills()
{
    // A second refresh with one keyword clears labels two to six and the menu, and clicking an
    // emptied label emits nothing.
    RankingBar bar;
    bar.showRanking(TodayRanking::of(eightKeywords));
    bar.showRanking(TodayRanking::of({{u"群体事件"_s, 2}}));
    QCOMPARE(label(bar, "Label24")->text(), u"今日发现 2 贴，排行→"_s);
    QCOMPARE(rankTexts(bar), (QStringList{u"群体事件(2)"_s, {}, {}, {}, {}, {}}));
    QCOMPARE(itemTexts(bar), QStringList());
    QSignalSpy requested(&bar, &RankingBar::categoryViewRequested);
    QTest::mouseClick(label(bar, "Label27"), Qt::LeftButton);
    QCOMPARE(requested.size(), 0);
}

void TestRankingBar::moreOpensTheMenu()
{
    RankingBar bar;
    bar.showRanking(TodayRanking::of(eightKeywords));
    bar.show();
    auto* menu = bar.findChild<QMenu*>(u"PopupMenu2"_s);
    QVERIFY(!menu->isVisible());
    QTest::mouseClick(label(bar, "Label1"), Qt::LeftButton);
    // Polls until the menu shows, allowing it to appear after the click returns; it is hidden
    // afterwards so it is not left open.
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
}

// All seven link labels underline on enter and lose the underline on leave, while the total label,
// Label24, never underlines.
void TestRankingBar::linksUnderlineUnderThePointer()
{
    RankingBar bar;
    for (const char* name : {"Label25", "Label27", "Label28", "Label29", "Label3", "Label4", "Label1"}) {
        QLabel* link = label(bar, name);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(link, &enter);
        QVERIFY2(link->font().underline(), name);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        QVERIFY2(!link->font().underline(), name);
    }
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(label(bar, "Label24"), &enter);
    QVERIFY(!label(bar, "Label24")->font().underline());
}

// Timer6 reads the hits of the clock's today into the main window's bar, and starts again with the next day.
void TestRankingBar::rankingTimerReadsTodaysHits()
{
    const QDate today(2024, 5, 10);
    // Pinned before Run so the program starts on this day, ten seconds before midnight.
    Clock::setFixedNow(QDateTime(today, QTime(23, 59, 50)));
    Run run;
    QCOMPARE(run.monitor->rankingTimer().objectName(), u"Timer6"_s);
    QCOMPARE(label(*run.window, "Label24")->text(), u"今日发现 0 贴，排行→"_s);
    run.storeHits(u"拆迁补偿款"_s, today, 2);
    run.storeHits(u"强拆"_s, today, 1);
    run.storeHits(u"征地"_s, today.addDays(-1), 5);

    run.rankingTimerFires();
    // Three hits: the two for 拆迁补偿款 and the one for 强拆 stored today; the five 征地 hits from the day
    // before are not counted.
    QCOMPARE(label(*run.window, "Label24")->text(), u"今日发现 3 贴，排行→"_s);
    QCOMPARE(rankTexts(*run.window), (QStringList{u"拆迁补偿..(2)"_s, u"强拆(1)"_s, {}, {}, {}, {}}));
    QSignalSpy requested(run.window.get(), &MainWindow::categoryViewRequested);
    QTest::mouseClick(label(*run.window, "Label25"), Qt::LeftButton);
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).toString(), u"拆迁补偿款"_s);

    // Twenty seconds into the next day, only the one 上访 hit counts, so the total drops from 3 to 1
    // and the earlier ranks are cleared.
    Clock::setFixedNow(QDateTime(today.addDays(1), QTime(0, 0, 20)));
    run.storeHits(u"上访"_s, today.addDays(1), 1);
    run.rankingTimerFires();
    QCOMPARE(label(*run.window, "Label24")->text(), u"今日发现 1 贴，排行→"_s);
    QCOMPARE(rankTexts(*run.window), (QStringList{u"上访(1)"_s, {}, {}, {}, {}, {}}));
}

QTEST_MAIN(TestRankingBar)
#include "TestRankingBar.moc"
