/*
 * Starts the built program as a separate process and checks it from outside: the files and
 * database it creates in its data directory, its exit status, its standard streams, its log, and
 * the requests it sends to a FakeWeb fixture server. startProgram forces the offscreen platform
 * and passes --data-dir. readLog reads vestrel.log afresh on each call, so QTRY loops can poll it.
 * StalledWorld writes vestrel.ini and the sites file before the program starts. Tests that leave
 * the program running end it through endBySigterm, which expects a normal exit with status 0.
 */
#include "fakeweb/FakeWeb.h"
#include "support/Fixtures.h"
#include "support/PrivateCluster.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// The built program, started as a user would start it (offscreen).
class TestProgram final : public QObject {
    Q_OBJECT

private slots:
    void freshDirectorySecondStartAndSigterm();
    void uncreatableDataDirectoryEndsWithStatusOne();
    void commandLineIsAnsweredWithoutADisplay_data();
    void commandLineIsAnsweredWithoutADisplay();
    void showsAtOnceAndEndsInOrderWhileTheNetworkStalls_data();
    void showsAtOnceAndEndsInOrderWhileTheNetworkStalls();
    void logNamesAFailedFetchAndNoCookie();
    void dbOptionKeepsTheResultsInAPostgresqlStore();

private:
    // Any extra arguments follow "--data-dir <dataDir>".
    static void startProgram(QProcess& process, const QString& dataDir, const QStringList& moreArguments = {});
    static void verifyDefaultFiles(const QDir& dir);
    // Opens the SQLite file read-only and compares its tables and a few columns.
    static void verifyNewDatabase(const QString& path);
    static QByteArray readLog(const QDir& dir);
    // Sends SIGTERM and expects a normal exit with status 0 within 10000 ms.
    static void endBySigterm(QProcess& process);
};

// A data directory whose service and boards are the fixture server's.
struct StalledWorld {
    FakeWeb web;
    QTemporaryDir root;
    // Initialized after root, whose path it takes; the directory itself is made in the
    // constructor.
    QDir dir{root.filePath(QStringLiteral("data"))};

    StalledWorld()
    {
        // Constructing a QDir does not create the directory, and the INI file below needs it.
        QDir().mkpath(dir.path());
        // Both keys point at the fixture server; QSettings writes them out when ini is destroyed
        // at the end of the constructor.
        QSettings ini(dir.filePath(QStringLiteral("vestrel.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("service/base"), web.url(u"/yq"));
        ini.setValue(QStringLiteral("search/engine"), web.url(u"/engine"));
    }
    void setBoards(const QStringList& paths)
    {
        // Opening WriteOnly truncates the file, so each call replaces every board; one record per
        // path, with CRLF line ends.
        QFile sites(dir.filePath(QStringLiteral("zxtnbasex.dat")));
        QVERIFY(sites.open(QIODevice::WriteOnly));
        for (const QString& path : paths)
            sites.write("board" + web.url(path).toLatin1() + "&&&2" + web.baseUrl().toLatin1() + "&&&1board\r\n");
    }
};

void TestProgram::startProgram(QProcess& process, const QString& dataDir, const QStringList& moreArguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program show its window without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(programPath(), QStringList{QStringLiteral("--data-dir"), dataDir} + moreArguments);
    QVERIFY(process.waitForStarted());
}

void TestProgram::verifyDefaultFiles(const QDir& dir)
{
    // Each of the six default files must exist; a missing one is named in the failure message.
    for (const char* name :
         {"zxtnbasex.dat", "wbbasex.dat", "zxtnjsq1.dat", "wbgjz.dat", "zxtnip5.dat", "searchbg.dat"})
        QVERIFY2(dir.exists(QLatin1String(name)), name);

    QFile rules(dir.filePath(QStringLiteral("zxtnjsq1.dat")));
    QVERIFY(rules.open(QIODevice::ReadOnly));
    const QByteArray bytes = rules.readAll();
    // Decoded as GB18030, the rules file holds exactly four rules, each ended by CRLF.
    QCOMPARE(QStringDecoder("GB18030").decode(bytes).operator QString(),
             QStringLiteral("市长&1\r\n城管&1\r\n拆迁&1\r\n公安&1\r\n"));
    QVERIFY(bytes.contains("\xca\xd0\xb3\xa4")); // 市长 in GBK
}

void TestProgram::verifyNewDatabase(const QString& path)
{
    {
        // A named connection "check" leaves the default connection alone; the inner block destroys
        // db before removeDatabase, which Qt needs so that no handle stays in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        // Read-only, so the check cannot change the program's database.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        QStringList tables = db.tables();
        // SQLite creates sqlite_sequence by itself for AUTOINCREMENT tables, so it is left out of
        // the comparison.
        tables.removeAll(QStringLiteral("sqlite_sequence"));
        tables.sort();
        const QStringList expected{QStringLiteral("city"),       QStringLiteral("citybase"),
                                   QStringLiteral("cityleibie"), QStringLiteral("data"),
                                   QStringLiteral("jbzl"),       QStringLiteral("person"),
                                   QStringLiteral("personr"),    QStringLiteral("push_outbox"),
                                   QStringLiteral("run"),        QStringLiteral("sj")};
        QCOMPARE(tables, expected);
        // Neither person table may have a 网站标题 column, while data must have 读取否.
        QCOMPARE(db.record(QStringLiteral("personr")).indexOf(QStringLiteral("网站标题")), -1);
        QCOMPARE(db.record(QStringLiteral("person")).indexOf(QStringLiteral("网站标题")), -1);
        QVERIFY(db.record(QStringLiteral("data")).indexOf(QStringLiteral("读取否")) >= 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

void TestProgram::freshDirectorySecondStartAndSigterm()
{
    QTemporaryDir root;
    const QDir dir(root.filePath(QStringLiteral("data")));
    QProcess first;
    startProgram(first, dir.path());
    // The log line marks that the first instance has finished starting and made its files.
    QTRY_VERIFY_WITH_TIMEOUT(readLog(dir).contains("main window shown"), 30000);
    verifyDefaultFiles(dir);
    verifyNewDatabase(dir.filePath(QStringLiteral("zxly.dat")));

    QProcess second;
    startProgram(second, dir.path());
    // With the first instance still running, a second start on the same directory ends by itself
    // with status 0.
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
}

void TestProgram::uncreatableDataDirectoryEndsWithStatusOne()
{
    QTemporaryDir root;
    // A plain file where a directory is expected: "plain-file/data" cannot be created.
    QFile blocker(root.filePath(QStringLiteral("plain-file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QProcess process;
    startProgram(process, blocker.fileName() + QStringLiteral("/data"));
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    // The reason goes to standard error, starting with the program's name.
    QVERIFY(process.readAllStandardError().contains("vestrel: "));
}

void TestProgram::commandLineIsAnsweredWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // Matched as a substring; an empty value matches any output, so the rows that give none check
    // nothing on standard output.
    QTest::addColumn<QByteArray>("output"); // on standard output
    QTest::addColumn<QByteArray>("error");  // the one line on standard error
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << QByteArray("--headless") << QByteArray();
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << QByteArray("vestrel 4.1\n")
                               << QByteArray();
    QTest::newRow("an unknown option") << QStringList{QStringLiteral("--bogus")} << 1 << QByteArray()
                                       << QByteArray("Unknown option 'bogus'.\n");
    QTest::newRow("a windowed run") << QStringList() << 1 << QByteArray()
                                    << QByteArray("vestrel: no display to show the window on (neither DISPLAY nor "
                                                  "WAYLAND_DISPLAY is set): start it in a desktop session, or with "
                                                  "--headless to run without a window\n");
}

// Started from a console without a display, the program answers in lines; it neither aborts nor makes a window.
void TestProgram::commandLineIsAnsweredWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, error);
    QTemporaryDir root;
    const QString dataDir = root.filePath(QStringLiteral("data"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With none of these set, the windowed run has no display to use.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(programPath(), QStringList{QStringLiteral("--data-dir"), dataDir} + arguments);
    QVERIFY(program.waitForFinished(30000));
    const QByteArray printed = program.readAllStandardOutput();
    const QByteArray complaint = program.readAllStandardError();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, complaint.constData());
    QCOMPARE(program.exitCode(), status);
    QVERIFY2(printed.contains(output), printed.constData());
    // An empty expected error means no line at all on standard error; otherwise there must be
    // exactly one.
    QVERIFY2(complaint.contains(error) && complaint.count('\n') == (error.isEmpty() ? 0 : 1), complaint.constData());
    // Answering the command line must not create the data directory.
    QVERIFY(!QFileInfo::exists(dataDir));
}

QByteArray TestProgram::readLog(const QDir& dir)
{
    QFile log(dir.filePath(QStringLiteral("vestrel.log")));
    // A log not yet written reads as empty.
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

void TestProgram::endBySigterm(QProcess& process)
{
    QElapsedTimer clock;
    clock.start();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(10000));
    // The time to end is only reported, not compared.
    qInfo("ended %lld ms after SIGTERM", clock.elapsed());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

void TestProgram::showsAtOnceAndEndsInOrderWhileTheNetworkStalls_data()
{
    QTest::addColumn<bool>("boardStalls");
    QTest::newRow("the service accepts and never answers") << false;
    QTest::newRow("the service and a board stall") << true;
}

// The service calls of the start (cookie table, the directory of a new database) and the board walk run off the
// UI thread, and every transfer ends when the program is asked to end.
void TestProgram::showsAtOnceAndEndsInOrderWhileTheNetworkStalls()
{
    QFETCH(bool, boardStalls);
    StalledWorld world;
    // Replies held for 120000 ms outlast every wait here, so the program has to end while these
    // requests are still open.
    const FakeReply never = FakeReply::stalled(120000);
    world.web.serve("/yq/yqgetcookie.asp", never);
    world.web.serve("/yq/yqgetadress.asp", never);
    world.web.serve("/board", never);
    world.web.serve("/quiet", FakeReply::page("<html></html>"));
    // Only one board is listed: the stalling one, or a page that answers at once.
    world.setBoards({boardStalls ? QStringLiteral("/board") : QStringLiteral("/quiet")});

    QElapsedTimer clock;
    clock.start();
    QProcess program;
    startProgram(program, world.dir.path());
    QTRY_VERIFY_WITH_TIMEOUT(readLog(world.dir).contains("main window shown"), 10000);
    qInfo("main window shown %lld ms after the start", clock.elapsed());
    // The request for the directory of a new database shows that the start's service calls have
    // begun.
    QTRY_VERIFY_WITH_TIMEOUT(!world.web.requestsTo("/yq/yqgetadress.asp").isEmpty(), 10000);
    if (boardStalls)
        QTRY_VERIFY_WITH_TIMEOUT(!world.web.requestsTo("/board").isEmpty(), 10000);
    // Still running with those requests open: none of them blocked the start.
    QCOMPARE(program.state(), QProcess::Running);
    endBySigterm(program);
}

void TestProgram::logNamesAFailedFetchAndNoCookie()
{
    StalledWorld world;
    {
        QSettings ini(world.dir.filePath(QStringLiteral("vestrel.ini")), QSettings::IniFormat);
        // The forum cookie is set for the fixture server's host, so the board request carries it.
        ini.setValue(QStringLiteral("forum/cookieHost"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("forum/cookie"), QStringLiteral("forumsecret=1"));
    }
    world.web.serve("/yq/yqgetcookie.asp",
                    FakeReply::page("<body>t.qq.com brwxjslcdpqxl1 tablesecret=2 brwxjslcdpqxl2"));
    // The board answers with status 500, so its fetch fails and the log names its address.
    world.web.serve("/board", FakeReply::error(500));
    world.setBoards({QStringLiteral("/board")});

    QProcess program;
    startProgram(program, world.dir.path());
    const QByteArray boardUrl = world.web.url(u"/board").toLatin1();
    QTRY_VERIFY_WITH_TIMEOUT(readLog(world.dir).contains(boardUrl), 20000);
    // The cookie was sent on the request, even though the log below must not show it.
    QVERIFY(world.web.requestsTo("/board").first().header("cookie").contains("forumsecret"));
    endBySigterm(program);
    const QByteArray log = readLog(world.dir);
    // Neither the forum cookie nor the value from the cookie table appears in the log.
    QVERIFY(!log.contains("forumsecret"));
    QVERIFY(!log.contains("tablesecret"));
}

// --db puts the results in a PostgreSQL store, over the address vestrel.ini gives; the address's password is in
// no log line.
void TestProgram::dbOptionKeepsTheResultsInAPostgresqlStore()
{
    PrivateCluster cluster;
    QVERIFY2(cluster.isRunning(), qPrintable(cluster.error()));
    const QString store = cluster.createDatabase();
    QVERIFY2(!store.isEmpty(), qPrintable(cluster.error()));
    StalledWorld world;
    // The INI address points at port 9 on loopback; the tables found in the cluster below show
    // that --db is used instead.
    QSettings(world.dir.filePath(QStringLiteral("vestrel.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("database/url"), QStringLiteral("postgresql://nobody@127.0.0.1:9/nothing"));
    // The cluster trusts its loopback clients: the password is never asked for, only carried.
    QString address = store;
    // A password is put into the address so the log can be searched for it.
    address.replace(QStringLiteral("://vestrel@"), QStringLiteral("://vestrel:pw-s3cret@"));

    QProcess program;
    startProgram(program, world.dir.path(), {QStringLiteral("--db"), address});
    QTRY_VERIFY_WITH_TIMEOUT(readLog(world.dir).contains("main window shown"), 30000);
    endBySigterm(program);

    // No SQLite file is made when the results go to PostgreSQL.
    QVERIFY(!QFile::exists(world.dir.filePath(QStringLiteral("zxly.dat"))));
    QVERIFY(!readLog(world.dir).contains("pw-s3cret"));
    QStringList tables;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("check"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(cluster.port());
        db.setUserName(QLatin1String(PrivateCluster::superuser));
        // The database name is the last path segment of the address the cluster returned.
        db.setDatabaseName(store.section(u'/', -1));
        QVERIFY(db.open());
        tables = db.tables();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    tables.sort();
    // Same tables as in SQLite, plus schema_version.
    QCOMPARE(tables, (QStringList{QStringLiteral("city"), QStringLiteral("citybase"), QStringLiteral("cityleibie"),
                                  QStringLiteral("data"), QStringLiteral("jbzl"), QStringLiteral("person"),
                                  QStringLiteral("personr"), QStringLiteral("push_outbox"), QStringLiteral("run"),
                                  QStringLiteral("schema_version"), QStringLiteral("sj")}));
}

// The test process runs without a QApplication; only the started program has a GUI.
QTEST_GUILESS_MAIN(TestProgram)
#include "TestProgram.moc"
