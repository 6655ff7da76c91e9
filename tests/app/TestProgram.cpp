#include <QDir>
#include <QFile>
#include <QProcess>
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

private:
    static void startProgram(QProcess& process, const QString& dataDir);
    static void verifyDefaultFiles(const QDir& dir);
    static void verifyNewDatabase(const QString& path);
};

void TestProgram::startProgram(QProcess& process, const QString& dataDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VESTREL_PROGRAM), {QStringLiteral("--data-dir"), dataDir});
    QVERIFY(process.waitForStarted());
}

void TestProgram::verifyDefaultFiles(const QDir& dir)
{
    for (const char* name :
         {"zxtnbasex.dat", "wbbasex.dat", "zxtnjsq1.dat", "wbgjz.dat", "zxtnip5.dat", "searchbg.dat"})
        QVERIFY2(dir.exists(QLatin1String(name)), name);

    QFile rules(dir.filePath(QStringLiteral("zxtnjsq1.dat")));
    QVERIFY(rules.open(QIODevice::ReadOnly));
    const QByteArray bytes = rules.readAll();
    QCOMPARE(QStringDecoder("GB18030").decode(bytes).operator QString(),
             QStringLiteral("市长&1\r\n城管&1\r\n拆迁&1\r\n公安&1\r\n"));
    QVERIFY(bytes.contains("\xca\xd0\xb3\xa4")); // 市长 in GBK
}

void TestProgram::verifyNewDatabase(const QString& path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        QStringList tables = db.tables();
        tables.removeAll(QStringLiteral("sqlite_sequence"));
        tables.sort();
        const QStringList expected{QStringLiteral("city"),    QStringLiteral("citybase"), QStringLiteral("cityleibie"),
                                   QStringLiteral("data"),    QStringLiteral("jbzl"),     QStringLiteral("person"),
                                   QStringLiteral("personr"), QStringLiteral("run"),      QStringLiteral("sj")};
        QCOMPARE(tables, expected);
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
    QTRY_VERIFY_WITH_TIMEOUT(dir.exists(QStringLiteral("zxly.dat")) && dir.exists(QStringLiteral("zxtnip5.dat")),
                             30000);
    verifyDefaultFiles(dir);
    verifyNewDatabase(dir.filePath(QStringLiteral("zxly.dat")));

    QProcess second;
    startProgram(second, dir.path());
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
    QFile blocker(root.filePath(QStringLiteral("plain-file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QProcess process;
    startProgram(process, blocker.fileName() + QStringLiteral("/data"));
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains("vestrel: "));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "TestProgram.moc"
