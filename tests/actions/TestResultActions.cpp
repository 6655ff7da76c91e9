/*
 * Drives the result actions (opening, marking, briefing, sending, saving and exporting grid rows)
 * against a scratch results database, a fake web server that stands in for both the collection
 * server and the boards, and scripted dialogs and link opener that record what they were asked.
 * Each test builds a fresh ActionBench, fills it with addHit, which writes a hit to the store and
 * shows it in its grid, runs one action and compares the grid state, the stored rows, the recorded
 * requests and the dialogs. The clock is fixed per test, and server sends run on the global thread
 * pool, so tests wait for it or poll.
 */
#include "actions/ResultActions.h"
#include "base/platform/Clock.h"
#include "base/platform/FileNames.h"
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "export/SpreadsheetExport.h"
#include "fakeweb/FakeWeb.h"
#include "model/AppSettings.h"
#include "service/ServiceClient.h"
#include "store/ResultsDatabase.h"
#include "store/StoredHits.h"
#include "support/RecordingLinkOpener.h"
#include "support/ScriptedDialogs.h"
#include "support/TestConfiguration.h"
#include "support/TestStores.h"
#include "support/XlsxSheet.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <mutex>

using namespace Qt::StringLiterals;

using Grid = ResultActions::Grid;
// Registering both enums lets the data tables use them as columns and QFETCH read them back.
Q_DECLARE_METATYPE(RowState)
Q_DECLARE_METATYPE(ResultActions::Grid)

namespace {
// The first sheet row every export writes; the rows after it carry a running number from 1 and
// then the four shown cells.
const QStringList header{u"序号"_s, u"帖子标题"_s, u"关键字"_s, u"发现时间"_s, u"所在网站"_s};
// The text the error dialog must carry when the chosen export file cannot be written.
const QString unwritableText = u"没有安装Micrsoft Excel 2000,或者未关闭原电子表格文件"_s;

// The actions on three grids of a scratch database, with the fixture server as collection server and web.
struct ActionBench {
    FakeWeb web;
    QTemporaryDir dir;
    QString location = TestStores::ofThisRun().freshLocation(dir);
    ResultsDatabase database{u"actions-bench"_s};
    BuiltinSettings builtin = BuiltinSettings::defaults(dir.path());
    TestConfiguration config;
    ServiceClient service{builtin};
    ScriptedDialogs dialogs;
    RecordingLinkOpener links;
    HitGrid<TitleRow> titles;
    HitGrid<ContentHit> contents;
    HitGrid<MicroblogHit> microblogs;
    ResultActions actions{{titles, contents, microblogs},
                          {database, service, config.snapshot, builtin, dialogs, links}};

    ActionBench()
    {
        // The server URL is pointed at the fake web so that sending to the collection server lands
        // on its /yqsenddata.asp form.
        database.openOrCreate(location);
        config.change([this](Configuration& c) { c.settings.serverUrl = web.baseUrl(); });
    }

    // A hit as stored in the database and shown in its grid; returns the row.
    int addHit(Grid grid, const QString& title, const QString& link, RowState state = RowState::New)
    {
        // The stored kind is the grid's enum number, so the record written here is the one that
        // grid's actions look up by link and kind.
        const QString kind = QString::number(static_cast<int>(grid));
        // The stored record carries an exact found time and date, unlike the shown cells, so tests
        // can tell whether an action read the store or the grid.
        StoredHits(database).insertHit({.title = title,
                                        .link = link,
                                        .site = u"天涯"_s,
                                        .foundTime = u"09:30:05"_s,
                                        .foundDate = QDate(2024, 5, 9),
                                        .kind = kind,
                                        .keywords = u"城管"_s,
                                        .readMark = u"0"_s});
        // Shown cells start with a blank before the title, which is why exported sheets hold "
        // title" rather than "title".
        const HitCells cells{u" "_s + title, u"城管"_s, u"昨天"_s, u"天涯"_s};
        // Each grid takes its own field list; the microblog one begins with the link. The
        // Microblogs case breaks out so the function always ends in a return after the switch.
        switch (grid) {
        case Grid::Titles:
            titles.appendHit(cells, {title, link, u"9:30:05"_s, u"天涯"_s}, state);
            // The appended row is the last one, so its index is the count less one.
            return titles.hitCount() - 1;
        case Grid::Contents:
            contents.appendHit(cells, {title, u"1"_s, u"天涯"_s, link, u"1"_s}, state);
            return contents.hitCount() - 1;
        case Grid::Microblogs:
            break;
        }
        microblogs.appendHit(cells, {link, title, u"城管"_s, u"天涯"_s, u"9:30:05"_s, u"1"_s, u"0"_s, u"0"_s}, state);
        return microblogs.hitCount() - 1;
    }
    // Gives the common model of a grid, for checks that do not depend on its hit type.
    HitGridModel& model(Grid grid)
    {
        switch (grid) {
        case Grid::Titles:
            return titles;
        case Grid::Contents:
            return contents;
        case Grid::Microblogs:
            break;
        }
        return microblogs;
    }
    // Reads every row of a query as strings, column by column; a statement that fails returns no
    // rows, as next() is then false.
    QList<QStringList> rows(const QString& statement)
    {
        QSqlQuery query(database.connection());
        query.exec(statement);
        QList<QStringList> result;
        while (query.next()) {
            QStringList row;
            for (int column = 0; column < query.record().count(); ++column)
                row.append(query.value(column).toString());
            result.append(row);
        }
        return result;
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

// Maps the action names used in the data tables to the ResultActions members that take a grid and
// a row, so one table can cover several actions.
void runRowAction(ResultActions& actions, const QString& name, Grid grid, int row)
{
    using RowAction = void (ResultActions::*)(Grid, int);
    const QHash<QString, RowAction> byName{
        {u"open"_s, &ResultActions::openPost},        {u"briefing"_s, &ResultActions::sendToBriefing},
        {u"server"_s, &ResultActions::sendToServer},  {u"key"_s, &ResultActions::markKey},
        {u"cancel key"_s, &ResultActions::unmarkKey}, {u"save"_s, &ResultActions::savePage},
    };
    (actions.*byName.value(name))(grid, row);
}

// The warnings of the service category while it lives; they may come from any thread.
class ServiceWarnings final {
public:
    ServiceWarnings()
    {
        const std::lock_guard lock(s_mutex);
        // Lines of an earlier instance are dropped so each test counts only its own warnings.
        s_lines.clear();
        s_previous = qInstallMessageHandler(&record);
    }
    // Restores the handler that was in place, so later tests log as before.
    ~ServiceWarnings() { qInstallMessageHandler(s_previous); }
    ServiceWarnings(const ServiceWarnings&) = delete;
    ServiceWarnings& operator=(const ServiceWarnings&) = delete;

    QStringList lines() const
    {
        const std::lock_guard lock(s_mutex);
        return s_lines;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Only warnings of this one category are kept; every message, kept or not, still goes on
        // to the previous handler.
        if (type == QtWarningMsg && qstrcmp(context.category, "vestrel.service") == 0) {
            const std::lock_guard lock(s_mutex);
            s_lines.append(text);
        }
        s_previous(type, context, text);
    }

    static inline std::mutex s_mutex;
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
};

// An unreadable or missing file gives an empty array, so it never equals an expected page.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestResultActions final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The page fetcher is set up once for the whole run, and the shared stores must start
        // before any bench asks for a fresh location.
        PageFetcher::globalInit();
        QVERIFY2(TestStores::ofThisRun().start(), qPrintable(TestStores::ofThisRun().error()));
    }
    void cleanupTestCase() { TestStores::ofThisRun().stop(); }
    // Every test sees 2024-05-10 09:30:05; the export's proposed name 2024-5-10 comes from this
    // date.
    void init() { Clock::setFixedNow(QDateTime(QDate(2024, 5, 10), QTime(9, 30, 5))); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void rowStates_data();
    void rowStates();
    void openingWritesTheReadMarkOfTheRowsOwnRecord_data();
    void openingWritesTheReadMarkOfTheRowsOwnRecord();
    void onlyWebLinksAreOpened_data();
    void onlyWebLinksAreOpened();
    void emptyRowsDoNothing();
    void briefingTakesTheStoredRecordEachTime();
    void serverGetsTheStoredRecord_data();
    void serverGetsTheStoredRecord();
    void sendingDoesNotHoldTheWindow();
    void savedPageNames_data();
    void savedPageNames();
    void savingThatEndsEarly_data();
    void savingThatEndsEarly();
    void exportWritesHeaderAndShownRows_data();
    void exportWritesHeaderAndShownRows();
    void exportToAnUnwritablePlace();
    void failedWriteLeavesTheOldFile();
    void fileNames_data();
    void fileNames();
};

// Opening makes any row Read; marking key makes a row Highlighted; cancelling key turns
// Highlighted and History rows New but leaves a Read row Read.
void TestResultActions::rowStates_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<Grid>("grid");
    QTest::addColumn<RowState>("before");
    QTest::addColumn<RowState>("after");
    QTest::newRow("open a new row") << u"open"_s << Grid::Titles << RowState::New << RowState::Read;
    QTest::newRow("open a history row") << u"open"_s << Grid::Contents << RowState::History << RowState::Read;
    QTest::newRow("open a highlighted row") << u"open"_s << Grid::Microblogs << RowState::Highlighted << RowState::Read;
    QTest::newRow("key on a read row") << u"key"_s << Grid::Titles << RowState::Read << RowState::Highlighted;
    QTest::newRow("key on a history row") << u"key"_s << Grid::Contents << RowState::History << RowState::Highlighted;
    QTest::newRow("cancel key on a highlighted row")
        << u"cancel key"_s << Grid::Microblogs << RowState::Highlighted << RowState::New;
    QTest::newRow("cancel key on a read row keeps it read")
        << u"cancel key"_s << Grid::Titles << RowState::Read << RowState::Read;
    QTest::newRow("cancel key on a history row")
        << u"cancel key"_s << Grid::Contents << RowState::History << RowState::New;
}

void TestResultActions::rowStates()
{
    QFETCH(QString, action);
    QFETCH(Grid, grid);
    QFETCH(RowState, before);
    QFETCH(RowState, after);
    ActionBench bench;
    // A first row is added so the test can show that only the targeted row changes and row 0 stays
    // New.
    bench.addHit(grid, u"先来的帖子"_s, u"http://bbs.a.cn/t/0"_s);
    const int row = bench.addHit(grid, u"城管执法"_s, u"http://bbs.a.cn/t/1"_s, before);
    runRowAction(bench.actions, action, grid, row);
    QCOMPARE(bench.model(grid).rowState(row), after);
    QCOMPARE(bench.model(grid).rowState(0), RowState::New);
}

void TestResultActions::openingWritesTheReadMarkOfTheRowsOwnRecord_data()
{
    QTest::addColumn<Grid>("grid");
    QTest::addColumn<QList<QStringList>>("readMarks");
    // Two stored hits share one link: a microblog row is its message, a title row the first record (a content hit of
    // the same post: the store keeps one row per post and kind).
    QTest::newRow("title row") << Grid::Titles << QList<QStringList>{{u"第一条"_s, u"1"_s}, {u"第二条"_s, u"0"_s}};
    QTest::newRow("microblog row") << Grid::Microblogs
                                   << QList<QStringList>{{u"第一条"_s, u"0"_s}, {u"第二条"_s, u"1"_s}};
}

void TestResultActions::openingWritesTheReadMarkOfTheRowsOwnRecord()
{
    QFETCH(Grid, grid);
    QFETCH(QList<QStringList>, readMarks);
    ActionBench bench;
    const QString link = u"http://t.qq.com/p/1"_s;
    // For the title grid the first hit is stored as a content hit, so two records of different
    // kind share the link; the title row must mark the first record by ID, while a microblog row
    // marks its own, the second.
    bench.addHit(grid == Grid::Titles ? Grid::Contents : grid, u"第一条"_s, link);
    const int row = bench.addHit(grid, u"第二条"_s, link);
    bench.actions.openPost(grid, row);
    // The read mark column holds "1" for the record marked read and "0" for the other.
    QCOMPARE(bench.rows(u"select 帖子标题,读取否 from data order by ID"_s), readMarks);
    QCOMPARE(bench.links.opened, QStringList{link});
}

// Only http and https links reach the opener, after surrounding blanks are trimmed; blanks, bars
// and carets inside a web link pass through unchanged.
void TestResultActions::onlyWebLinksAreOpened_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("http") << u"http://bbs.a.cn/t/1"_s << QStringList{u"http://bbs.a.cn/t/1"_s};
    QTest::newRow("https, blanks trimmed") << u" https://bbs.a.cn/t/1 "_s << QStringList{u"https://bbs.a.cn/t/1"_s};
    QTest::newRow("blank in the path, as a browser takes it")
        << u"http://bbs.a.cn/t 1.html"_s << QStringList{u"http://bbs.a.cn/t 1.html"_s};
    QTest::newRow("bar and caret in the query")
        << u"http://bbs.a.cn/t?id=1|2^3"_s << QStringList{u"http://bbs.a.cn/t?id=1|2^3"_s};
    QTest::newRow("file") << u"file:///etc/passwd"_s << QStringList();
    QTest::newRow("script") << u"javascript:alert(1)"_s << QStringList();
    QTest::newRow("script with a blank") << u"javascript:alert('a b')"_s << QStringList();
    QTest::newRow("relative") << u"/t/1.html"_s << QStringList();
}

void TestResultActions::onlyWebLinksAreOpened()
{
    QFETCH(QString, link);
    QFETCH(QStringList, opened);
    ActionBench bench;
    const int row = bench.addHit(Grid::Titles, u"城管执法"_s, link);
    bench.actions.openPost(Grid::Titles, row);
    QCOMPARE(bench.links.opened, opened);
    // Even when the link is refused, the row turns Read and its stored read mark becomes "1".
    QCOMPARE(bench.titles.rowState(row), RowState::Read);
    QCOMPARE(bench.rows(u"select 读取否 from data"_s), QList<QStringList>{{u"1"_s}});
}

void TestResultActions::emptyRowsDoNothing()
{
    ActionBench bench;
    // The page and form are served and a file name is scripted, so any action that wrongly ran on
    // a missing row would leave a request, a dialog or a file behind.
    bench.web.serve("/t/1", FakeReply::page("page"));
    bench.web.serveForm("/yqsenddata.asp", FakeReply::page("ok"));
    bench.addHit(Grid::Titles, u"城管执法"_s, bench.web.url(u"/t/1"));
    bench.dialogs.fileNames = {bench.path(u"saved"_s)};
    // The grid holds only row 0, so -1, 1 and 2 all lie outside it.
    for (const int row : {-1, 1, 2}) {
        for (const QString& action : {u"open"_s, u"briefing"_s, u"server"_s, u"key"_s, u"cancel key"_s, u"save"_s})
            runRowAction(bench.actions, action, Grid::Titles, row);
    }
    QCOMPARE(bench.titles.rowState(0), RowState::New);
    QVERIFY(bench.dialogs.shown.isEmpty());
    QVERIFY(bench.dialogs.choices.isEmpty());
    QVERIFY(bench.links.opened.isEmpty());
    QVERIFY(bench.web.requests().isEmpty());
    // No briefing row may appear in the jbzl table.
    QVERIFY(bench.rows(u"select * from jbzl"_s).isEmpty());
    QCOMPARE(bench.rows(u"select 读取否 from data"_s), QList<QStringList>{{u"0"_s}});
}

void TestResultActions::briefingTakesTheStoredRecordEachTime()
{
    ActionBench bench;
    const int row = bench.addHit(Grid::Contents, u"城管执法"_s, u"http://bbs.a.cn/t/1"_s);
    // This row is appended to the grid only, with no stored record behind it, so briefing it must
    // add nothing and show no dialog.
    bench.contents.appendHit({u" 已删除"_s, {}, {}, {}}, {u"已删除"_s, {}, {}, u"http://bbs.a.cn/gone"_s, {}},
                             RowState::New);
    // Briefing the same row twice adds two identical items, each taken from the stored record
    // rather than the shown cells, so the time is 09:30:05 and the date 2024-05-09.
    bench.actions.sendToBriefing(Grid::Contents, row);
    bench.actions.sendToBriefing(Grid::Contents, row);
    bench.actions.sendToBriefing(Grid::Contents, row + 1);
    const QStringList item{u"城管执法"_s, u"天涯"_s, u"http://bbs.a.cn/t/1"_s, u"09:30:05"_s, u"2024-05-09"_s};
    QCOMPARE(bench.rows(u"select 标题,所在网站,链接,发现时间,发现日期 from jbzl order by ID"_s),
             (QList<QStringList>{item, item}));
    QVERIFY(bench.dialogs.shown.isEmpty());
}

void TestResultActions::serverGetsTheStoredRecord_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("posts");
    QTest::addColumn<int>("warnings");
    QTest::newRow("stored record") << true << 200 << 1 << 0;
    QTest::newRow("record deleted since") << false << 200 << 0 << 0;
    // A 500 answer still counts as one request; the failure is logged once as a warning and no
    // dialog is shown.
    QTest::newRow("server fails: swallowed, logged") << true << 500 << 1 << 1;
}

void TestResultActions::serverGetsTheStoredRecord()
{
    QFETCH(bool, stored);
    QFETCH(int, status);
    QFETCH(int, posts);
    QFETCH(int, warnings);
    ActionBench bench;
    const ServiceWarnings log;
    FakeReply answer = FakeReply::page("ok");
    answer.status = status;
    bench.web.serveForm("/yqsenddata.asp", answer);
    const int row = bench.addHit(Grid::Microblogs, u"微博 & 城管"_s, u"http://t.qq.com/p/1"_s);
    if (!stored)
        bench.database.exec(u"delete * from data"_s);
    bench.actions.sendToServer(Grid::Microblogs, row);
    // The send runs on the global thread pool, so the counts are only final once every pool task
    // is done.
    QVERIFY(QThreadPool::globalInstance()->waitForDone());
    const QList<FakeRequest> sent = bench.web.requestsTo("/yqsenddata.asp");
    QCOMPARE(sent.size(), posts);
    QCOMPARE(log.lines().size(), warnings);
    QVERIFY(bench.dialogs.shown.isEmpty());
    if (stored) {
        // The title travels GBK-encoded and is compared after decoding; the microblog grid sends
        // flag 2.
        QCOMPARE(Text::fromGbk(sent[0].formValue("title")), u"微博 & 城管"_s);
        QCOMPARE(sent[0].formValue("flag"), "2"_ba);
    }
}

// The window's thread goes on while the server holds its answer; the time-out that ends the send is swallowed and
// logged when it comes.
void TestResultActions::sendingDoesNotHoldTheWindow()
{
    ActionBench bench;
    BuiltinSettings impatient = bench.builtin;
    impatient.connectTimeoutMs = 500; // the whole send may take their sum
    impatient.uiReadTimeoutMs = 500;
    // A separate client and action set are built here so the short time-outs apply only to this
    // test, while the bench's own actions keep the defaults.
    const ServiceClient service(impatient);
    ResultActions actions{{bench.titles, bench.contents, bench.microblogs},
                          {bench.database, service, bench.config.snapshot, bench.builtin, bench.dialogs, bench.links}};
    FakeReply held = FakeReply::page("ok");
    // The fake server holds its answer far longer than the two time-outs, so the send can only end
    // by timing out.
    held.stallMs = 10000;
    bench.web.serveForm("/yqsenddata.asp", held);
    const int row = bench.addHit(Grid::Titles, u"城管执法"_s, u"http://bbs.a.cn/t/1"_s);
    const ServiceWarnings log;

    actions.sendToServer(Grid::Titles, row);
    qsizetype warningsOnTimer = -1;
    // A zero timer runs on the next pass of the event loop; that it fires, and finds no warning
    // yet, shows the send has not blocked this thread.
    QTimer::singleShot(0, this, [&] { warningsOnTimer = log.lines().size(); });
    QTRY_COMPARE(warningsOnTimer, qsizetype(0));

    // The warning arrives once the time-outs run out, and exactly one request was made.
    QTRY_COMPARE(log.lines().size(), 1);
    QVERIFY(log.lines().first().startsWith(u"manual send to the collection server failed:"_s));
    QCOMPARE(bench.web.requestsTo("/yqsenddata.asp").size(), 1);
    QVERIFY(bench.dialogs.shown.isEmpty());
}

void TestResultActions::savedPageNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // Characters a file name cannot hold become "-" in the proposed name; ".html" is added to a
    // chosen name that lacks it, and a suffix already there, in any case, is kept as typed.
    QTest::newRow("characters a file name cannot hold")
        << u"市长/拆迁?问题:回复"_s << u"市长-拆迁-问题-回复"_s << u"page"_s << u"page.html"_s;
    QTest::newRow("suffix not doubled") << u"城管执法"_s << u"城管执法"_s << u"page.html"_s << u"page.html"_s;
    QTest::newRow("suffix in capitals not doubled")
        << u"城管执法"_s << u"城管执法"_s << u"PAGE.HTML"_s << u"PAGE.HTML"_s;
}

void TestResultActions::savedPageNames()
{
    QFETCH(QString, title);
    QFETCH(QString, proposed);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    ActionBench bench;
    const QByteArray page = Text::toGbk(u"<html><title>城管</title></html>\r\n"_s);
    bench.web.serve("/t/1", FakeReply::page(page));
    const int row = bench.addHit(Grid::Titles, title, bench.web.url(u"/t/1"));
    bench.dialogs.fileNames = {bench.path(chosen)};

    bench.actions.savePage(Grid::Titles, row);

    QCOMPARE(bench.dialogs.choices.size(), 1);
    QCOMPARE(bench.dialogs.choices[0].proposedName, proposed);
    QCOMPARE(bench.dialogs.choices[0].filter, u"*.html"_s);
    // The page is written byte for byte as fetched, GBK and line ending included.
    QCOMPARE(fileBytes(bench.path(written)), page);
    QCOMPARE(QDir(bench.dir.path()).entryList({u"*.html"_s, u"*.HTML"_s}), QStringList{written});
    QCOMPARE(bench.dialogs.texts(), QStringList{u"本条数据已保存。"_s});
    // The fetch asks for HTML with the Accept header shown here.
    QCOMPARE(bench.web.requestsTo("/t/1")[0].header("Accept"), "text/html, */*"_ba);
}

void TestResultActions::savingThatEndsEarly_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("dialogsOpened");
    QTest::addColumn<QStringList>("messages");
    const QStringList failed{u"打开网页失败，保存没有成功"_s};
    // An empty scripted name stands for a cancelled dialog, which ends the save with no message; a
    // 404 ends it before the dialog opens at all; a name inside a missing directory opens the
    // dialog and then fails to write.
    QTest::newRow("cancelled") << FakeReply::page("page") << QString() << 1 << QStringList();
    QTest::newRow("page not found") << FakeReply::error(404) << u"page"_s << 0 << failed;
    QTest::newRow("file cannot be written") << FakeReply::page("page") << u"missing/page"_s << 1 << failed;
}

void TestResultActions::savingThatEndsEarly()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, chosen);
    QFETCH(int, dialogsOpened);
    QFETCH(QStringList, messages);
    ActionBench bench;
    bench.web.serve("/t/1", reply);
    const int row = bench.addHit(Grid::Titles, u"城管执法"_s, bench.web.url(u"/t/1"));
    bench.dialogs.fileNames = {chosen.isEmpty() ? QString() : bench.path(chosen)};
    bench.actions.savePage(Grid::Titles, row);
    QCOMPARE(bench.dialogs.choices.size(), dialogsOpened);
    QCOMPARE(bench.dialogs.texts(), messages);
    // No case may leave a partial HTML file in the folder.
    QCOMPARE(QDir(bench.dir.path()).entryList({u"*.html"_s}), QStringList());
}

void TestResultActions::exportWritesHeaderAndShownRows_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<QStringList>>("sheet");
    QTest::newRow("hits") << QStringList{u"城管暴力执法"_s, u"Mayor's mailbox & 拆迁"_s}
                          << QList<QStringList>{
                                 header,
                                 {u"1"_s, u" 城管暴力执法"_s, u"城管"_s, u"昨天"_s, u"天涯"_s},
                                 {u"2"_s, u" Mayor's mailbox & 拆迁"_s, u"城管"_s, u"昨天"_s, u"天涯"_s}};
    // An empty grid still gives the header row.
    QTest::newRow("only the two empty rows") << QStringList() << QList<QStringList>{header};
}

void TestResultActions::exportWritesHeaderAndShownRows()
{
    QFETCH(QStringList, titles);
    QFETCH(QList<QStringList>, sheet);
    ActionBench bench;
    for (const QString& title : titles)
        bench.addHit(Grid::Contents, title, u"http://bbs.a.cn/t/"_s + title);
    bench.dialogs.fileNames = {bench.path(u"导出"_s)};

    bench.actions.exportGrid(Grid::Contents);

    QCOMPARE(bench.dialogs.choices.size(), 1);
    QCOMPARE(bench.dialogs.choices[0].proposedName, u"网络舆情监控数据2024-5-10"_s);
    QCOMPARE(bench.dialogs.choices[0].filter, u"*.xlsx"_s);
    // The writer adds the .xlsx suffix to the chosen name, and the sheet must match the header and
    // shown rows exactly.
    QCOMPARE(XlsxSheet::rows(bench.path(u"导出.xlsx"_s)), sheet);
    QCOMPARE(QDir(bench.dir.path()).entryList({u"导出*"_s}), QStringList{u"导出.xlsx"_s});
    QCOMPARE(bench.dialogs.texts(), QStringList{u"成功地导出数据到电子表格！"_s});
}

void TestResultActions::exportToAnUnwritablePlace()
{
    ActionBench bench;
    bench.addHit(Grid::Titles, u"城管执法"_s, u"http://bbs.a.cn/t/1"_s);
    bench.dialogs.fileNames = {bench.path(u"missing/导出.xlsx"_s)};
    bench.actions.exportGrid(Grid::Titles);
    QCOMPARE(bench.dialogs.shown.size(), 1);
    QCOMPARE(bench.dialogs.shown[0].caption, u"错误"_s);
    QCOMPARE(bench.dialogs.shown[0].icon, Dialogs::Icon::Error);
    QCOMPARE(bench.dialogs.shown[0].text, unwritableText);
    // The failed export does not create the missing directory.
    QVERIFY(!QFile::exists(bench.path(u"missing"_s)));
}

void TestResultActions::failedWriteLeavesTheOldFile()
{
    const QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"old.xlsx"_s);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the earlier export");
    old.close();
    // A cell holds at most 32767 characters: the writer fails after it has begun.
    const SpreadsheetTable tooLong{header, {{u"1"_s, u"长"_s.repeated(40000)}}};

    const std::optional<SpreadsheetFailure> failure = writeSpreadsheet(path, tooLong);

    QVERIFY(failure);
    // A write that fails after it began is told apart from a file that cannot be written at all.
    QVERIFY(!failure->fileUnwritable);
    QVERIFY(!failure->text.isEmpty());
    QCOMPARE(fileBytes(path), "the earlier export"_ba);
    // Hidden files are listed too, so any leftover scratch file of the writer would show up; only
    // the earlier file may remain, with its old bytes.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"old.xlsx"_s});
}

// Each reserved, separator or control character becomes one "-"; a leading blank and "../" cannot
// make a hidden file or climb to a parent; a long title is cut to 66 characters, never through the
// middle of one.
void TestResultActions::fileNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain title") << u"城管执法"_s << u"城管执法"_s;
    QTest::newRow("path separators") << u"a/b\\c"_s << u"a-b-c"_s;
    QTest::newRow("reserved characters") << u"x:*?\"<>|y"_s << u"x-------y"_s;
    QTest::newRow("control characters") << u"a\tb\nc"_s << u"a-b-c"_s;
    QTest::newRow("no hidden file, no parent") << u" ../..城管"_s << u"-..城管"_s;
    QTest::newRow("long title cut to whole characters") << u"城"_s.repeated(100) << u"城"_s.repeated(66);
}

void TestResultActions::fileNames()
{
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QCOMPARE(FileNames::safeFileName(text), safe);
}

// A guiless main gives the tests a core event loop, which the zero timer and the polling compares
// need; the moc include is required because the Q_OBJECT class lives in this source file.
QTEST_GUILESS_MAIN(TestResultActions)
#include "TestResultActions.moc"
