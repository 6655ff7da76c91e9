/*
 * Checks the main window's result-grid menu actions on a fresh run. A Run builds a Monitor on a
 * temporary directory with scripted dialogs and starts it. It then builds the window over that
 * Monitor and appends one hit in the History state to each of the title, content and microblog
 * grids. Tests find actions by object name, trigger them, and then read either a grid model's row
 * state or the file choices that ScriptedDialogs recorded. The clock is fixed before each test and
 * released after it.
 */
#include "app/Monitor.h"
#include "base/platform/Clock.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/TitleSearch.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// Registers RowState so it can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(RowState)

namespace {
// The main window of a run on a scratch data directory, with one hit in each of the first three grids.
struct Run {
    // Members are built in declaration order and destroyed in reverse. The directory therefore
    // exists before the monitor uses its path, and the window goes before the monitor it refers
    // to.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<MainWindow> window;

    Run()
    {
        monitor = std::make_unique<Monitor>(dir.path(), BuiltinSettings::defaults(dir.path()), dialogs);
        monitor->start();
        window = std::make_unique<MainWindow>(*monitor, dialogs);
        // The display cells are shared by all three grids. The second list is each grid's own
        // record, with four, five and eight fields.
        const HitCells cells{u" 城管执法"_s, u"城管"_s, u"9:30:05"_s, u"天涯"_s};
        const QString link = u"http://bbs.a.cn/t/1"_s;
        monitor->titles().grid().appendHit(cells, {u"城管执法"_s, link, u"9:30:05"_s, u"天涯"_s}, RowState::History);
        monitor->contents().grid().appendHit(cells, {u"城管执法"_s, u"城管"_s, u"天涯"_s, link, u"0"_s},
                                             RowState::History);
        monitor->microblogs().grid().appendHit(
            cells, {link, u"城管执法"_s, u"城管"_s, u"天涯"_s, u"9:30:05"_s, u"1"_s, u"0"_s, u"0"_s},
            RowState::History);
    }
    // Returns null when no action has that name. Only everyItemIsEnabled checks for null; the
    // other tests dereference the result directly.
    QAction* item(const QString& name) const { return window->findChild<QAction*>(name); }
    HitGridModel& model(const QString& gridName) const
    {
        return *qobject_cast<HitGridModel*>(window->findChild<QTableView*>(gridName)->model());
    }
    void selectFirstRow(const QString& gridName) const
    {
        auto* grid = window->findChild<QTableView*>(gridName);
        // Setting the current index is what makes row 0 the row that the actions act on.
        grid->setCurrentIndex(grid->model()->index(0, 0));
    }
};
} // namespace

class TestResultMenus final : public QObject {
    Q_OBJECT

private slots:
    // The fixed date and time match the "9:30:05" stamped on the seeded hits.
    void init() { Clock::setFixedNow(QDateTime(QDate(2024, 5, 10), QTime(9, 30, 5))); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void everyItemIsEnabled();
    void itemsActOnTheirGridsCurrentRow_data();
    void itemsActOnTheirGridsCurrentRow();
    void exportItemsOpenTheSpreadsheetDialog_data();
    void exportItemsOpenTheSpreadsheetDialog();
};

void TestResultMenus::everyItemIsEnabled()
{
    const Run run;
    // Every name must exist and be enabled even before any row is selected. The name doubles as
    // the failure message.
    for (const char* name : {"N11", "N14", "N15", "N16", "N17", "N44", "N19", "N22", "N25", "N26", "N27",
                             "N28", "N45", "N30", "N33", "N36", "N37", "N38", "N39", "N46", "N41"}) {
        QAction* action = run.item(QLatin1String(name));
        QVERIFY2(action && action->isEnabled(), name);
    }
}

void TestResultMenus::itemsActOnTheirGridsCurrentRow_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<RowState>("state");
    // Set-key items move row 0 to Highlighted and cancel-key items move it to New, starting from
    // History.
    QTest::newRow("title grid, set key") << u"N16"_s << u"StringGrid1"_s << RowState::Highlighted;
    QTest::newRow("content grid, set key") << u"N27"_s << u"StringGrid2"_s << RowState::Highlighted;
    QTest::newRow("microblog grid, set key") << u"N38"_s << u"StringGrid3"_s << RowState::Highlighted;
    QTest::newRow("title grid, cancel key") << u"N17"_s << u"StringGrid1"_s << RowState::New;
    QTest::newRow("microblog grid, cancel key") << u"N39"_s << u"StringGrid3"_s << RowState::New;
}

void TestResultMenus::itemsActOnTheirGridsCurrentRow()
{
    QFETCH(QString, item);
    QFETCH(QString, grid);
    QFETCH(RowState, state);
    const Run run;
    // The first trigger runs with no current row, so the row must keep its History state.
    run.item(item)->trigger();
    QCOMPARE(run.model(grid).rowState(0), RowState::History); // no current row yet
    run.selectFirstRow(grid);
    run.item(item)->trigger();
    QCOMPARE(run.model(grid).rowState(0), state);
}

void TestResultMenus::exportItemsOpenTheSpreadsheetDialog_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("title grid") << u"N19"_s;
    QTest::newRow("content grid") << u"N30"_s;
    QTest::newRow("microblog grid") << u"N41"_s;
}

void TestResultMenus::exportItemsOpenTheSpreadsheetDialog()
{
    QFETCH(QString, item);
    Run run;
    run.item(item)->trigger();
    // Exactly one file choice is recorded, and it offers the xlsx filter.
    QCOMPARE(run.dialogs.choices.size(), 1);
    QCOMPARE(run.dialogs.choices[0].filter, u"*.xlsx"_s);
}

QTEST_MAIN(TestResultMenus)
#include "TestResultMenus.moc"
