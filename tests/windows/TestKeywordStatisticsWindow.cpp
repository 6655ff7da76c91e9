/*
 * Tests the keyword statistics window against a scratch results database, either filled by
 * SeededHits or left empty. The window is built on StoreStatistics over that database, together
 * with ScriptedDialogs and a RecordingClipboard, so the test can read back the messages shown and
 * the pictures copied. Each opening reloads both combo boxes and the all-sites chart. Choosing a
 * site or a keyword redraws the chart and its labels. The copy button puts a picture of the chart
 * on the clipboard.
 */
#include "analysis/KeywordStatistics.h"
#include "store/ResultsDatabase.h"
#include "support/ChartProbe.h"
#include "support/RecordingClipboard.h"
#include "support/ScriptedDialogs.h"
#include "support/SeededHits.h"
#include "windows/KeywordStatisticsWindow.h"

#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLegend>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using ChartProbe::barTexts;

namespace {
// Each bar text is the keyword with its count in brackets, then the bar's value. These are the ten
// largest counts over all sites, in descending order from 15 down to 5.
const QStringList allSitesTopTen{u"城管(15) 15"_s, u"拆迁(13) 13"_s, u"强拆(12) 12"_s, u"上访(11) 11"_s,
                                 u"停水(10) 10"_s, u"停电(9) 9"_s,   u"物价(8) 8"_s,   u"房价(7) 7"_s,
                                 u"车祸(6) 6"_s,   u"火灾(5) 5"_s};
// Total of all seeded hits over all sites.
const QString allSitesSummary = u"本系统共搜集到符合条件的数据:96条"_s;

// The window on a scratch results database, with the seeded hits or none.
struct StatisticsWindowRig {
    QTemporaryDir dir;
    ResultsDatabase database;
    ScriptedDialogs dialogs;
    RecordingClipboard clipboard;
    // Built before the constructor body opens the database, so the data the tests see is loaded by
    // open(), not at construction.
    KeywordStatisticsWindow window{StoreStatistics(database), dialogs, clipboard};

    explicit StatisticsWindowRig(bool seeded)
    {
        // The database file is created in the scratch directory under ResultsDatabase's own file
        // name.
        database.openOrCreate(QDir(dir.path()).filePath(ResultsDatabase::fileName()));
        if (seeded)
            SeededHits::seed(database);
    }
    void open()
    {
        window.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    template <typename T> T* child(const char* name) const { return window.findChild<T*>(QLatin1String(name)); }
    QChart* chart() const { return child<QChartView>("Chart1")->chart(); }
    QComboBox* sites() const { return child<QComboBox>("ComboBox1"); }
    QComboBox* keywords() const { return child<QComboBox>("Combobox2"); }
    QString label(const char* name) const { return child<QLabel>(name)->text(); }
    // First series of the chart, or null when the chart has none.
    const QBarSeries* series() const { return qobject_cast<QBarSeries*>(chart()->series().value(0)); }
    // As a choice in the drop-down list makes it.
    static void choose(QComboBox* choice, const QString& text)
    {
        // The test fails here if the text is not in the list.
        const int index = choice->findText(text);
        QVERIFY(index >= 0);
        // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice,
        // so both activated signals are emitted by hand afterwards.
        choice->setCurrentIndex(index);
        emit choice->activated(index);
        emit choice->textActivated(text);
    }
    static QStringList entries(const QComboBox* choice)
    {
        QStringList texts;
        for (int i = 0; i < choice->count(); ++i)
            texts << choice->itemText(i);
        return texts;
    }
};
} // namespace

class TestKeywordStatisticsWindow final : public QObject {
    Q_OBJECT

private slots:
    void opensWithTheTopTenOfAllSitesAndASiteChosenShowsItsOwn();
    void keywordChosenShowsItsMonthsAndTheButtonCopiesThePicture();
    void emptyTableOpensWithoutBars();
};

void TestKeywordStatisticsWindow::opensWithTheTopTenOfAllSitesAndASiteChosenShowsItsOwn()
{
    StatisticsWindowRig rig(true);
    QSignalSpy closed(&rig.window, &KeywordStatisticsWindow::closed);
    rig.open();

    QCOMPARE(rig.window.objectName(), u"TForm8"_s);
    QCOMPARE(rig.window.windowTitle(), u"统计数据"_s);
    QCOMPARE(rig.window.size(), QSize(770, 305));
    QCOMPARE(rig.child<QChartView>("Chart1")->geometry(), QRect(4, 3, 763, 238));
    QCOMPARE(rig.chart()->title(), u"Vestrel-数据图表统计-按关键字显示 (TOP10)"_s);
    QCOMPARE(barTexts(rig.chart()), allSitesTopTen);
    QVERIFY(rig.series()->isLabelsVisible());
    QCOMPARE(rig.series()->barSets().value(0)->color(), QColor(Qt::red));
    QVERIFY(!rig.chart()->legend()->isVisible());
    QVERIFY(rig.chart()->titleFont().bold());
    QCOMPARE(rig.chart()->titleFont().pixelSize(), 12);
    QCOMPARE(rig.chart()->titleBrush().color(), QColor(0x00, 0x80, 0x00));
    QCOMPARE(rig.label("Label2"), allSitesSummary);
    QVERIFY(rig.label("Label4").isEmpty());
    // With no site chosen, the placeholder stands for all sites.
    QCOMPARE(rig.sites()->currentIndex(), -1);
    QCOMPARE(rig.sites()->placeholderText(), u"按照全部网站显示"_s);
    // The seeded hits come from two sites.
    QCOMPARE(StatisticsWindowRig::entries(rig.sites()).size(), 2);
    QVERIFY(StatisticsWindowRig::entries(rig.sites()).contains(u"凯迪社区"_s));
    // Twelve keywords, two more than the chart's ten bars, and the first one is current.
    QCOMPARE(rig.keywords()->count(), 12);
    QCOMPARE(rig.keywords()->currentIndex(), 0);

    // Choosing a site limits the chart to that site's keywords. This site has three keywords, so
    // only three bars appear and the total becomes 7.
    StatisticsWindowRig::choose(rig.sites(), u"凯迪社区"_s);
    QCOMPARE(rig.chart()->title(), u"Vestrel-数据图表统计-按“凯迪社区”显示 (TOP10)"_s);
    QCOMPARE(barTexts(rig.chart()), (QStringList{u"拆迁(4) 4"_s, u"城管(2) 2"_s, u"罢工(1) 1"_s}));
    QCOMPARE(rig.label("Label2"), u"在“凯迪社区”网站，本系统共搜集到符合条件的数据:7条"_s);

    // Only a new opening brings the chart of all sites back.
    rig.window.close();
    // Closing emits closed exactly once.
    QCOMPARE(closed.size(), 1);
    rig.open();
    // Reopening resets the choice to all sites and refills both combo boxes without duplicating
    // entries.
    QCOMPARE(rig.sites()->currentIndex(), -1);
    QCOMPARE(StatisticsWindowRig::entries(rig.sites()).size(), 2);
    QCOMPARE(rig.keywords()->count(), 12);
    QCOMPARE(barTexts(rig.chart()), allSitesTopTen);
    QCOMPARE(rig.label("Label2"), allSitesSummary);
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void TestKeywordStatisticsWindow::keywordChosenShowsItsMonthsAndTheButtonCopiesThePicture()
{
    StatisticsWindowRig rig(true);
    rig.open();

    // Choosing a keyword switches the chart to that keyword's months, and only months with hits
    // get a bar. Here 7 + 6 + 2 gives the 15 this keyword has in the top ten.
    StatisticsWindowRig::choose(rig.keywords(), u"城管"_s);
    QCOMPARE(rig.chart()->title(), u"Vestrel-关键字《城管》-每月分布图"_s);
    QCOMPARE(barTexts(rig.chart()), (QStringList{u"1月 7"_s, u"5月 6"_s, u"12月 2"_s}));
    // Month bars carry no value labels.
    QVERIFY(!rig.series()->isLabelsVisible());
    QCOMPARE(rig.label("Label4"), u"关键字《城管》一共有15个记录,每月分布图如上所示。"_s);
    // The all-sites summary stays unchanged.
    QCOMPARE(rig.label("Label2"), allSitesSummary);

    // The copy button renders the chart view into a picture of its own size, 763 by 238, and shows
    // one notice.
    rig.child<QPushButton>("DxSpeedButton1")->click();
    QCOMPARE(rig.clipboard.pictures.size(), 1);
    const QImage& picture = rig.clipboard.pictures.first();
    QCOMPARE(picture.size(), QSize(763, 238));
    // The bars are in it, on white.
    QVERIFY(ChartProbe::pixelsOf(picture, qRgb(0xFF, 0x00, 0x00)) > 1000);
    QCOMPARE(picture.pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF));
    QCOMPARE(rig.dialogs.shown.size(), 1);
    QCOMPARE(rig.dialogs.shown[0].caption, u"提示"_s);
    QCOMPARE(rig.dialogs.shown[0].text, u"注意：现在您可以进入《舆情简报》粘贴导入上图。"_s);
    QCOMPARE(rig.dialogs.shown[0].icon, Dialogs::Icon::Information);
}

void TestKeywordStatisticsWindow::emptyTableOpensWithoutBars()
{
    StatisticsWindowRig rig(false);
    rig.open();

    // With no rows the window shows no bars, a zero total and empty combo boxes, and no message
    // box opens.
    QCOMPARE(barTexts(rig.chart()), QStringList());
    QCOMPARE(rig.label("Label2"), u"本系统共搜集到符合条件的数据:0条"_s);
    QCOMPARE(rig.sites()->count(), 0);
    QCOMPARE(rig.keywords()->count(), 0);
    QVERIFY(rig.dialogs.shown.isEmpty());
}

QTEST_MAIN(TestKeywordStatisticsWindow)
#include "TestKeywordStatisticsWindow.moc"
