/*
 * Tests the ranking window against a scratch results database seeded with known hits. The rig
 * builds the window on statistics over that database, with scripted dialogs and a recording
 * clipboard, so nothing reaches a real desktop. Each test opens the window for one chart kind and
 * date range, then presses the fetch button. It then checks the chart that was filled, the single
 * picture put on the clipboard, the dialog shown and whether the window hid. The failure case
 * drops the data table before opening, so the fetch query has nothing to read.
 */
#include "store/ResultsDatabase.h"
#include "support/ChartProbe.h"
#include "support/RecordingClipboard.h"
#include "support/ScriptedDialogs.h"
#include "support/SeededHits.h"
#include "windows/RankingWindow.h"

#include <QChartView>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using ChartKind = RankingWindow::ChartKind;

namespace {
// Expected dialog text after a successful fetch; both success tests require it to be the only text
// shown.
const QString fetched = u"获取成功！请在舆情简报按“右键-粘贴”显示结果。"_s;

// The window on a scratch results database with the seeded hits.
struct RankingWindowRig {
    // Members are built in declaration order. The directory exists before the database, and the
    // database before the window that takes statistics over it.
    QTemporaryDir dir;
    ResultsDatabase database;
    ScriptedDialogs dialogs;
    RecordingClipboard clipboard;
    RankingWindow window{StoreStatistics(database), dialogs, clipboard};

    RankingWindowRig()
    {
        // The file is created and seeded only after every member, the window included, is built;
        // the window reads it when fetch is clicked.
        database.openOrCreate(QDir(dir.path()).filePath(ResultsDatabase::fileName()));
        SeededHits::seed(database);
    }
    void open(ChartKind kind, QDate first, QDate last)
    {
        window.open(kind, first, last, QPoint(40, 50));
        // Waiting for exposure makes the button click and the chart rendering happen on a window
        // that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    template <typename T> T* child(const char* name) const { return window.findChild<T*>(QLatin1String(name)); }
    QChart* chart(const char* name) const { return child<QChartView>(name)->chart(); }
    void fetch() const { child<QPushButton>("DxSpeedButton1")->click(); }
    qsizetype colouredPixels() const
    {
        // Must only be called after a picture was recorded, because first() on an empty list is
        // not allowed.
        const QImage& picture = clipboard.pictures.first();
        // Non-white pixels are all pixels minus the pure white ones. For the 577×249 picture, that
        // is 143673 minus the white count.
        return picture.width() * picture.height() - ChartProbe::pixelsOf(picture, qRgb(0xFF, 0xFF, 0xFF));
    }
};
} // namespace

class TestRankingWindow final : public QObject {
    Q_OBJECT

private slots:
    void barsOfTheRangeGoToTheClipboard();
    void pieOfOneDayGoesToTheClipboard();
    void failingQueryKeepsTheWindowAndTheClipboard();
};

void TestRankingWindow::barsOfTheRangeGoToTheClipboard()
{
    RankingWindowRig rig;
    // Bars over a week-long range; the range dates must come back in the two date edits.
    rig.open(ChartKind::Bars, QDate(2024, 5, 12), QDate(2024, 5, 18));
    QCOMPARE(rig.window.objectName(), u"TForm20"_s);
    QCOMPARE(rig.window.windowTitle(), u"获取敏感词排行榜-确定日期"_s);
    QCOMPARE(rig.window.size(), QSize(328, 37));
    QCOMPARE(rig.child<QDateEdit>("DxDateEdit1")->date(), QDate(2024, 5, 12));
    QCOMPARE(rig.child<QDateEdit>("DxDateEdit2")->date(), QDate(2024, 5, 18));
    // The charts lie below the window's edge, out of sight.
    QVERIFY(rig.child<QChartView>("Chart1")->y() >= rig.window.height());

    // The fetch is synchronous here; the checks below run straight after the click.
    rig.fetch();

    const QChart* bars = rig.chart("Chart1");
    QCOMPARE(bars->title(), u"Vestrel 关键字排行 TOP10 (2024/5/12-2024/5/18)"_s);
    // Each bar text carries its count twice, inside the parentheses and as the value.
    QCOMPARE(ChartProbe::barTexts(bars), (QStringList{u"强拆(12) 12"_s, u"上访(11) 11"_s, u"拆迁(4) 4"_s}));
    // Only the chart of the requested kind gets series; the other stays empty.
    QVERIFY(rig.chart("Chart2")->series().isEmpty());
    QCOMPARE(rig.clipboard.pictures.size(), 1);
    // The picture has a fixed 577×249 size, much larger than the 328×37 window it comes from.
    QCOMPARE(rig.clipboard.pictures.first().size(), QSize(577, 249));
    QVERIFY(ChartProbe::pixelsOf(rig.clipboard.pictures.first(), qRgb(0xFF, 0x00, 0x00)) > 1000);
    QCOMPARE(rig.dialogs.texts(), QStringList{fetched});
    QCOMPARE(rig.dialogs.shown.first().icon, Dialogs::Icon::Information);
    // On success the window hides itself.
    QVERIFY(!rig.window.isVisible());
}

void TestRankingWindow::pieOfOneDayGoesToTheClipboard()
{
    RankingWindowRig rig;
    rig.open(ChartKind::Pie, QDate(2024, 5, 19), QDate(2024, 5, 19));

    rig.fetch();

    const QChart* pie = rig.chart("Chart2");
    QCOMPARE(pie->title(), u"Vestrel 关键字排行 TOP10 (2024/5/19-2024/5/19)"_s);
    QCOMPARE(ChartProbe::sliceTexts(pie), (QStringList{u"拆迁(9) 9"_s, u"城管(6) 6"_s}));
    QVERIFY(rig.chart("Chart1")->series().isEmpty());
    QCOMPARE(rig.clipboard.pictures.size(), 1);
    QCOMPARE(rig.clipboard.pictures.first().size(), QSize(577, 249));
    // Two slices fill a part of the picture.
    QVERIFY(rig.colouredPixels() > 577 * 249 / 20);
    QCOMPARE(rig.dialogs.texts(), QStringList{fetched});
    QVERIFY(!rig.window.isVisible());
}

void TestRankingWindow::failingQueryKeepsTheWindowAndTheClipboard()
{
    RankingWindowRig rig;
    // The table is dropped before opening, so the fetch query fails with the database's own error
    // text.
    rig.database.exec(u"drop table data"_s);
    rig.open(ChartKind::Bars, QDate(2024, 5, 12), QDate(2024, 5, 18));

    rig.fetch();

    QCOMPARE(rig.dialogs.shown.size(), 1);
    QCOMPARE(rig.dialogs.shown.first().icon, Dialogs::Icon::Error);
    // On failure, the full dialog text is printed to help diagnose a mismatch.
    QVERIFY2(rig.dialogs.shown.first().text.contains(u"no such table: data"_s), qPrintable(rig.dialogs.texts()[0]));
    QVERIFY(rig.clipboard.pictures.isEmpty());
    // After an error the window stays open and the clipboard gets nothing.
    QVERIFY(rig.window.isVisible());
}

QTEST_MAIN(TestRankingWindow)
#include "TestRankingWindow.moc"
