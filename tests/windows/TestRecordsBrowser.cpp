/*
 * Tests the records browser, the window that lists stored hits, counts them per site, searches
 * them and acts on single rows. The Browsing rig gathers the pieces: a fixture web server, a
 * scratch results file seeded with seven records whose links point at that server, a configuration
 * whose server address is the same fixture, scripted dialogs and a recording link opener, all
 * handed to one browser. Tests drive the window through its controls' object names, read the grid
 * through its model, and check stored rows with direct SQL on the browser's own connection. A
 * fixed clock, set before and cleared after each test, makes every date derived from today
 * repeatable.
 */
#include "base/net/PageFetcher.h"
#include "base/platform/Clock.h"
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "fakeweb/FakeWeb.h"
#include "model/HitGridModel.h"
#include "service/ServiceClient.h"
#include "store/ResultsDatabase.h"
#include "store/StoredHits.h"
#include "store/StoredWatchedUsers.h"
#include "support/PrivateCluster.h"
#include "support/RecordingLinkOpener.h"
#include "support/ScriptedDialogs.h"
#include "support/SeededRecords.h"
#include "support/StoredRows.h"
#include "support/TestConfiguration.h"
#include "support/XlsxSheet.h"
#include "ui/RowStateDelegate.h"
#include "windows/RecordsBrowser.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {
// Titles of the seeded rows inside the last week, in grid order. titles() adds a trailing blank
// for the empty last row, so comparisons append one.
const QString weekTitle = u"城管执法 同名帖子 同名帖子 拆迁补偿 昨日城管 城管与拆迁"_s;

// The browser on a scratch results file with the seeded records, the fixture server standing in for the forums and
// the collection server.
struct Browsing {
    FakeWeb web;
    QTemporaryDir dir;
    // The database is constructed with the name records; the file itself is opened later, in the
    // rig's constructor.
    ResultsDatabase database{u"records"_s};
    BuiltinSettings builtin = BuiltinSettings::defaults(dir.path());
    TestConfiguration config;
    ServiceClient service{builtin};
    ScriptedDialogs dialogs;
    RecordingLinkOpener links;
    // The browser is declared last because it is built from references to all the members above
    // it.
    RecordsBrowser browser{{database, service, config.snapshot, builtin, dialogs, links}};

    // On the store at the location given, else on a scratch results file.
    explicit Browsing(const QString& store = {})
    {
        // An empty store means a fresh file in the scratch directory. Otherwise the given location
        // is used as it stands, as with the store the cluster creates.
        database.openOrCreate(store.isEmpty() ? QDir(dir.path()).filePath(ResultsDatabase::fileName()) : store);
        // Links are built on the fixture's base address, so actions that fetch a post reach the
        // fake web.
        SeededRecords::seed(database, web.baseUrl());
        // The collection server address is set to the same fixture, so sending a row to the server
        // also lands there.
        config.change([this](Configuration& c) { c.settings.serverUrl = web.baseUrl(); });
    }
    QString link(int number) const { return SeededRecords::link(web.baseUrl(), number); }
    template <typename T> T* child(const char* name) const { return browser.findChild<T*>(QLatin1String(name)); }
    QTableView* grid() const { return child<QTableView>("StringGrid1"); }
    QStringList siteCounts() const
    {
        QStringList lines;
        const QListWidget* list = child<QListWidget>("ListBox1");
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text();
        return lines;
    }
    // The titles of the rows, the empty last row included, joined by blanks.
    QString titles() const
    {
        QStringList cells;
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            cells << grid()->model()->index(row, 1).data().toString();
        return cells.join(u' ');
    }
    QString readCodes() const
    {
        QString codes;
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            codes += grid()->model()->index(row, 0).data(HitGridModel::RowStateRole).toString();
        return codes;
    }
    void search(const QString& text, QDate from, QDate to) const
    {
        child<QLineEdit>("Edit1")->setText(text);
        child<QDateEdit>("DateTimepicker1")->setDate(from);
        child<QDateEdit>("DateTimePicker2")->setDate(to);
        child<QPushButton>("bitbtn1")->click();
    }
    void trigger(const char* item, int row) const
    {
        // Actions work on the current row, so the row's title cell is made current before the
        // action fires.
        grid()->setCurrentIndex(grid()->model()->index(row, 1));
        child<QAction>(item)->trigger();
    }
    // Reads the read-mark column of the stored record with that link.
    QString readMark(int number) const { return storedText(database.connection(), link(number), u"读取否"_s); }
    int rowCount(const QString& table) const
    {
        QSqlQuery query(database.connection());
        query.exec(u"select count(*) from "_s + table);
        // -1 means the count query gave no row, so a failed query cannot pass as an empty table.
        return query.next() ? query.value(0).toInt() : -1;
    }
};

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    return texts;
}
} // namespace

class TestRecordsBrowser final : public QObject {
    Q_OBJECT

private slots:
    // Page fetching is set up once for the whole run, before any test.
    void initTestCase() { PageFetcher::globalInit(); }
    // Noon on the seeded day is fixed as now. The browser's default range and today-based searches
    // then give the same dates in every run; cleanup() releases the clock.
    void init() { Clock::setFixedNow(QDateTime(SeededRecords::today, QTime(12, 0, 0))); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void controlsCarryTheirNamesAndTexts();
    void openingShowsTheCountsAndTheLastWeek();
    void searchWithTheDaysInTheWrongOrderIsRefused();
    void searchWithoutResultsKeepsTheRowsAndTheirColours();
    void searchReplacesTheRowsButNotTheCounts();
    void openingMarksTheRowsOwnRecordRead();
    void rowActionsReachTheRowsOwnRecord_data();
    void rowActionsReachTheRowsOwnRecord();
    void deletingTheSecondOfTwoPostsOfOneTitle();
    void exportWritesEachRowsOwnLink();
    void wipingTheResults_data();
    void wipingTheResults();
    void wipingASharedStoreIsRefused();
    void statisticsButtonAsksForTheWindow();
    void releasingTheMouseOverARowOpensTheMenu();
};

void TestRecordsBrowser::controlsCarryTheirNamesAndTexts()
{
    Browsing browsing;
    const RecordsBrowser& browser = browsing.browser;
    QCOMPARE(browser.objectName(), u"TForm7"_s);
    QCOMPARE(browser.windowTitle(), u"打开记录"_s);
    QCOMPARE(browser.size(), QSize(978, 463));
    QCOMPARE(browsing.child<QGroupBox>("DxSkinGroupBox1")->title(), u"基本情况"_s);
    QCOMPARE(browsing.child<QGroupBox>("DxSkinGroupBox2")->title(), u"搜索"_s);
    QVERIFY(browsing.child<QListWidget>("ListBox1"));
    QCOMPARE(browsing.child<QLineEdit>("Edit1")->geometry(), QRect(5, 43, 150, 28));
    QCOMPARE(browsing.child<QDateEdit>("DateTimepicker1")->geometry(), QRect(5, 127, 120, 22));
    QCOMPARE(browsing.child<QDateEdit>("DateTimePicker2")->geometry(), QRect(5, 160, 120, 22));
    QCOMPARE(browsing.child<QPushButton>("bitbtn1")->text(), u"确定"_s);
    QCOMPARE(browsing.child<QPushButton>("bitbtn2")->text(), u"初始化数据"_s);
    QCOMPARE(browsing.child<QPushButton>("bitbtn4")->text(), u"显示统计数据"_s);
    QCOMPARE(browsing.child<QLabel>("Label2")->text(), u"以上结果导出到EXCEL电子表格"_s);
    QCOMPARE(browsing.child<QLabel>("Panel1")->text(), u"正在初始化数据，请稍后......"_s);
    QVERIFY(browsing.child<QLabel>("Panel1")->isHidden());

    QTableView* grid = browsing.grid();
    QCOMPARE(grid->geometry(), QRect(168, 1, 809, 428));
    QVERIFY(qobject_cast<RowStateDelegate*>(grid->itemDelegate()));
    QStringList header;
    QList<int> widths;
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        header << grid->model()->headerData(column, Qt::Horizontal).toString();
        widths << grid->columnWidth(column);
    }
    QCOMPARE(header, (QStringList{QString(), u"帖子主题"_s, u"关键字"_s, u"所在网站"_s, u"发现时间"_s, u"发现日期"_s,
                                  u"类别"_s}));
    QCOMPARE(widths, (QList<int>{18, 323, 76, 146, 69, 69, 87}));
    QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);

    const QMenu* menu = browsing.child<QMenu>("PopupMenu1");
    QCOMPARE(actionTexts(menu), (QStringList{u"查看原帖"_s, QString(), u"发送到"_s, QString(), u"保存此贴"_s,
                                             u"删除此贴"_s, QString(), u"取    消"_s}));
    QCOMPARE(actionTexts(browsing.child<QAction>("N3")->menu()), (QStringList{u"舆情简报"_s, u"网络服务器"_s}));
    const QList<std::pair<const char*, QString>> items{{"N1", u"查看原帖"_s},
                                                       {"N4", u"舆情简报"_s},
                                                       {"N5", u"网络服务器"_s},
                                                       {"N8", u"保存此贴"_s},
                                                       {"N10", u"删除此贴"_s}};
    for (const auto& [name, text] : items)
        QCOMPARE(browsing.child<QAction>(name)->text(), text);
}

// Each opening starts afresh: no search text, the last seven days, the counts of the moment.
void TestRecordsBrowser::openingShowsTheCountsAndTheLastWeek()
{
    Browsing browsing;
    // A search with odd text and dates is run before opening, to show that opening resets the text
    // and both dates.
    browsing.search(u"不存在"_s, QDate(2024, 1, 1), QDate(2024, 1, 2));
    browsing.browser.open();
    QVERIFY(browsing.browser.isVisible());
    QCOMPARE(browsing.child<QLineEdit>("Edit1")->text(), QString());
    // The seeded rows exported for today carry 2024/5/10, so today is 2024-05-10, and seven days
    // back gives 2024-05-03.
    QCOMPARE(browsing.child<QDateEdit>("DateTimepicker1")->date(), QDate(2024, 5, 3));
    QCOMPARE(browsing.child<QDateEdit>("DateTimePicker2")->date(), SeededRecords::today);
    // One line per site, then the total; seven records in all.
    QCOMPARE(browsing.siteCounts(),
             (QStringList{u"凯迪社区记录数:2"_s, u"天涯论坛记录数:4"_s, u"西祠胡同记录数:1"_s, u"总记录数:7"_s}));
    QCOMPARE(browsing.titles(), weekTitle + u' ');
    QCOMPARE(browsing.readCodes(), u"1011111"_s);

    // A new record dated today is stored behind the browser's back; only the next open() shows it.
    StoredHits(browsing.database)
        .insertHit({.title = u"新帖"_s,
                    .link = browsing.link(8),
                    .site = u"新网站"_s,
                    .foundTime = u"11:00:00"_s,
                    .foundDate = SeededRecords::today,
                    .kind = u"0"_s,
                    .keywords = u"城管"_s,
                    .readMark = u"0"_s});
    browsing.browser.open();
    // Reopening re-reads the counts and the rows: the total goes to 8 and the new title leads the
    // grid.
    QCOMPARE(browsing.siteCounts().last(), u"总记录数:8"_s);
    QCOMPARE(browsing.titles(), u"新帖 "_s + weekTitle + u' ');
}

void TestRecordsBrowser::searchWithTheDaysInTheWrongOrderIsRefused()
{
    Browsing browsing;
    browsing.browser.open();
    // The start date is today and the end date is the day before, so the search is refused before
    // any query. The grid keeps the week's rows.
    browsing.search(QString(), SeededRecords::today, QDate(2024, 5, 9));
    QCOMPARE(browsing.dialogs.shown.size(), 1);
    QCOMPARE(browsing.dialogs.shown[0].caption, u"提示"_s);
    QCOMPARE(browsing.dialogs.shown[0].text, u"开始时间不能大于结束时间"_s);
    QCOMPARE(browsing.dialogs.shown[0].icon, Dialogs::Icon::Information);
    QCOMPARE(browsing.titles(), weekTitle + u' ');
}

void TestRecordsBrowser::searchWithoutResultsKeepsTheRowsAndTheirColours()
{
    Browsing browsing;
    browsing.browser.open();
    // Opening the first row's post turns its code from 1 to 0.
    browsing.trigger("N1", 0);
    QCOMPARE(browsing.readCodes(), u"0011111"_s);
    browsing.search(u"不存在"_s, QDate(2024, 5, 1), SeededRecords::today);
    // A search that finds nothing shows a message and leaves the grid as it was, the changed code
    // included.
    QCOMPARE(browsing.dialogs.texts(), QStringList{u"没有找到任何记录！"_s});
    QCOMPARE(browsing.dialogs.shown[0].icon, Dialogs::Icon::Information);
    QCOMPARE(browsing.titles(), weekTitle + u' ');
    QCOMPARE(browsing.readCodes(), u"0011111"_s);
}

// The counts are those of the opening, whatever was stored since.
void TestRecordsBrowser::searchReplacesTheRowsButNotTheCounts()
{
    Browsing browsing;
    browsing.browser.open();
    const QStringList counts = browsing.siteCounts();
    // The counts are taken at open; this statement then runs against the file before the search,
    // and the counts must not move after it.
    browsing.database.exec(u"delete * from data where 所在网站=:pk1"_s, {u"西祠胡同"_s});
    // The search text has blanks around it; the expected result holds the two same-title rows and
    // an older post inside the wider range.
    browsing.search(u" 帖 "_s, QDate(2024, 5, 1), SeededRecords::today);
    QCOMPARE(browsing.titles(), u"同名帖子 同名帖子 旧帖 "_s);
    QCOMPARE(browsing.readCodes(), u"0101"_s);
    QCOMPARE(browsing.siteCounts(), counts);
    QVERIFY(browsing.dialogs.shown.isEmpty());
}

// Of two posts of one title, the second row's post is the one read, in the list and in the database.
void TestRecordsBrowser::openingMarksTheRowsOwnRecordRead()
{
    Browsing browsing;
    // Every mark is set to 0 first, so only the row that is read changes.
    browsing.database.exec(u"update data set 读取否='0'"_s);
    browsing.browser.open();
    // Row 2 is the second of the two same-title rows and carries record 3; row 1 carries record 2.
    // Only record 3 may turn read.
    browsing.trigger("N1", 2);
    QCOMPARE(browsing.readMark(3), u"1"_s);
    QCOMPARE(browsing.readMark(2), u"0"_s);
    QCOMPARE(browsing.readCodes(), u"1101111"_s);
    QCOMPARE(browsing.links.opened, QStringList{browsing.link(3)});
}

void TestRecordsBrowser::rowActionsReachTheRowsOwnRecord_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("reached");
    for (const QString& item : {u"N1"_s, u"N4"_s, u"N5"_s, u"N8"_s}) {
        // Rows 1 and 2 share a title, so each action must reach its row's own record: record 2
        // from row 1, record 3 from row 2, never one for both.
        QTest::addRow("%s, first of one title", qPrintable(item)) << item << 1 << 2;
        QTest::addRow("%s, second of one title", qPrintable(item)) << item << 2 << 3;
    }
}

// Open, send to the briefing, send to the server and save each reach the post of the row, also where two rows share
// one title.
void TestRecordsBrowser::rowActionsReachTheRowsOwnRecord()
{
    QFETCH(QString, item);
    QFETCH(int, row);
    QFETCH(int, reached);
    Browsing browsing;
    // The collection server's form page answers ok, and every post under /t/ answers with a short
    // page that saving can write out.
    browsing.web.serveForm("/yqsenddata.asp", FakeReply::page("ok"));
    browsing.web.servePrefix("/t/", [](const FakeRequest&) { return FakeReply::page("<html>post</html>\r\n"); });
    const QString saved = QDir(browsing.dir.path()).filePath(u"post"_s);
    // The scripted save dialog answers with this path; the saved file must appear with .html
    // appended.
    browsing.dialogs.fileNames = {saved};
    browsing.browser.open();

    browsing.trigger(qPrintable(item), row);
    // Sending and saving run on the global thread pool, so the checks wait until that work is
    // done.
    QVERIFY(QThreadPool::globalInstance()->waitForDone());
    QString reachedLink;
    // Each action leaves the reached link in a different place. Opening goes to the link opener,
    // the briefing goes to the jbzl table, and the server gets a GBK-encoded form field. Saving is
    // the only request the fake web receives.
    if (item == u"N1") {
        reachedLink = browsing.links.opened.value(0);
    } else if (item == u"N4") {
        QSqlQuery query(browsing.database.connection());
        query.exec(u"select 链接 from jbzl"_s);
        QVERIFY(query.next());
        reachedLink = query.value(0).toString();
    } else if (item == u"N5") {
        reachedLink = Text::fromGbk(browsing.web.requestsTo("/yqsenddata.asp").value(0).formValue("link"));
    } else {
        reachedLink = browsing.web.baseUrl() + QString::fromUtf8(browsing.web.requests().value(0).path());
        QVERIFY(QFile::exists(saved + u".html"_s));
    }
    QCOMPARE(reachedLink, browsing.link(reached));
}

void TestRecordsBrowser::deletingTheSecondOfTwoPostsOfOneTitle()
{
    Browsing browsing;
    browsing.browser.open();
    // Trace of the answers. The first delete is declined, so the record stays. The second is
    // confirmed and the record is deleted with a success message. The third is confirmed but finds
    // the record gone, which gives the already-deleted message.
    browsing.dialogs.answers = {false, true, true};
    browsing.trigger("N10", 2);
    QCOMPARE(storedRowCount(browsing.database.connection(), browsing.link(3)), 1);
    browsing.trigger("N10", 2);
    QCOMPARE(storedRowCount(browsing.database.connection(), browsing.link(3)), 0);
    QCOMPARE(storedRowCount(browsing.database.connection(), browsing.link(2)), 1);
    // The row stays; deleting it again finds nothing.
    QCOMPARE(browsing.titles(), weekTitle + u' ');
    browsing.trigger("N10", 2);

    const QString question = u" 确实要删除当前数据吗？"_s;
    QCOMPARE(browsing.dialogs.texts(), (QStringList{question, question, u"删除数据成功！"_s, question,
                                                    u"此数据已删除，下次启动不再显示此数据！"_s}));
    QCOMPARE(browsing.dialogs.shown[0].icon, Dialogs::Icon::Question);
    QCOMPARE(browsing.dialogs.shown[0].caption, u"提示"_s);
    // Row 6 is the empty last row: nothing is asked, and the five dialogs so far stay five.
    browsing.trigger("N10", 6); // the empty row asks nothing
    QCOMPARE(browsing.dialogs.shown.size(), 5);
}

void TestRecordsBrowser::exportWritesEachRowsOwnLink()
{
    Browsing browsing;
    browsing.browser.open();
    // The search narrows the grid to the two same-title rows of today.
    browsing.search(u"同名"_s, SeededRecords::today, SeededRecords::today);
    const QString chosen = QDir(browsing.dir.path()).filePath(u"records"_s);
    browsing.dialogs.fileNames = {chosen};
    // Clicking the label exports the grid; the chosen name gets .xlsx added.
    QTest::mouseClick(browsing.child<QLabel>("Label2"), Qt::LeftButton);

    QCOMPARE(browsing.dialogs.texts(), QStringList{u"成功地导出数据到电子表格！"_s});
    // The exported sheet numbers its rows from 1 and adds a link column holding each row's own
    // link, 2 then 3, which the grid does not show.
    QCOMPARE(XlsxSheet::rows(chosen + u".xlsx"_s),
             (QList<QStringList>{{QString(), u"帖子主题"_s, u"关键字"_s, u"所在网站"_s, u"发现时间"_s, u"发现日期"_s,
                                  u"类别"_s, u"帖子链接"_s},
                                 {u"1"_s, u"同名帖子"_s, u"城管"_s, u"凯迪社区"_s, u"8:00:00"_s, u"2024/5/10"_s,
                                  u"发现在内容"_s, browsing.link(2)},
                                 {u"2"_s, u"同名帖子"_s, u"城管"_s, u"天涯论坛"_s, u"7:00:00"_s, u"2024/5/10"_s,
                                  u"微      博"_s, browsing.link(3)}}));
}

void TestRecordsBrowser::wipingTheResults_data()
{
    QTest::addColumn<bool>("answer");
    // One run declines the question and one confirms it. Only confirming empties the hit tables,
    // shows the busy panel and asks the program to end.
    QTest::newRow("cancelled") << false;
    QTest::newRow("confirmed") << true;
}

// The hits and the watched users' posts go; the watched users and the briefing material stay.
void TestRecordsBrowser::wipingTheResults()
{
    QFETCH(bool, answer);
    Browsing browsing;
    // A watched user, one of that user's posts and a briefing row are stored first, so the test
    // can tell which tables the wipe clears.
    StoredWatchedUsers(browsing.database).insertWatchedUser({u"老张"_s, u"天涯论坛"_s, u"1"_s});
    browsing.database.exec(u"insert into personr(用户,帖子链接) values('老张','http://bbs.a.cn/p/1')"_s);
    browsing.database.exec(u"insert into jbzl(标题) values('简报')"_s);
    browsing.browser.open();
    QSignalSpy endRequested(&browsing.browser, &RecordsBrowser::programEndRequested);
    browsing.dialogs.answers = {answer};
    browsing.child<QPushButton>("bitbtn2")->click();

    QCOMPARE(browsing.dialogs.shown[0].text, u"确实要初始化数据吗，这样将删除所有监测到的数据，请谨慎选择！"_s);
    QCOMPARE(browsing.dialogs.shown[0].icon, Dialogs::Icon::Question);
    QCOMPARE(browsing.rowCount(u"data"_s), answer ? 0 : 7);
    QCOMPARE(browsing.rowCount(u"personr"_s), answer ? 0 : 1);
    QCOMPARE(browsing.rowCount(u"person"_s), 1);
    QCOMPARE(browsing.rowCount(u"jbzl"_s), 1);
    QCOMPARE(browsing.child<QLabel>("Panel1")->isVisible(), answer);
    QCOMPARE(endRequested.size(), answer ? 1 : 0);
    // mid(1) skips the question; only a confirmed wipe adds the restart message.
    QCOMPARE(browsing.dialogs.texts().mid(1), answer ? QStringList{u"初始化成功,系统将重新启动。"_s} : QStringList());
}

// The other watchers of a PostgreSQL store keep their hits there: nothing is asked and nothing goes.
void TestRecordsBrowser::wipingASharedStoreIsRefused()
{
    PrivateCluster cluster;
    // The cluster must be running and give a fresh database; on failure, its error text is shown.
    QVERIFY2(cluster.isRunning(), qPrintable(cluster.error()));
    const QString store = cluster.createDatabase();
    QVERIFY2(!store.isEmpty(), qPrintable(cluster.error()));
    // The browser works on the created store instead of a scratch file.
    Browsing browsing(store);
    browsing.database.exec(u"insert into personr(用户,帖子链接) values('老张','http://bbs.a.cn/p/1')"_s);
    browsing.browser.open();
    QSignalSpy endRequested(&browsing.browser, &RecordsBrowser::programEndRequested);

    browsing.child<QPushButton>("bitbtn2")->click();

    // On this store the wipe button only informs. No question is asked, both tables keep their
    // rows and no end is requested.
    QCOMPARE(browsing.dialogs.shown.size(), 1);
    QCOMPARE(browsing.dialogs.shown[0].caption, u"提示"_s);
    QCOMPARE(browsing.dialogs.shown[0].text, u"数据库为多台监测机共用，不能初始化数据！"_s);
    QCOMPARE(browsing.dialogs.shown[0].icon, Dialogs::Icon::Information);
    QCOMPARE(browsing.rowCount(u"data"_s), 7);
    QCOMPARE(browsing.rowCount(u"personr"_s), 1);
    QVERIFY(!browsing.child<QLabel>("Panel1")->isVisible());
    QVERIFY(endRequested.isEmpty());
}

void TestRecordsBrowser::statisticsButtonAsksForTheWindow()
{
    Browsing browsing;
    browsing.browser.open();
    // The statistics button only emits a request signal; it opens no window itself.
    QSignalSpy requested(&browsing.browser, &RecordsBrowser::statisticsRequested);
    QTest::mouseClick(browsing.child<QPushButton>("bitbtn4"), Qt::LeftButton);
    QCOMPARE(requested.size(), 1);
}

void TestRecordsBrowser::releasingTheMouseOverARowOpensTheMenu()
{
    Browsing browsing;
    browsing.browser.open();
    QVERIFY(QTest::qWaitForWindowExposed(&browsing.browser));
    QTableView* grid = browsing.grid();
    auto* menu = browsing.child<QMenu>("PopupMenu1");
    const auto click = [grid](int row, Qt::MouseButton button) {
        // Each click lands on the centre of the title cell of the given row, on the grid's
        // viewport.
        QTest::mouseClick(grid->viewport(), button, {}, grid->visualRect(grid->model()->index(row, 1)).center());
    };
    click(6, Qt::LeftButton); // the empty row
    // Events are processed so that any menu the left click triggered would already be showing.
    QCoreApplication::processEvents();
    QVERIFY(!menu->isVisible());
    click(1, Qt::RightButton);
    // A right click on a real row shows the menu, polled until visible, and makes that row
    // current.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(grid->currentIndex().row(), 1);
}

QTEST_MAIN(TestRecordsBrowser)
#include "TestRecordsBrowser.moc"
