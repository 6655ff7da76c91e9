/*
 * Checks the program running without a window: the tab-separated line HitPrinter writes per hit,
 * the printer following each intake of a Monitor, HeadlessDialogs answering questions with the
 * safe choice and logging them, and the real program started as a service process. In-process
 * tests build an Installation or a HeadlessService with the clock pinned to foundAt by init. Tests
 * that start the program clear that pinned time first and drive the child through HeadlessService:
 * start it, read its printed lines and log, and end it by a signal. Those tests cover webhook
 * pushes, results files it cannot use or must set aside, and leftovers of killed saves.
 */
#include "app/HitPrinter.h"
#include "base/platform/Clock.h"
#include "base/platform/HeadlessDialogs.h"
#include "base/text/Text.h"
#include "config/ConfigFiles.h"
#include "config/SiteRecord.h"
#include "search/content/ContentIntake.h"
#include "search/microblog/MicroblogIntake.h"
#include "search/watchedusers/WatchedUserIntake.h"
#include "search/watchedusers/WatchedUserSearch.h"
#include "store/ResultsDatabase.h"
#include "store/StoredWatchedUsers.h"
#include "support/Fixtures.h"
#include "support/ForeignResultsFiles.h"
#include "support/HeadlessService.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Serves both as the pinned clock and as the time stamp at the start of each expected line.
const QDateTime foundAt(QDate(2024, 5, 10), QTime(9, 30, 5));
} // namespace

namespace {
// What a hit printer that follows a run writes, kept in memory.
struct PrintedLines {
    // Declared before buffer, and buffer before printer, so each exists before the member built on
    // it.
    QByteArray output;
    QBuffer buffer{&output};
    HitPrinter printer{buffer};

    explicit PrintedLines(Monitor& monitor)
    {
        // Opened before following the monitor, so no hit is emitted while the buffer is closed;
        // isOpen lets tests check the open.
        buffer.open(QIODevice::WriteOnly);
        printer.follow(monitor);
    }
    bool isOpen() const { return buffer.isOpen(); }
};
} // namespace

class TestHeadless final : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixedNow(foundAt); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void hitLine_data();
    void hitLine();
    void everyIntakesHitIsPrinted_data();
    void everyIntakesHitIsPrinted();
    void boardHitsArePrintedAsTheyAreTaken();
    void questionsGetTheSafeAnswerAndAreLogged();
    void programRunsWithoutADisplayAndEndsByASignal_data();
    void programRunsWithoutADisplayAndEndsByASignal();
    void headlessRunSendsItsHitsThroughTheWebhook();
    void foreignResultsFileIsSetAsideAndANewStoreKeepsTheHits_data();
    void foreignResultsFileIsSetAsideAndANewStoreKeepsTheHits();
    void unopenableResultsFileEndsTheRun_data();
    void unopenableResultsFileEndsTheRun();
    void startRemovesLeftoversOfKilledSaves();
    void signalEndsTheProgramWhileTheFinderReadsAPageOfManyTags();
};

void TestHeadless::hitLine_data()
{
    QTest::addColumn<int>("kind");
    // Any kind is followed by these four fields in this order.
    QTest::addColumn<QStringList>("fields"); // site, keywords, title, link
    QTest::addColumn<QString>("line");
    // A line is the time stamp, the kind word, then site, keywords, title and link, tab-separated
    // and ended by a newline.
    QTest::newRow("title hit") << int(HitPrinter::Kind::Title)
                               << QStringList{u"城市杂谈"_s, u"市长,拆迁"_s, u"市长信箱回复了拆迁问题"_s,
                                              u"http://bbs.example/t/1.html"_s}
                               << u"2024-05-10 09:30:05\ttitle\t城市杂谈\t市长,拆迁\t市长信箱回复了拆迁问题\t"
                                  u"http://bbs.example/t/1.html\n"_s;
    // The site is trimmed and its tab turns into a blank, "\r\n" becomes one blank, U+2028 too,
    // and the link's trailing line break is dropped rather than turned into a blank.
    QTest::newRow("tabs and line breaks become blanks")
        << int(HitPrinter::Kind::Microblog)
        << QStringList{u" 微博\t大厅 "_s, u"城管"_s, u"第一行\r\n第二行\u2028第三行"_s, u"http://mb.example/\n"_s}
        << u"2024-05-10 09:30:05\tmicroblog\t微博 大厅\t城管\t第一行 第二行 第三行\thttp://mb.example/\n"_s;
    // Empty fields leave adjacent tabs, so every column keeps its position.
    QTest::newRow("empty fields keep their place")
        << int(HitPrinter::Kind::WatchedUser) << QStringList{QString(), u"老王"_s, QString(), u"http://x/"_s}
        << u"2024-05-10 09:30:05\tuser\t\t老王\t\thttp://x/\n"_s;
}

void TestHeadless::hitLine()
{
    QFETCH(int, kind);
    QFETCH(QStringList, fields);
    QFETCH(QString, line);
    // The kind travels through the data row as an int and is cast back here.
    const HitPrinter::Hit hit{HitPrinter::Kind(kind), fields[0], fields[1], fields[2], fields[3]};
    QCOMPARE(QString::fromUtf8(HitPrinter::line(foundAt, hit)), line);
}

void TestHeadless::everyIntakesHitIsPrinted_data()
{
    QTest::addColumn<QString>("intake");
    QTest::addColumn<QString>("line");
    QTest::newRow("title") << u"title"_s << u"2024-05-10 09:30:05\ttitle\t论坛\t市长\t标题\thttp://t/\n"_s;
    QTest::newRow("content") << u"content"_s << u"2024-05-10 09:30:05\tcontent\t论坛\t市长\t标题\thttp://t/\n"_s;
    QTest::newRow("microblog") << u"microblog"_s
                               << u"2024-05-10 09:30:05\tmicroblog\t大厅\t城管\t微博正文\thttp://m/\n"_s;
    QTest::newRow("watched user") << u"user"_s << u"2024-05-10 09:30:05\tuser\t论坛\t老王\t帖子\thttp://u/\n"_s;
}

// The printer listens to what each intake tells the pop-ups of a hit it took.
void TestHeadless::everyIntakesHitIsPrinted()
{
    QFETCH(QString, intake);
    QFETCH(QString, line);
    Installation run;
    run.startRun();
    PrintedLines printed(*run.monitor);
    QVERIFY(printed.isOpen());

    // Fields left out of the designated initializers keep their defaults.
    const PostAlertInput post{.title = u"标题"_s, .keywords = u"市长"_s, .site = u"论坛"_s, .link = u"http://t/"_s};
    // Each intake's alertRequested is emitted by hand; microblog and watched-user intakes take
    // their own input types, whose fields land in the columns the expected lines show, e.g. the
    // user name in the keywords column.
    if (intake == u"title")
        emit run.monitor->titles().intake().alertRequested(post);
    else if (intake == u"content")
        emit run.monitor->contents().intake().alertRequested(post);
    else if (intake == u"microblog")
        emit run.monitor->microblogs().intake().alertRequested(
            {u"微博正文"_s, u"城管"_s, u"大厅"_s, u"http://m/"_s, u"1"_s});
    else
        emit run.monitor->watchedUsers().intake().alertRequested({u"老王"_s, u"论坛"_s, u"帖子"_s, u"http://u/"_s});
    // Exactly one line per emitted hit.
    QCOMPARE(QString::fromUtf8(printed.output), line);
}

void TestHeadless::boardHitsArePrintedAsTheyAreTaken()
{
    HeadlessService run;
    run.startRun();
    PrintedLines printed(*run.monitor);
    QVERIFY(printed.isOpen());
    run.walkAndTick();

    const QList<QByteArray> lines = HeadlessService::linesOf(printed.output);
    // One printed line per title hit in the grid, and the seeded board gives at least three.
    QCOMPARE(lines.size(), run.monitor->titles().grid().hitCount());
    QVERIFY(lines.size() >= 3);
    // The printed title hits are the same set as those stored in the results file.
    QCOMPARE(HeadlessService::titleHitsOf(lines), HeadlessService::storedTitleHits(run.dir.filePath(u"zxly.dat"_s)));
    // Checked up to the host only, since the fake server's port varies.
    QVERIFY(printed.output.contains("\ttitle\t城市杂谈\t城管\t城管暴力执法视频曝光引热议\thttp://127.0.0.1:"));
}

void TestHeadless::questionsGetTheSafeAnswerAndAreLogged()
{
    HeadlessDialogs dialogs;
    // Called through the Dialogs base, as the program calls them.
    Dialogs& seam = dialogs;
    // ignoreMessage both expects the exact log text and hides it; the test fails if it is not
    // logged.
    QTest::ignoreMessage(QtInfoMsg, "question answered with Cancel: 提示  确实要退出吗？");
    // A question is answered with Cancel, so confirm returns false.
    QVERIFY(!seam.confirm(u" 确实要退出吗？"_s));
    QTest::ignoreMessage(QtInfoMsg, "no file chosen to save 城管.html");
    // No file is ever chosen, so both file dialogs return an empty path.
    QVERIFY(seam.chooseSaveFile({{}, u"城管.html"_s, u"*.html"_s}).isEmpty());
    QTest::ignoreMessage(QtInfoMsg, "no file chosen to open *.*");
    QVERIFY(seam.chooseOpenFile({{}, {}, u"*.*"_s}).isEmpty());
    // An error is logged as a warning, the other dialogs as info.
    QTest::ignoreMessage(QtWarningMsg, "error message: 错误 发生错误，请联系作者");
    seam.fail(u"发生错误，请联系作者"_s);
    QTest::ignoreMessage(QtInfoMsg, "message: 提示 图片已保存。");
    seam.inform(u"图片已保存。"_s);
}

void TestHeadless::programRunsWithoutADisplayAndEndsByASignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

// The program as the service starts it: no display, no widget, hits on standard output as they are taken.
void TestHeadless::programRunsWithoutADisplayAndEndsByASignal()
{
    QFETCH(int, signal);
    // Works with the real clock, as the started program does.
    Clock::setFixedNow(std::nullopt);
    HeadlessService service;
    service.start(programPath());
    service.verifyHitsThenEndBy(signal);
}

// vestrel.ini's [push] channels serve a run without a window as they serve the desktop: each printed hit reaches the
// webhook, and the address's token stays out of the log.
void TestHeadless::headlessRunSendsItsHitsThroughTheWebhook()
{
    Clock::setFixedNow(std::nullopt);
    HeadlessService service;
    service.web.serveForm("/hook", FakeReply::page("ok", "text/plain"));
    // The token sits in the address's query; the log is checked for it after the run ends.
    service.setBuiltin(u"push/webhook"_s, service.web.url(u"/hook?token=T0kenOfTheHook"_s));
    // Only title hits are pushed.
    service.setBuiltin(u"push/kinds"_s, u"title"_s);
    service.start(programPath());
    QTRY_VERIFY_WITH_TIMEOUT(service.lines().size() >= 3, 30000);
    const HeadlessService::TitleHits printed = HeadlessService::titleHitsOf(service.lines());
    QVERIFY(!printed.isEmpty());
    // Gathers the title and link of every hit in the "hits" array of each JSON body posted to the
    // hook.
    const auto pushed = [&service] {
        HeadlessService::TitleHits hits;
        for (const FakeRequest& request : service.web.requestsTo("/hook")) {
            for (const QJsonValue& hit : QJsonDocument::fromJson(request.body).object()[u"hits"_s].toArray())
                hits.insert({hit[u"title"_s].toString(), hit[u"link"_s].toString()});
        }
        return hits;
    };
    // Retries until the pushed pairs include every printed one.
    QTRY_VERIFY_WITH_TIMEOUT(pushed().contains(printed), 30000);
    service.endBy(SIGTERM);
    QVERIFY2(!service.log.contains("T0kenOfTheHook"), service.log.constData());
}

void TestHeadless::foreignResultsFileIsSetAsideAndANewStoreKeepsTheHits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Such a name already exists, so the aside file must take the next free one.
    QTest::addColumn<QString>("taken"); // a name that is not free
    QTest::addColumn<QString>("aside");
    QTest::addColumn<QString>("what"); // what the box says the file is
    QTest::newRow("the Windows program's Jet file")
        << ForeignResultsFiles::jet() << QString() << u"zxly.dat.jet"_s << u"是Windows版程序的Access数据库"_s;
    // With zxly.dat.jet taken, the Jet file goes to zxly.dat.jet.1.
    QTest::newRow("a Jet file where an older one was set aside")
        << ForeignResultsFiles::jet() << u"zxly.dat.jet"_s << u"zxly.dat.jet.1"_s << u"是Windows版程序的Access数据库"_s;
    QTest::newRow("an unknown file") << QByteArray("\x1f\x8b\x08\x00 compressed") << QString() << u"zxly.dat.unknown"_s
                                     << u"不是本程序的数据库"_s;
}

// The Windows program's results file, brought along with its configuration files, is moved aside as it is; the run
// stores its hits in a new file, and says so on standard error.
void TestHeadless::foreignResultsFileIsSetAsideAndANewStoreKeepsTheHits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, taken);
    QFETCH(QString, aside);
    QFETCH(QString, what);
    Clock::setFixedNow(std::nullopt);
    HeadlessService service;
    const QDir dir(service.dir.path());
    QVERIFY(writeFileBytes(dir.filePath(u"zxly.dat"_s), bytes));
    // The occupying file holds "older", which must survive untouched.
    QVERIFY(taken.isEmpty() || writeFileBytes(dir.filePath(taken), "older"));

    service.start(programPath());
    service.verifyHitsThenEndBy(SIGTERM);
    // The aside file keeps the original bytes exactly.
    QCOMPARE(fileBytes(dir.filePath(aside)), bytes);
    QVERIFY(taken.isEmpty() || fileBytes(dir.filePath(taken)) == "older");
    // The new zxly.dat starts with the 16-byte SQLite file header.
    QVERIFY(fileBytes(dir.filePath(u"zxly.dat"_s)).startsWith(QByteArray("SQLite format 3\0", 16)));
    QVERIFY2(service.log.contains(
                 QByteArray(" moved unchanged to " + dir.filePath(aside).toUtf8() + ", and a new store is made")),
             service.log.constData());
    QVERIFY2(service.log.contains((u"message: 提示 数据库文件zxly.dat"_s + what).toUtf8()), service.log.constData());
}

void TestHeadless::unopenableResultsFileEndsTheRun_data()
{
    QTest::addColumn<bool>("locked"); // else damaged
    QTest::addColumn<QString>("reason");
    QTest::newRow("damaged") << false << u"文件已损坏，请从备份中恢复该文件。"_s;
    QTest::newRow("locked by another program") << true << u"文件正被其他程序使用，请关闭该程序后重新启动本程序。"_s;
}

// An SQLite file that cannot be opened is the program's own: it stays as it is, and the run ends with a reason
// rather than storing nothing.
void TestHeadless::unopenableResultsFileEndsTheRun()
{
    QFETCH(bool, locked);
    QFETCH(QString, reason);
    HeadlessService service;
    const QDir dir(service.dir.path());
    const QString path = dir.filePath(u"zxly.dat"_s);
    QByteArray bytes;
    {
        QSqlDatabase locker = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"locker"_s);
        if (locked) {
            locker.setDatabaseName(path);
            QVERIFY(locker.open());
            QSqlQuery query(locker);
            // Creating a table makes SQLite write the file, so there are bytes to read and
            // compare.
            QVERIFY(query.exec(u"create table data(ID integer primary key)"_s));
            // Before the lock: closing any descriptor of the file ends the locks this process holds on it.
            bytes = fileBytes(path);
            // Holds an exclusive lock the program cannot get past.
            QVERIFY(query.exec(u"begin exclusive"_s));
        } else {
            bytes = ForeignResultsFiles::damagedSqlite();
            QVERIFY(writeFileBytes(path, bytes));
        }

        service.start(programPath());
        // The program must end on its own, within 30 seconds, without a signal.
        QVERIFY(service.program.waitForFinished(30000));
        QCOMPARE(service.program.exitStatus(), QProcess::NormalExit);
        // Exit code 1; on failure the log so far is shown.
        QVERIFY2(service.program.exitCode() == 1, service.logSoFar().constData());
        // Releases the lock only after the program has ended.
        locker.close();
    }
    QSqlDatabase::removeDatabase(u"locker"_s);
    // The file is left as it was, damaged or locked.
    QCOMPARE(fileBytes(path), bytes);
    // Nothing is set aside: zxly.dat is the only file of that prefix, hidden ones included.
    QCOMPARE(dir.entryList({u"zxly.dat*"_s}, QDir::Files | QDir::Hidden), QStringList{u"zxly.dat"_s});
    const QString log = QString::fromUtf8(service.logSoFar());
    QVERIFY2(log.contains(u"error message: 错误 无法打开数据库文件：\n "_s + path + u"\n原因："_s + reason),
             qPrintable(log));
}

// A configuration file's save killed mid-way leaves its new content under a temporary name, which the next start
// removes.
void TestHeadless::startRemovesLeftoversOfKilledSaves()
{
    HeadlessService service;
    const QDir dir(service.dir.path());
    const QByteArray sites = fileBytes(dir.filePath(u"zxtnbasex.dat"_s));
    // The leftover has the config file's name plus a random suffix and holds the same content.
    const QString leftover = dir.filePath(u"zxtnbasex.dat.qWeRty"_s);
    const QString backup = dir.filePath(u"zxtnbasex.dat.bak"_s);
    // A backup with the .bak suffix is written too, to show it is not taken for a leftover.
    QVERIFY(writeFileBytes(leftover, sites) && writeFileBytes(backup, sites));

    service.start(programPath());
    QTRY_VERIFY_WITH_TIMEOUT(
        service.logSoFar().contains(QByteArray("removed \"" + leftover.toUtf8() + "\" left by a save that was killed")),
        30000);
    QVERIFY(!QFile::exists(leftover));
    // The backup survives unchanged.
    QCOMPARE(fileBytes(backup), sites);
    service.endBy(SIGTERM);
}

// The finder's only board is a link text of a hundred thousand tags before the author "zhang", a page that once held
// the finder, and so the program's end, for a long time; the signal comes once the page was fetched.
void TestHeadless::signalEndsTheProgramWhileTheFinderReadsAPageOfManyTags()
{
    Clock::setFixedNow(std::nullopt);
    HeadlessService service;
    // One link whose text starts with 100000 "<b>" tags, the rest encoded as GBK.
    service.web.serve("/tags",
                      FakeReply::page("<html><body><a href=\"/t/1.html\">" + QByteArray("<b>").repeated(100000) +
                                      Text::toGbk(u"中文中文中</a></td><td>zhang</td></body></html>"_s)));
    const ConfigFiles files(service.dir.path());
    // The sites file lists this page as the only board.
    QVERIFY(files.writeSites(
        {formatSiteRecord({u"城市杂谈"_s, service.web.url(u"/tags"), service.web.baseUrl(), u"城市杂谈_演示论坛"_s})}));
    // Only the finder reads boards.
    QVERIFY(files.writeParameters(
        {service.web.url(u"/yq"), u"xx"_s, u"yy"_s, u"1"_s, u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"1"_s}));
    {
        // A fresh store, checked as newly created, holding the watched user "zhang" so the finder
        // looks for that author.
        ResultsDatabase db(u"seed"_s);
        QVERIFY(db.openOrCreate(service.dir.filePath(ResultsDatabase::fileName())).created);
        StoredWatchedUsers(db).insertWatchedUser({u"zhang"_s, u"城市杂谈"_s, u"0"_s});
    }
    service.start(programPath());
    // The signal is sent only after the page was fetched, within up to 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!service.web.requestsTo("/tags").isEmpty(), 30000);
    // Ending by SIGTERM must succeed while the finder is still reading the page.
    service.endBy(SIGTERM);
}

QTEST_GUILESS_MAIN(TestHeadless)
#include "TestHeadless.moc"
