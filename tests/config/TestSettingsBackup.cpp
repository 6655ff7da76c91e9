/*
 * Tests export and import of the four configuration files (rules, sites, parameters, microblog
 * pages) to a SQLite backup. It calls SettingsBackup directly and also drives the exportSettings
 * and importSettings flows through scripted dialogs. Each test writes known lines with ConfigFiles
 * in a temporary directory, then exports. It may then alter the backup through a separate
 * BackupFile connection before comparing files or tables. The backup holds a ver table with one
 * version row and tables t1 to t4: rules, sites, parameters and microblog pages, one line per row
 * in column t1. A refused import must leave the files unchanged, byte for byte.
 */
#include "config/ConfigFiles.h"
#include "config/SettingsBackup.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every refused import is expected to show this one message, whatever the damage.
const QString importError = u"导入数据错误，请确保导入文件版本及正确性！"_s;

const QStringList ruleLines{u"政府&强拆&|&1"_s, u"镕基&&|&0"_s};
const QStringList siteLines{u"天涯论坛|http://bbs.example.cn/list.asp?id=1|GBK"_s, u"西祠|http://xici.example.cn/b2"_s};
const QStringList parameterLines{
    u"http://yq.example.cn/yq"_s, u"xx"_s, u"yy"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"1"_s};
const QStringList microblogPageLines{u"新浪微博|http://weibo.example.cn/"_s};

// An unopenable file reads as an empty array, so a missing file compares equal to an empty one.
QByteArray readRaw(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The four backed-up files, byte for byte.
QList<QByteArray> backedUpFiles(const ConfigFiles& files)
{
    QList<QByteArray> contents;
    for (const QString& name : {ConfigFiles::rulesFile(), ConfigFiles::sitesFile(), ConfigFiles::parametersFile(),
                                ConfigFiles::microblogPagesFile()})
        contents.append(readRaw(files.path(name)));
    return contents;
}

// QVERIFY returns only from this helper, so the failure is recorded but the calling test goes on.
void writeConfiguration(const ConfigFiles& files, const QStringList& rules)
{
    QVERIFY(files.writeRules(rules));
    QVERIFY(files.writeSites(siteLines));
    QVERIFY(files.writeParameters(parameterLines));
    QVERIFY(files.writeMicroblogPages(microblogPageLines));
}

// Runs statements on a backup file through a connection of the test's own.
class BackupFile final {
public:
    // Registers a named QSQLITE connection. SQLite creates the file if it is missing, which the
    // older-backup test relies on. All instances share one connection name, so only one may exist
    // at a time.
    explicit BackupFile(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name());
        db.setDatabaseName(path);
        QVERIFY(db.open());
    }
    ~BackupFile()
    {
        // Closes the connection before removing its name; passing false keeps database() from
        // reopening it.
        QSqlDatabase::database(name(), false).close();
        QSqlDatabase::removeDatabase(name());
    }
    BackupFile(const BackupFile&) = delete;
    BackupFile& operator=(const BackupFile&) = delete;

    void exec(const QString& statement)
    {
        QSqlQuery query(QSqlDatabase::database(name(), false));
        QVERIFY2(query.exec(statement), qPrintable(statement));
    }
    QStringList column(const QString& table)
    {
        QSqlQuery query(QSqlDatabase::database(name(), false));
        // The lambda gives QVERIFY a void function to return from, since column itself returns a
        // list.
        [&] { QVERIFY(query.exec(u"select t1 from "_s + table + u" order by ID"_s)); }();
        QStringList values;
        // Rows come back ordered by ID, which follows insertion, so the list matches the file's
        // line order.
        while (query.next())
            values.append(query.value(0).toString());
        return values;
    }

private:
    static QString name() { return u"testBackupFile"_s; }
};

} // namespace

class TestSettingsBackup final : public QObject {
    Q_OBJECT

private slots:
    void exportingTwiceLeavesOneVersionRowAndTheCurrentLines();
    void exportAddsTheMicroblogTableToAnOlderBackup();
    void roundTripRestoresTheFilesByteForByte();
    void cancelledDialogsDoNothing();
    void importTrimsOnlyBlanksAndControls_data();
    void importTrimsOnlyBlanksAndControls();
    void importRefusesWhatIsNoBackupOfThisVersion_data();
    void importRefusesWhatIsNoBackupOfThisVersion();

private:
    QTemporaryDir m_dir;
};

void TestSettingsBackup::exportingTwiceLeavesOneVersionRowAndTheCurrentLines()
{
    const ConfigFiles files(m_dir.path());
    const QString backupPath = m_dir.filePath(u"twice.bak"_s);
    writeConfiguration(files, ruleLines);
    QVERIFY(SettingsBackup(files).exportTo(backupPath));
    const QStringList changedRules{u"地震&&|&0"_s};
    QVERIFY(files.writeRules(changedRules));
    // A second export to the same file must replace the rows, not add to them. Hence one version
    // row is left, and t1 holds only the changed rule.
    QVERIFY(SettingsBackup(files).exportTo(backupPath));

    BackupFile backup(backupPath);
    QCOMPARE(backup.column(u"ver"_s), QStringList{u"3.0"_s});
    QCOMPARE(backup.column(u"t1"_s), changedRules);
    QCOMPARE(backup.column(u"t2"_s), siteLines);
    QCOMPARE(backup.column(u"t3"_s), parameterLines);
    QCOMPARE(backup.column(u"t4"_s), microblogPageLines);
}

void TestSettingsBackup::exportAddsTheMicroblogTableToAnOlderBackup()
{
    const ConfigFiles files(m_dir.path());
    const QString backupPath = m_dir.filePath(u"older.bak"_s);
    {
        BackupFile older(backupPath);
        // Builds a backup in the older layout: version "2.0", tables t1 to t3 only, each with one
        // stale line. The block's scope closes this connection before export opens the file.
        older.exec(u"create table ver(ID INTEGER PRIMARY KEY AUTOINCREMENT,t1 char(10))"_s);
        for (const QString& table : {u"t1"_s, u"t2"_s, u"t3"_s}) {
            older.exec(u"create table "_s + table + u"(ID INTEGER PRIMARY KEY AUTOINCREMENT,t1 TEXT)"_s);
            older.exec(u"insert into "_s + table + u"(t1) values('old line')"_s);
        }
        older.exec(u"insert into ver(t1) values('2.0')"_s);
    }
    writeConfiguration(files, ruleLines);

    ScriptedDialogs dialogs;
    dialogs.fileNames = {backupPath};
    // The scripted file name answers the export's file chooser.
    exportSettings(dialogs, files);

    QCOMPARE(dialogs.texts(), QStringList{u"数据导出成功！"_s});
    QCOMPARE(dialogs.choices.first().filter, u"*.*"_s);
    BackupFile backup(backupPath);
    QCOMPARE(backup.column(u"ver"_s), QStringList{u"3.0"_s});
    QCOMPARE(backup.column(u"t1"_s), ruleLines);
    QCOMPARE(backup.column(u"t4"_s), microblogPageLines);
}

void TestSettingsBackup::roundTripRestoresTheFilesByteForByte()
{
    const ConfigFiles files(m_dir.path());
    const QString backupPath = m_dir.filePath(u"roundtrip.bak"_s);
    writeConfiguration(files, ruleLines);
    const QList<QByteArray> original = backedUpFiles(files);

    ScriptedDialogs dialogs;
    dialogs.fileNames = {backupPath};
    exportSettings(dialogs, files);
    // Changes every file, so matching bytes after the import can only come from the backup.
    QVERIFY(files.writeRules({u"另一个&&|&0"_s}));
    QVERIFY(files.writeSites({}));
    QVERIFY(files.writeParameters({u"http://other.example.cn"_s}));
    QVERIFY(files.writeMicroblogPages({u"腾讯微博|http://t.example.cn/"_s}));
    QVERIFY(backedUpFiles(files) != original);

    dialogs.fileNames = {backupPath};
    importSettings(dialogs, files);

    QCOMPARE(backedUpFiles(files), original);
    QCOMPARE(dialogs.shown.last().caption, u"提示"_s);
    QCOMPARE(dialogs.shown.last().text, u"导入数据成功。注意：重启本程序后导入数据才能生效。"_s);
}

void TestSettingsBackup::cancelledDialogsDoNothing()
{
    const ConfigFiles files(m_dir.path());
    writeConfiguration(files, ruleLines);
    const QList<QByteArray> before = backedUpFiles(files);
    ScriptedDialogs dialogs;

    // No file names are scripted, so both choosers come back empty. Exactly two choices are asked,
    // and no message follows.
    exportSettings(dialogs, files);
    importSettings(dialogs, files);

    QCOMPARE(dialogs.choices.size(), 2);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(backedUpFiles(files), before);
}

// A full-width blank belongs to a keyword: "城管　" is not "城管".
void TestSettingsBackup::importTrimsOnlyBlanksAndControls_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("line");
    QTest::newRow("full-width blank at the end") << u"城管　"_s << u"城管　"_s;
    QTest::newRow("blanks and a tab around a full-width blank") << u" \t　城管 "_s << u"　城管"_s;
}

void TestSettingsBackup::importTrimsOnlyBlanksAndControls()
{
    QFETCH(QString, row);
    QFETCH(QString, line);
    const ConfigFiles files(m_dir.path());
    const QString backupPath = m_dir.filePath(u"blanks.bak"_s);
    writeConfiguration(files, ruleLines);
    QVERIFY(SettingsBackup(files).exportTo(backupPath));
    // The temporary BackupFile closes its connection at the end of the statement. The update sets
    // both rule rows to the same text, hence two equal lines are expected.
    BackupFile(backupPath).exec(u"update t1 set t1='"_s + row + u"'"_s);

    QVERIFY(SettingsBackup(files).importFrom(backupPath));
    QCOMPARE(readGbkLines(files.path(ConfigFiles::rulesFile())).value_or(QStringList()), (QStringList{line, line}));
}

void TestSettingsBackup::importRefusesWhatIsNoBackupOfThisVersion_data()
{
    QTest::addColumn<QString>("damage"); // run on a good backup; empty for the cases that replace the file
    QTest::addColumn<QByteArray>("replacement");

    // Seed 7 gives the same bytes every run. fillRange writes 1024 32-bit words, which fill the
    // 4096 bytes.
    QByteArray noise(4096, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QTest::newRow("a 2.0 backup") << u"update ver set t1='2.0'"_s << QByteArray();
    // The full-width blank is not trimmed, so the version no longer matches.
    QTest::newRow("a 3.0 backup with a full-width blank") << u"update ver set t1='3.0　'"_s << QByteArray();
    QTest::newRow("no version row") << u"delete from ver"_s << QByteArray();
    QTest::newRow("no ver table") << u"drop table ver"_s << QByteArray();
    QTest::newRow("no t3 table") << u"drop table t3"_s << QByteArray();
    // A row holding a line break would split into two lines of the file, so the import must refuse
    // it.
    QTest::newRow("a parameter row of two lines")
        << u"update t3 set t1='xx'||char(10)||'yy' where t1='xx'"_s << QByteArray();
    QTest::newRow("a rule row with a carriage return inside")
        << u"update t1 set t1='a'||char(13)||'&1'"_s << QByteArray();
    QTest::newRow("random bytes") << QString() << noise;
    QTest::newRow("an empty file") << QString() << QByteArray("");
}

void TestSettingsBackup::importRefusesWhatIsNoBackupOfThisVersion()
{
    QFETCH(QString, damage);
    QFETCH(QByteArray, replacement);
    const ConfigFiles files(m_dir.path());
    // Each row writes its own backup, named after its data tag with blanks made underscores.
    const QString backupPath = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
    writeConfiguration(files, {u"备份里的规则&&|&0"_s});
    // The backup holds a different rule, so an import that slipped through would change the rules
    // file and fail the last comparison.
    QVERIFY(SettingsBackup(files).exportTo(backupPath));
    if (damage.isEmpty()) {
        QFile file(backupPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(replacement), replacement.size());
    } else {
        BackupFile(backupPath).exec(damage);
    }
    // Rewrites the files after the export, so "before" is exactly what a refused import must
    // leave.
    writeConfiguration(files, ruleLines);
    const QList<QByteArray> before = backedUpFiles(files);

    ScriptedDialogs dialogs;
    dialogs.fileNames = {backupPath};
    importSettings(dialogs, files);

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().caption, u"错误"_s);
    QCOMPARE(dialogs.shown.first().icon, Dialogs::Icon::Error);
    QCOMPARE(dialogs.shown.first().text, importError);
    QCOMPARE(backedUpFiles(files), before);
}

QTEST_GUILESS_MAIN(TestSettingsBackup)
#include "TestSettingsBackup.moc"
