#include "store/ResultsDatabase.h"
#include "store/ResultsFile.h"
#include "support/Fixtures.h"
#include "support/ForeignResultsFiles.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ResultsFile::Kind)

// The results file as the start finds it: a file that is not an SQLite database is set aside, never changed.
class TestResultsFile final : public QObject {
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void foreignFileIsSetAside_data();
    void foreignFileIsSetAside();
    void ownFileStays_data();
    void ownFileStays();
    void unreadableFileIsLeftToTheOpen();
    void unopenableFileIsReported_data();
    void unopenableFileIsReported();
};

void TestResultsFile::kinds_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::addColumn<ResultsFile::Kind>("kind");
    QTest::newRow("missing") << QByteArray() << ResultsFile::Kind::New;
    QTest::newRow("empty, a new database to SQLite") << QByteArray("") << ResultsFile::Kind::New;
    QTest::newRow("SQLite") << ForeignResultsFiles::damagedSqlite() << ResultsFile::Kind::Sqlite;
    QTest::newRow("Jet 3 or 4") << ForeignResultsFiles::jet() << ResultsFile::Kind::Jet;
    QTest::newRow("ACE") << ForeignResultsFiles::jet("Standard ACE DB") << ResultsFile::Kind::Jet;
    QTest::newRow("Jet's name not at byte 4")
        << QByteArray("Standard Jet DB\0\0\0\0\0", 20) << ResultsFile::Kind::Unknown;
    QTest::newRow("SQLite's header without its NUL") << QByteArray("SQLite format 3") << ResultsFile::Kind::Unknown;
    QTest::newRow("text") << QByteArray("\xca\xd0\xb3\xa4&1\r\n") << ResultsFile::Kind::Unknown;
    QTest::newRow("a byte") << QByteArray("\x00", 1) << ResultsFile::Kind::Unknown;
}

void TestResultsFile::kinds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ResultsFile::Kind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(ResultsDatabase::fileName());
    QVERIFY(bytes.isNull() || writeFileBytes(path, bytes));
    QCOMPARE(ResultsFile::kindOf(path), kind);
}

void TestResultsFile::foreignFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("aside");
    QTest::addColumn<QString>("what"); // what the box says the file is
    const QString jet = u"是Windows版程序的Access数据库"_s;
    const QString unknown = u"不是本程序的数据库"_s;
    QTest::newRow("Jet") << ForeignResultsFiles::jet() << QStringList() << u"zxly.dat.jet"_s << jet;
    QTest::newRow("ACE") << ForeignResultsFiles::jet("Standard ACE DB") << QStringList() << u"zxly.dat.jet"_s << jet;
    QTest::newRow("unknown") << QByteArray("PK\x03\x04") << QStringList() << u"zxly.dat.unknown"_s << unknown;
    QTest::newRow("a name taken") << ForeignResultsFiles::jet() << QStringList{u"zxly.dat.jet"_s} << u"zxly.dat.jet.1"_s
                                  << jet;
    QTest::newRow("two names taken") << QByteArray("text")
                                     << QStringList{u"zxly.dat.unknown"_s, u"zxly.dat.unknown.1"_s}
                                     << u"zxly.dat.unknown.2"_s << unknown;
    QTest::newRow("another kind's name taken")
        << ForeignResultsFiles::jet() << QStringList{u"zxly.dat.unknown"_s} << u"zxly.dat.jet"_s << jet;
}

void TestResultsFile::foreignFileIsSetAside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, taken);
    QFETCH(QString, aside);
    QFETCH(QString, what);
    QTemporaryDir root;
    const QDir dir(root.path());
    const QString path = dir.filePath(ResultsDatabase::fileName());
    QVERIFY(writeFileBytes(path, bytes));
    for (const QString& name : taken)
        QVERIFY(writeFileBytes(dir.filePath(name), name.toLatin1()));

    ScriptedDialogs dialogs;
    QVERIFY(ResultsFile::setAsideIfForeign(path, dialogs));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(fileBytes(dir.filePath(aside)), bytes);
    for (const QString& name : taken)
        QCOMPARE(fileBytes(dir.filePath(name)), name.toLatin1());
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].caption, u"提示"_s);
    QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Information);
    QCOMPARE(dialogs.shown[0].text, u"数据库文件zxly.dat"_s + what +
                                        u"，本程序不能使用。该文件没有被改动，已改名为：\n "_s +
                                        QDir::toNativeSeparators(dir.filePath(aside)) +
                                        u"\n系统已新建数据库文件zxly.dat，搜索到的记录将存放在新文件中。"_s);
}

void TestResultsFile::ownFileStays_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("SQLite, even damaged") << ForeignResultsFiles::damagedSqlite();
}

void TestResultsFile::ownFileStays()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir root;
    const QDir dir(root.path());
    const QString path = dir.filePath(ResultsDatabase::fileName());
    QVERIFY(bytes.isNull() || writeFileBytes(path, bytes));

    ScriptedDialogs dialogs;
    QVERIFY(ResultsFile::setAsideIfForeign(path, dialogs));
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(QFile::exists(path), !bytes.isNull());
    QCOMPARE(fileBytes(path), bytes.isNull() ? QByteArray() : bytes);
    QCOMPARE(dir.entryList(QDir::Files), bytes.isNull() ? QStringList() : QStringList{ResultsDatabase::fileName()});
}

void TestResultsFile::unreadableFileIsLeftToTheOpen()
{
    QTemporaryDir root;
    const QString path = QDir(root.path()).filePath(ResultsDatabase::fileName());
    QVERIFY(QDir().mkpath(path));
    QCOMPARE(ResultsFile::kindOf(path), ResultsFile::Kind::Unreadable);
    ScriptedDialogs dialogs;
    QVERIFY(ResultsFile::setAsideIfForeign(path, dialogs));
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(QFileInfo(path).isDir());
}

void TestResultsFile::unopenableFileIsReported_data()
{
    QTest::addColumn<QString>("engineCode");
    QTest::addColumn<QString>("reason");
    const QString locked = u"文件正被其他程序使用，请关闭该程序后重新启动本程序。"_s;
    const QString damaged = u"文件已损坏，请从备份中恢复该文件。"_s;
    QTest::newRow("busy") << QString::number(SQLITE_BUSY) << locked;
    QTest::newRow("locked") << QString::number(SQLITE_LOCKED) << locked;
    QTest::newRow("not a database") << QString::number(SQLITE_NOTADB) << damaged;
    QTest::newRow("corrupt") << QString::number(SQLITE_CORRUPT) << damaged;
    QTest::newRow("anything else") << QString::number(SQLITE_READONLY)
                                   << u"zxly.dat: attempt to write a readonly database"_s;
}

void TestResultsFile::unopenableFileIsReported()
{
    QFETCH(QString, engineCode);
    QFETCH(QString, reason);
    ScriptedDialogs dialogs;
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^the results file \"/data/zxly.dat\" cannot be opened"_s));
    ResultsFile::reportUnopenable(u"/data/zxly.dat"_s,
                                  DatabaseError("zxly.dat: attempt to write a readonly database", engineCode), dialogs);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].caption, u"错误"_s);
    QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
    QCOMPARE(dialogs.shown[0].text,
             u"无法打开数据库文件：\n /data/zxly.dat\n原因："_s + reason + u"\n该文件仍在原处，程序将退出。"_s);
}

QTEST_GUILESS_MAIN(TestResultsFile)
#include "TestResultsFile.moc"
