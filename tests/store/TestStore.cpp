#include "base/platform/DateFormats.h"
#include "store/DatabaseAddress.h"
#include "store/Dialect.h"
#include "store/ResultsDatabase.h"
#include "store/ScopedTransaction.h"
#include "store/StartupLoad.h"
#include "store/StoredDayLabel.h"
#include "store/StoredForumDirectory.h"
#include "store/StoredHits.h"
#include "store/StoredParameters.h"
#include "store/StoredWatchedUsers.h"
#include "support/TestStores.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <latch>
#include <thread>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(DisplayWindow)
Q_DECLARE_METATYPE(StoredDayUse)

namespace {
const QDate today(2024, 5, 10);

const QString insertHit =
    u"insert into data(帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字,读取否) values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6,:pk7,:pk8)"_s;
const QString insertWatchedUserPost =
    u"insert into personr(用户,帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,读取否,重点) values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6,:pk7,:pk8,:pk9)"_s;
const QString insertWatchedUser = u"insert into person(用户,所在网站,重点) values(:pk1,:pk2,:pk3)"_s;

// Versions before the read mark had only data (without 读取否) and sj.
const QString createOlderData =
    u"create table data(ID Counter Primary Key,帖子标题 char(255),帖子链接 char(255),所在网站 char(255),发现时间 datetime,发现日期 datetime,标志 char(1),关键字 char(255))"_s;

const QString createOlderSj = u"create table sj(ID Counter Primary Key,手机号码 char(11))"_s;

struct Statement {
    QString text;
    QVariantList values;
};

// The display window as zxtnip5.dat writes it, "1" to "5".
AppSettings settings(const QString& displayWindow, bool redMarking = true)
{
    AppSettings result;
    result.displayWindow = DisplayWindow(displayWindow.toInt() - 1);
    result.redMarking = redMarking;
    return result;
}

// Writes a store the way an older version of the program left it, through a connection of its own.
bool writeOlderFile(const QString& path, const QStringList& statements)
{
    return OtherConnection(path, u"older"_s).run(statements);
}

// The tables of a store, read through a connection of its own.
QStringList tablesIn(const QString& path)
{
    return StoreCatalog::tables(OtherConnection(path, u"reader"_s).db());
}

// What a creation by an earlier build left when it stopped part of the way: its first tables, in its order.
const QStringList creationOrder = {
    u"create table data(ID Counter Primary Key,帖子标题 char(255),帖子链接 char(255),所在网站 char(255),发现时间 datetime,发现日期 datetime,标志 char(1),关键字 char(255),读取否 char(1))"_s,
    u"create table sj(ID Counter Primary Key,手机号码 char(11))"_s,
    u"create table personr(ID Counter Primary Key,用户 char(255),帖子标题 char(255),帖子链接 char(255),所在网站 char(255),发现时间 datetime,发现日期 datetime,标志 char(1),读取否 char(1),重点 char(1))"_s,
    u"create table person(ID Counter Primary Key,用户 char(255),所在网站 char(255),重点 char(1))"_s,
    u"create table jbzl(ID Counter Primary Key,标题 char(255),所在网站 char(255),链接 char(255),发现时间 datetime,发现日期 datetime)"_s,
    u"create table run(ID Counter Primary Key,参数 char(10))"_s,
    u"create table city(ID Counter Primary Key,城市 char(50))"_s,
    u"create table cityleibie(ID Counter Primary Key,类别 char(50))"_s,
    u"create table citybase(ID Counter Primary Key,名称 char(255),网址 char(255),省份 char(50),类别 char(20))"_s,
};

// Creates a current file and stores rows the way the intakes and settings windows do.
void writeCurrentFile(const QString& path, const QList<Statement>& statements)
{
    ResultsDatabase db(u"writer"_s);
    db.openOrCreate(path);
    for (const Statement& statement : statements)
        db.exec(statement.text, statement.values);
}

StartupContent load(const QString& path, const AppSettings& appSettings)
{
    ResultsDatabase db;
    return getcount(db, path, appSettings, today);
}

using StoreCatalog::firstColumn;
using StoreCatalog::indexNames;
using StoreCatalog::schemaVersion;
using StoreCatalog::tablesOfIndexes;

QStringList userTables(const QSqlDatabase& db)
{
    return StoreCatalog::tables(db);
}

// Lookups by link, day and keyword must not scan the tables, and one post has one row of each table.
const QStringList indexedTables = {u"data"_s, u"data"_s,    u"data"_s,    u"data"_s,       u"data"_s,
                                   u"data"_s, u"personr"_s, u"personr"_s, u"push_outbox"_s};

// The nine tables of the file format, and the outbox of the alerts beside them.
const QStringList storeTables = {u"city"_s,   u"citybase"_s, u"cityleibie"_s,  u"data"_s, u"jbzl"_s,
                                 u"person"_s, u"personr"_s,  u"push_outbox"_s, u"run"_s,  u"sj"_s};

// A hit of today stored through the program's own insert, then read back by a new start.
QStringList titlesAfterStoringOne(const QString& path)
{
    {
        ResultsDatabase db(u"writer"_s);
        db.openOrCreate(path);
        StoredHits(db).insertHit({.title = u"城管执法"_s,
                                  .link = u"http://a/1"_s,
                                  .site = u"天涯"_s,
                                  .foundTime = u"09:30:05"_s,
                                  .foundDate = today,
                                  .kind = u"0"_s,
                                  .keywords = u"城管"_s,
                                  .readMark = u"0"_s});
    }
    ResultsDatabase db;
    const StartupContent content = getcount(db, path, settings(u"1"_s), today);
    QStringList titles;
    for (const LoadedRow<TitleRow>& row : content.titleRows)
        titles.append(row.record.title);
    return titles;
}

template <typename Record> QStringList cellColumn(const QList<LoadedRow<Record>>& rows, QString HitCells::*column)
{
    QStringList texts;
    for (const LoadedRow<Record>& row : rows)
        texts.append(row.cells.*column);
    return texts;
}

template <typename Record> QString stateCodes(const QList<LoadedRow<Record>>& rows)
{
    QString codes;
    for (const LoadedRow<Record>& row : rows)
        codes += rowStateCode(row.state);
    return codes;
}

template <typename Record> QString onlyState(const QList<LoadedRow<Record>>& rows)
{
    return rows.size() == 1 ? QString(rowStateCode(rows.first().state)) : u"rows: %1"_s.arg(rows.size());
}
} // namespace

class TestStore final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void dialect_data();
    void dialect();
    void postgresqlDialect_data();
    void postgresqlDialect();
    void databaseAddresses_data();
    void databaseAddresses();
    void dateFunctions_data();
    void dateFunctions();
    void storedDayLabels_data();
    void storedDayLabels();
    void longTimesOfStoredTimes_data();
    void longTimesOfStoredTimes();
    void scopedTransaction_data();
    void scopedTransaction();
    void transactionInsideAnotherCannotBegin();
    void displayWindows_data();
    void displayWindows();
    void missingFileIsCreatedWithNineTables();
    void olderFileGainsMissingTables_data();
    void olderFileGainsMissingTables();
    void olderFileLoadsDisplayWindowNewestFirst();
    void halfMadeFileIsCompleted_data();
    void halfMadeFileIsCompleted();
    void interruptedCreationLeavesNoTables();
    void schemaStepsBringFileForward();
    void failedSchemaStepLeavesItsVersion();
    void loadedRowsFillGridAtOnce();
    void hitRowStates_data();
    void hitRowStates();
    void watchedUserRows_data();
    void watchedUserRows();
    void restartSetting_data();
    void restartSetting();
    void storedRestartSetting_data();
    void storedRestartSetting();
    void emptyTextIsOneValue_data();
    void emptyTextIsOneValue();
    void watchedUserSummary_data();
    void watchedUserSummary();
    void smsPhone_data();
    void smsPhone();
    void unusableFileLoadsNothing_data();
    void unusableFileLoadsNothing();
    void failureKeepsWhatLoadedBefore();
    void postStoredAgainIsAlreadyPresent_data();
    void postStoredAgainIsAlreadyPresent();
    void watchersStoringOnePostAtOnceLeaveOneRow();
    void olderDuplicatesGoOldestStaying();
    void marksGoToTheFirstStoredRowOfTheKey();

private:
    TestStores m_stores;
};

void TestStore::initTestCase()
{
    QVERIFY2(m_stores.start(), qPrintable(m_stores.error()));
}

void TestStore::cleanupTestCase()
{
    m_stores.stop();
}

void TestStore::dialect_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");

    QTest::newRow("counter key") << u"create table run(ID Counter Primary Key,参数 char(10))"_s
                                 << u"create table run(ID INTEGER PRIMARY KEY AUTOINCREMENT,参数 char(10))"_s;
    QTest::newRow("counter key in lower case")
        << u"create table t(id counter primary key)"_s << u"create table t(ID INTEGER PRIMARY KEY AUTOINCREMENT)"_s;
    QTest::newRow("delete star") << u"delete * from data where 帖子链接=:pk1"_s
                                 << u"delete from data where 帖子链接=:pk1"_s;
    QTest::newRow("delete star in upper case") << u"DELETE * FROM jbzl"_s << u"delete from jbzl"_s;
    QTest::newRow("select star stays") << u"select *  from data where id=0"_s << u"select *  from data where id=0"_s;
    QTest::newRow("count star stays") << u"select count(*) from data"_s << u"select count(*) from data"_s;
    QTest::newRow("alter stays") << u"alter table data  add 读取否 char(1)"_s
                                 << u"alter table data  add 读取否 char(1)"_s;
}

void TestStore::dialect()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    QCOMPARE(toSqliteDialect(jet), sqlite);
}

void TestStore::dateFunctions_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("yearMonthDay");

    const QStringList nulls = {u"NULL"_s, u"NULL"_s, u"NULL"_s};
    QTest::newRow("stored date") << QVariant(u"2024-05-10"_s) << QStringList{u"2024"_s, u"5"_s, u"10"_s};
    QTest::newRow("date with a time") << QVariant(u"2023-12-31 23:59:59"_s) << QStringList{u"2023"_s, u"12"_s, u"31"_s};
    QTest::newRow("empty") << QVariant(QString()) << nulls;
    QTest::newRow("not a date") << QVariant(u"昨天"_s) << nulls;
    QTest::newRow("impossible day") << QVariant(u"2024-02-30"_s) << nulls;
    QTest::newRow("null") << QVariant() << nulls;
}

void TestStore::dateFunctions()
{
    QFETCH(QVariant, stored);
    QFETCH(QStringList, yearMonthDay);

    QTemporaryDir dir;
    ResultsDatabase db;
    db.openOrCreate(m_stores.freshLocation(dir));
    QSqlQuery query(db.connection());
    QVERIFY(query.prepare(u"select year(:pk1), month(:pk1), day(:pk1)"_s));
    query.bindValue(u":pk1"_s, stored);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QVERIFY(query.next());
    QStringList results;
    for (int column = 0; column < 3; ++column)
        results.append(query.isNull(column) ? u"NULL"_s : query.value(column).toString());
    QCOMPARE(results, yearMonthDay);
}

void TestStore::storedDayLabels_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<StoredDayUse>("use");
    QTest::addColumn<QString>("label");

    const auto load = StoredDayUse::StartupLoad;
    const auto again = StoredDayUse::FoundAgain;
    QTest::newRow("load, today") << 0 << load << u"9:05:01"_s;
    QTest::newRow("load, t-1") << 1 << load << u"昨天"_s;
    QTest::newRow("load, t-2") << 2 << load << u"前天"_s;
    QTest::newRow("load, t-3") << 3 << load << u"三天前"_s;
    QTest::newRow("load, t-4") << 4 << load << u"2024/5/6"_s;
    QTest::newRow("load, t-5") << 5 << load << u"2024/5/5"_s;
    QTest::newRow("load, t-6") << 6 << load << u"2024/5/4"_s;
    QTest::newRow("load, t-7") << 7 << load << u"一周前"_s;
    QTest::newRow("load, t-8") << 8 << load << u"2024/5/2"_s;
    QTest::newRow("load, t-40") << 40 << load << u"2024/3/31"_s;
    QTest::newRow("load, tomorrow") << -1 << load << QString();
    QTest::newRow("found again, today") << 0 << again << u"9:05:01"_s;
    QTest::newRow("found again, t-1") << 1 << again << u"昨天"_s;
    QTest::newRow("found again, t-2") << 2 << again << u"前天"_s;
    QTest::newRow("found again, t-3") << 3 << again << u"2024/5/7"_s;
    QTest::newRow("found again, t-7") << 7 << again << u"2024/5/3"_s;
    QTest::newRow("found again, t-40") << 40 << again << u"2024/3/31"_s;
    QTest::newRow("found again, tomorrow") << -1 << again << u"9:05:01"_s;
}

void TestStore::storedDayLabels()
{
    QFETCH(int, daysAgo);
    QFETCH(StoredDayUse, use);
    QFETCH(QString, label);
    QCOMPARE(storedDayLabel(today.addDays(-daysAgo), today, u"9:05:01"_s, use), label);
    // A stored date that could not be read is labelled as today's, by both.
    QCOMPARE(storedDayLabel(QDate(), today, u"9:05:01"_s, use), u"9:05:01"_s);
}

void TestStore::longTimesOfStoredTimes_data()
{
    QTest::addColumn<QString>("stored");

    QTest::newRow("morning") << u"09:05:01"_s;
    QTest::newRow("midnight") << u"00:00:00"_s;
    QTest::newRow("afternoon") << u"12:30:05"_s;
    QTest::newRow("last second") << u"23:59:59"_s;
    QTest::newRow("hour 24") << u"24:00:00"_s;
    QTest::newRow("minute 60") << u"12:60:00"_s;
    QTest::newRow("second 60") << u"12:00:60"_s;
    QTest::newRow("short fields") << u"9:5:1"_s;
    QTest::newRow("trailing blank") << u"09:05:01 "_s;
    QTest::newRow("other separators") << u"09.05.01"_s;
    QTest::newRow("full-width digits") << u"０９:０５:０１"_s;
    QTest::newRow("empty") << QString();
}

// Whatever the form, the long time is what the general parse and format make of it.
void TestStore::longTimesOfStoredTimes()
{
    QFETCH(QString, stored);
    QCOMPARE(longTimeOfStored(stored), DateFormats::longTime(DateFormats::parseStoredTime(stored)));
}

void TestStore::scopedTransaction_data()
{
    QTest::addColumn<bool>("committed");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("committed") << true << QStringList{u"1"_s, u"2"_s};
    QTest::newRow("left without a commit") << false << QStringList();
}

void TestStore::scopedTransaction()
{
    QFETCH(bool, committed);
    QFETCH(QStringList, stored);

    QTemporaryDir dir;
    ResultsDatabase db;
    db.openOrCreate(m_stores.freshLocation(dir));
    {
        ScopedTransaction transaction(db.connection());
        db.exec(u"insert into run(参数) values(:pk1)"_s, {u"1"_s});
        db.exec(u"insert into run(参数) values(:pk1)"_s, {u"2"_s});
        if (committed)
            transaction.commit();
    }
    QCOMPARE(firstColumn(db.connection(), u"select 参数 from run order by ID"_s), stored);
}

void TestStore::transactionInsideAnotherCannotBegin()
{
    QTemporaryDir dir;
    ResultsDatabase db;
    db.openOrCreate(m_stores.freshLocation(dir));
    ScopedTransaction outer(db.connection());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ScopedTransaction(db.connection()));
}

void TestStore::displayWindows_data()
{
    QTest::addColumn<DisplayWindow>("setting");
    QTest::addColumn<QDate>("from");

    QTest::newRow("today") << DisplayWindow::Today << today;
    QTest::newRow("since yesterday") << DisplayWindow::SinceYesterday << QDate(2024, 5, 9);
    QTest::newRow("three days back") << DisplayWindow::LastThreeDays << QDate(2024, 5, 7);
    QTest::newRow("a week back") << DisplayWindow::LastWeek << QDate(2024, 5, 3);
    QTest::newRow("thirty days back") << DisplayWindow::LastMonth << QDate(2024, 4, 10);
}

void TestStore::displayWindows()
{
    QFETCH(DisplayWindow, setting);
    QFETCH(QDate, from);

    const DateWindow window = displayWindow(setting, today);
    QCOMPARE(window.from, from);
    QCOMPARE(window.to, today);
}

void TestStore::missingFileIsCreatedWithNineTables()
{
    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    ResultsDatabase db;

    const StartupContent content = getcount(db, path, settings(u"5"_s), today);

    QVERIFY(content.completed);
    QVERIFY(content.databaseOpen);
    QVERIFY(content.directoryDownloadNeeded);
    QVERIFY(!content.directoryTablesFlag);
    QVERIFY(!content.restart.isOn());
    QCOMPARE(content.restart.hours, u"0"_s);
    QVERIFY(content.watchedUsers.isEmpty());
    QVERIFY(content.titleRows.isEmpty() && content.contentRows.isEmpty() && content.microblogRows.isEmpty());
    QVERIFY(content.watchedUserRows.isEmpty());

    const QSqlDatabase connection = db.connection();
    QCOMPARE(userTables(connection), storeTables);
    QVERIFY(!connection.record(u"person"_s).contains(u"网站标题"_s));
    QVERIFY(!connection.record(u"personr"_s).contains(u"网站标题"_s));
    QVERIFY(connection.record(u"data"_s).contains(u"读取否"_s));
    QCOMPARE(tablesOfIndexes(connection), indexedTables);
    if (!TestStores::onPostgresql())
        QCOMPARE(firstColumn(connection, u"PRAGMA journal_mode"_s), QStringList{u"wal"_s});
    QCOMPARE(schemaVersion(connection), ResultsDatabase::latestSchemaVersion);

    // The counter column must number the rows, and the date functions must work on stored dates.
    db.exec(insertHit, {u"标题"_s, u"http://a/1"_s, u"天涯"_s, QTime(8, 0), today, u"0"_s, u"甲"_s, u"0"_s});
    QSqlQuery query(connection);
    QVERIFY(query.exec(u"select ID, month(发现日期), day(发现日期) from data"_s));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    QCOMPARE(query.value(1).toInt(), 5);
    QCOMPARE(query.value(2).toInt(), 10);
}

void TestStore::olderFileGainsMissingTables_data()
{
    QTest::addColumn<bool>("hadCity");
    QTest::addColumn<bool>("downloadNeeded");

    QTest::newRow("without directory tables") << false << true;
    QTest::newRow("with directory tables") << true << false;
}

void TestStore::olderFileGainsMissingTables()
{
    QFETCH(bool, hadCity);
    QFETCH(bool, downloadNeeded);

    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    QStringList older = {createOlderData, createOlderSj};
    if (hadCity)
        older << u"create table city(ID Counter Primary Key,城市 char(50))"_s
              << u"create table cityleibie(ID Counter Primary Key,类别 char(50))"_s
              << u"create table citybase(ID Counter Primary Key,名称 char(255))"_s;
    QVERIFY(writeOlderFile(path, older));
    ResultsDatabase db;

    const StartupContent content = getcount(db, path, settings(u"1"_s), today);

    QVERIFY(content.completed);
    QCOMPARE(content.directoryDownloadNeeded, downloadNeeded);
    QCOMPARE(content.directoryTablesFlag, hadCity);
    const QSqlDatabase connection = db.connection();
    QCOMPARE(userTables(connection), storeTables);
    QVERIFY(connection.record(u"person"_s).contains(u"网站标题"_s));
    QVERIFY(connection.record(u"personr"_s).contains(u"网站标题"_s));
    QVERIFY(connection.record(u"data"_s).contains(u"读取否"_s));
    QCOMPARE(tablesOfIndexes(connection), indexedTables);
    QCOMPARE(schemaVersion(connection), ResultsDatabase::latestSchemaVersion);
}

void TestStore::olderFileLoadsDisplayWindowNewestFirst()
{
    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    const QString longText = u"微博正文"_s.repeated(9);
    const QString insertOld = u"insert into data(帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字) values("_s;
    QVERIFY(writeOlderFile(
        path, {createOlderData, createOlderSj,
               insertOld + u"'早上的帖子','http://a/1','天涯','09:00:00','2024-05-10','0','甲')"_s,
               insertOld + u"'中午的帖子','http://a/2','天涯','12:30:05','2024-05-10','0','甲')"_s,
               insertOld + u"'昨天的帖子','http://a/3','猫扑','08:00:00','2024-05-09','0','甲,乙')"_s,
               insertOld + u"'前天的内容','http://a/4','天涯','10:00:00','2024-05-08','1','丙')"_s,
               insertOld + u"'"_s + longText + u"','http://w/5','新浪微博','11:00:00','2024-05-07','2','丁,戊')"_s,
               insertOld + u"'三天前的帖子','http://a/6','天涯','07:00:00','2024-05-07','0','丙')"_s,
               insertOld + u"'四天前的帖子','http://a/7','天涯','07:00:00','2024-05-06','0','丙')"_s,
               insertOld + u"'别的标志','http://a/8','天涯','13:00:00','2024-05-10','9','丙')"_s}));

    const StartupContent content = load(path, settings(u"3"_s));

    QVERIFY(content.completed);
    const auto& titles = content.titleRows;
    QCOMPARE(cellColumn(titles, &HitCells::title),
             (QStringList{u" 中午的帖子"_s, u" 早上的帖子"_s, u" 昨天的帖子"_s, u" 三天前的帖子"_s}));
    QCOMPARE(cellColumn(titles, &HitCells::found), (QStringList{u"12:30:05"_s, u"9:00:00"_s, u"昨天"_s, u"三天前"_s}));
    QCOMPARE(cellColumn(titles, &HitCells::keywords), (QStringList{u"甲"_s, u"甲"_s, u"甲,乙"_s, u"丙"_s}));
    QCOMPARE(stateCodes(titles), u"1123"_s);
    QCOMPARE(titles.first().record.title, u"中午的帖子"_s);
    QCOMPARE(titles.first().record.link, u"http://a/2"_s);
    QCOMPARE(titles.first().record.foundTime, u"12:30:05"_s);
    QCOMPARE(titles.first().record.site, u"天涯"_s);

    QCOMPARE(content.contentRows.size(), 1);
    const LoadedRow<ContentHit>& contentRow = content.contentRows.first();
    QCOMPARE(contentRow.cells.found, u"前天"_s);
    QCOMPARE(contentRow.state, RowState::Read);
    QCOMPARE(contentRow.record.title, u"前天的内容"_s);
    QCOMPARE(contentRow.record.terms, u"1"_s);
    QCOMPARE(contentRow.record.site, u"天涯"_s);
    QCOMPARE(contentRow.record.link, u"http://a/4"_s);
    QCOMPARE(contentRow.record.charset, u"1"_s);

    QCOMPARE(content.microblogRows.size(), 1);
    const LoadedRow<MicroblogHit>& microblogRow = content.microblogRows.first();
    QCOMPARE(microblogRow.cells.title, u" "_s + longText.left(30) + u"..."_s);
    QCOMPARE(microblogRow.cells.found, u"三天前"_s);
    QCOMPARE(microblogRow.cells.site, u"新浪微博"_s);
    QCOMPARE(microblogRow.state, RowState::Read);
    QCOMPARE(microblogRow.record.link, u"http://w/5"_s);
    QCOMPARE(microblogRow.record.text, longText);
    QCOMPARE(microblogRow.record.keywords, u"丁,戊"_s);
    QCOMPARE(microblogRow.record.foundTime, u"11:00:00"_s);
    QCOMPARE(microblogRow.record.serviceKind, u"1"_s);
    QCOMPARE(microblogRow.record.charset, u"0"_s);
    QCOMPARE(microblogRow.record.multiTerm, u"1"_s);
}

void TestStore::hitRowStates_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("keywords");
    QTest::addColumn<QString>("readMark");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<int>("redMarking");
    QTest::addColumn<QString>("state");

    QTest::newRow("title, two terms, red on") << u"0"_s << u"a,b"_s << u"0"_s << 1 << 1 << u"2"_s;
    QTest::newRow("title, two terms, red off, today") << u"0"_s << u"a,b"_s << u"0"_s << 0 << 0 << u"1"_s;
    QTest::newRow("title, two terms, red off, older") << u"0"_s << u"a,b"_s << u"0"_s << 2 << 0 << u"3"_s;
    QTest::newRow("title, read") << u"0"_s << u"a,b"_s << u"1"_s << 0 << 1 << u"0"_s;
    QTest::newRow("title, no read mark") << u"0"_s << u"a"_s << QString() << 2 << 1 << u"3"_s;
    QTest::newRow("content, two terms, red on") << u"1"_s << u"a,b"_s << u"0"_s << 2 << 1 << u"2"_s;
    QTest::newRow("content, today") << u"1"_s << u"a"_s << u"0"_s << 0 << 1 << u"1"_s;
    QTest::newRow("content, older") << u"1"_s << u"a,b"_s << u"0"_s << 2 << 0 << u"3"_s;
    QTest::newRow("content, no read mark") << u"1"_s << u"a"_s << QString() << 0 << 1 << u"0"_s;
    QTest::newRow("microblog, two terms, red on") << u"2"_s << u"a,b"_s << u"0"_s << 2 << 1 << u"2"_s;
    QTest::newRow("microblog, older, red off") << u"2"_s << u"a,b"_s << u"0"_s << 2 << 0 << u"1"_s;
    QTest::newRow("microblog, read") << u"2"_s << u"a"_s << u"1"_s << 0 << 1 << u"0"_s;
    QTest::newRow("microblog, no read mark") << u"2"_s << u"a"_s << QString() << 0 << 1 << u"0"_s;
}

void TestStore::hitRowStates()
{
    QFETCH(QString, kind);
    QFETCH(QString, keywords);
    QFETCH(QString, readMark);
    QFETCH(int, daysAgo);
    QFETCH(int, redMarking);
    QFETCH(QString, state);

    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    writeCurrentFile(path, {{insertHit,
                             {u"标题"_s, u"http://a/1"_s, u"天涯"_s, QTime(8, 0), today.addDays(-daysAgo), kind,
                              keywords, readMark}}});

    const StartupContent content = load(path, settings(u"5"_s, redMarking));

    QVERIFY(content.completed);
    const QStringList statesByGrid = {onlyState(content.titleRows), onlyState(content.contentRows),
                                      onlyState(content.microblogRows)};
    QCOMPARE(statesByGrid.at(kind.toInt()), state);
}

void TestStore::watchedUserRows_data()
{
    QTest::addColumn<QString>("readMark");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("state");

    QTest::newRow("read key person") << u"1"_s << u"1"_s << u"0"_s;
    QTest::newRow("unread key person") << u"0"_s << u"1"_s << u"2"_s;
    QTest::newRow("unread") << u"0"_s << u"0"_s << u"1"_s;
    QTest::newRow("unread, no key mark") << u"0"_s << QString() << u"1"_s;
}

void TestStore::watchedUserRows()
{
    QFETCH(QString, readMark);
    QFETCH(QString, key);
    QFETCH(QString, state);

    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    writeCurrentFile(path, {{insertWatchedUserPost,
                             {u" 张三 "_s, u" 一个帖子 "_s, u"http://a/9"_s, u"天涯 "_s, QTime(7, 8, 9),
                              today.addDays(-1), u"0"_s, readMark, key}}});

    const StartupContent content = load(path, settings(u"2"_s));

    QVERIFY(content.completed);
    QCOMPARE(content.watchedUserRows.size(), 1);
    const LoadedRow<WatchedUserHit>& row = content.watchedUserRows.first();
    QCOMPARE(QString(rowStateCode(row.state)), state);
    QCOMPARE(row.cells.title, u" 一个帖子"_s);
    QCOMPARE(row.cells.keywords, u"张三"_s);
    QCOMPARE(row.cells.found, u"昨天"_s);
    QCOMPARE(row.cells.site, u"天涯"_s);
    QCOMPARE(row.record.user, u"张三"_s);
    QCOMPARE(row.record.site, u"天涯"_s);
    QCOMPARE(row.record.title, u"一个帖子"_s);
    QCOMPARE(row.record.keyFlag, key);
    QCOMPARE(row.record.link, u"http://a/9"_s);
}

void TestStore::restartSetting_data()
{
    QTest::addColumn<QStringList>("runRows");
    QTest::addColumn<QString>("onOff");
    QTest::addColumn<QString>("hours");

    QTest::newRow("on, 24 hours") << QStringList{u"124"_s} << u"1"_s << u"24"_s;
    QTest::newRow("off, 6 hours, padded") << QStringList{u"06   "_s} << u"0"_s << u"6"_s;
    QTest::newRow("first row counts") << QStringList{u"13"_s, u"024"_s} << u"1"_s << u"3"_s;
    QTest::newRow("no row") << QStringList() << u"0"_s << u"0"_s;
}

void TestStore::restartSetting()
{
    QFETCH(QStringList, runRows);
    QFETCH(QString, onOff);
    QFETCH(QString, hours);

    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    QList<Statement> statements;
    for (const QString& parameter : runRows)
        statements.append({u"insert into run(参数) values(:pk1)"_s, {parameter}});
    writeCurrentFile(path, statements);

    const StartupContent content = load(path, settings(u"1"_s));

    QVERIFY(content.completed);
    QCOMPARE(content.restart.onOff, onOff);
    QCOMPARE(content.restart.hours, hours);
}

void TestStore::emptyTextIsOneValue_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    const QString empty = u""_s;
    QTest::newRow("stored null, asked empty") << QString() << empty;
    QTest::newRow("stored empty, asked null") << empty << QString();
}

// A directory forum downloaded without its province has a null one; it is found among the empty province's forums.
void TestStore::emptyTextIsOneValue()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QVERIFY(stored.isNull() != asked.isNull());

    QTemporaryDir dir;
    ResultsDatabase db;
    db.openOrCreate(m_stores.freshLocation(dir));
    StoredForumDirectory(db).insertDirectoryForum({u"天涯社区"_s, u"http://bbs.tianya.cn"_s, stored, u"综合"_s});

    QCOMPARE(StoredForumDirectory(db).directoryForumNames(asked, u"综合"_s), QStringList{u"天涯社区"_s});
    QSqlQuery nulls(u"select count(*) from citybase where 省份 is null"_s, db.connection());
    QVERIFY(nulls.next());
    QCOMPARE(nulls.value(0).toInt(), 0);
}

void TestStore::storedRestartSetting_data()
{
    QTest::addColumn<QStringList>("runRows");
    QTest::addColumn<QStringList>("storedRows");

    QTest::newRow("empty table gains the row") << QStringList() << QStringList{u"112"_s};
    QTest::newRow("the row is replaced") << QStringList{u"00"_s} << QStringList{u"112"_s};
    QTest::newRow("only the first row changes") << QStringList{u"13"_s, u"024"_s} << QStringList{u"112"_s, u"024"_s};
}

void TestStore::storedRestartSetting()
{
    QFETCH(QStringList, runRows);
    QFETCH(QStringList, storedRows);

    QTemporaryDir dir;
    ResultsDatabase db;
    db.openOrCreate(m_stores.freshLocation(dir));
    for (const QString& parameter : runRows)
        db.exec(u"insert into run(参数) values(:pk1)"_s, {parameter});

    StoredParameters(db).storeRunParameter(u"112"_s);

    QCOMPARE(firstColumn(db.connection(), u"select 参数 from run order by ID"_s), storedRows);
    QCOMPARE(StoredParameters(db).firstRunParameter(), std::optional<QString>(u"112"_s));
}

void TestStore::watchedUserSummary_data()
{
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QStringList>("sites");
    QTest::addColumn<QString>("summary");

    const QString name145 = QString(145, u'a');
    QTest::newRow("none") << QStringList() << QStringList() << QString();
    QTest::newRow("two users") << QStringList{u" 张三"_s, u"李四"_s} << QStringList{u"天涯 "_s, u"猫扑"_s}
                               << u"张三(天涯)、李四(猫扑)、"_s;
    QTest::newRow("150 bytes stay") << QStringList{name145} << QStringList{u"s"_s} << name145 + u"(s)、"_s;
    QTest::newRow("151 bytes, cut before a split character")
        << QStringList{name145 + u"b"_s} << QStringList{u"s"_s} << name145 + u"b(s)..."_s;
    QTest::newRow("152 bytes, cut at 150")
        << QStringList{name145 + u"bc"_s} << QStringList{u"s"_s} << name145 + u"bc(s)..."_s;
}

void TestStore::watchedUserSummary()
{
    QFETCH(QStringList, users);
    QFETCH(QStringList, sites);
    QFETCH(QString, summary);

    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    QList<Statement> statements;
    for (qsizetype i = 0; i < users.size(); ++i)
        statements.append({insertWatchedUser, {users[i], sites[i], u"0"_s}});
    writeCurrentFile(path, statements);

    const StartupContent content = load(path, settings(u"1"_s));

    QVERIFY(content.completed);
    QCOMPARE(content.watchedUsers.size(), users.size());
    QCOMPARE(content.watchedUserSummary, summary);
}

void TestStore::smsPhone_data()
{
    QTest::addColumn<QStringList>("phones");
    QTest::addColumn<bool>("hasPhone");
    QTest::addColumn<QString>("phone");

    QTest::newRow("no row") << QStringList() << false << QString();
    QTest::newRow("one phone") << QStringList{u"13800138000"_s} << true << u"13800138000"_s;
    QTest::newRow("kept untrimmed") << QStringList{u"1380013800 "_s} << true << u"1380013800 "_s;
}

void TestStore::smsPhone()
{
    QFETCH(QStringList, phones);
    QFETCH(bool, hasPhone);
    QFETCH(QString, phone);

    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    QList<Statement> statements;
    for (const QString& number : phones)
        statements.append({u"insert into sj(手机号码) values(:pk1)"_s, {number}});
    writeCurrentFile(path, statements);

    const StartupContent content = load(path, settings(u"1"_s));

    QVERIFY(content.completed);
    QVERIFY(content.smsTableRead);
    QCOMPARE(content.smsPhone.has_value(), hasPhone);
    QCOMPARE(content.smsPhone.value_or(QString()), phone);
}

void TestStore::unusableFileLoadsNothing_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QByteArray>("bytes");

    if (TestStores::onPostgresql()) {
        QTest::newRow("no such database") << m_stores.missingDatabase() << QByteArray();
        QTest::newRow("no server") << u"postgresql://vestrel@127.0.0.1:9/store"_s << QByteArray();
        QTest::newRow("not an address") << u"postgresql://vestrel:secret@/store"_s << QByteArray();
        return;
    }
    QTest::newRow("garbage bytes") << ResultsDatabase::fileName()
                                   << QByteArray("this is not a database file, only text\n").repeated(200);
    QTest::newRow("directory missing") << u"missing/"_s + ResultsDatabase::fileName() << QByteArray();
}

void TestStore::unusableFileLoadsNothing()
{
    QFETCH(QString, relativePath);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    const QString path = DatabaseAddress::isAddress(relativePath) ? relativePath : dir.filePath(relativePath);
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ResultsDatabase db;

    const StartupContent content = getcount(db, path, settings(u"1"_s), today);

    QVERIFY(!content.completed);
    QVERIFY(!content.databaseOpen);
    QVERIFY(!db.isOpen());
    QVERIFY(!content.smsTableRead);
}

void TestStore::failureKeepsWhatLoadedBefore()
{
    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    // A watched users' post table without its date column stops the load at their posts, after the users.
    QVERIFY(writeOlderFile(
        path, {u"create table person(ID Counter Primary Key,用户 char(255),所在网站 char(255),重点 char(1))"_s,
               u"create table personr(ID Counter Primary Key,用户 char(255),帖子链接 char(255))"_s,
               u"insert into person(用户,所在网站,重点) values('张三','天涯','1')"_s}));

    const StartupContent content = load(path, settings(u"1"_s));

    QVERIFY(!content.completed);
    QVERIFY(content.databaseOpen);
    QCOMPARE(content.watchedUsers.size(), 1);
    QCOMPARE(content.watchedUserSummary, u"张三(天涯)、"_s);
    QVERIFY(!content.smsTableRead);
}

void TestStore::halfMadeFileIsCompleted_data()
{
    QTest::addColumn<int>("tablesMade");
    QTest::addColumn<bool>("cityTableExisted");

    QTest::newRow("an empty file") << 0 << false;
    QTest::newRow("data only") << 1 << false;
    QTest::newRow("up to personr") << 3 << false;
    QTest::newRow("up to city") << 7 << true;
    QTest::newRow("up to cityleibie") << 8 << true;
}

void TestStore::halfMadeFileIsCompleted()
{
    QFETCH(int, tablesMade);
    QFETCH(bool, cityTableExisted);

    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    if (!TestStores::onPostgresql()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(writeOlderFile(path, creationOrder.first(tablesMade)));
    {
        ResultsDatabase db;
        const StartupContent content = getcount(db, path, settings(u"1"_s), today);

        QVERIFY(content.completed);
        QVERIFY(content.directoryDownloadNeeded);
        QCOMPARE(content.directoryTablesFlag, cityTableExisted);
        QCOMPARE(userTables(db.connection()), storeTables);
        QCOMPARE(tablesOfIndexes(db.connection()), indexedTables);
        QCOMPARE(schemaVersion(db.connection()), ResultsDatabase::latestSchemaVersion);
    }
    QCOMPARE(titlesAfterStoringOne(path), QStringList{u"城管执法"_s});
}

void TestStore::interruptedCreationLeavesNoTables()
{
    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    // A view in the place of the last table: the creation fails at its last statement.
    QVERIFY(writeOlderFile(path, {u"create view citybase as select 1 as 名称"_s}));
    {
        ResultsDatabase db;
        const StartupContent content = getcount(db, path, settings(u"1"_s), today);
        QVERIFY(!content.databaseOpen);
        QVERIFY(!content.completed);
    }
    QCOMPARE(tablesIn(path), QStringList());

    QVERIFY(writeOlderFile(path, {u"drop view citybase"_s}));
    {
        ResultsDatabase db;
        const StartupContent content = getcount(db, path, settings(u"1"_s), today);
        QVERIFY(content.completed);
        QVERIFY(content.directoryDownloadNeeded);
        QCOMPARE(userTables(db.connection()), storeTables);
        QCOMPARE(schemaVersion(db.connection()), ResultsDatabase::latestSchemaVersion);
    }
    QCOMPARE(titlesAfterStoringOne(path), QStringList{u"城管执法"_s});
}

void TestStore::schemaStepsBringFileForward()
{
    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    // A complete file of a build before the numbered steps: version 0, none of the indexes.
    QVERIFY(writeOlderFile(path, creationOrder));
    ResultsDatabase db;

    const StartupContent content = getcount(db, path, settings(u"1"_s), today);

    QVERIFY(content.completed);
    QVERIFY(!content.directoryDownloadNeeded);
    QCOMPARE(tablesOfIndexes(db.connection()), indexedTables);
    QCOMPARE(schemaVersion(db.connection()), ResultsDatabase::latestSchemaVersion);
}

void TestStore::failedSchemaStepLeavesItsVersion()
{
    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    // Without 关键字 the index on it cannot be made: the first step fails after its first two indexes.
    QStringList tables = creationOrder;
    tables.first().replace(u",关键字 char(255)"_s, QString());
    QVERIFY(writeOlderFile(path, tables));
    {
        ResultsDatabase db;
        const StartupContent content = getcount(db, path, settings(u"1"_s), today);
        QVERIFY(!content.databaseOpen);
    }
    const OtherConnection reader(path, u"reader"_s);
    QCOMPARE(indexNames(reader.db()), QStringList());
    QCOMPARE(schemaVersion(reader.db()), 0);
}

// The rows of a load go into a grid in one insertion and show as if appended one by one.
void TestStore::loadedRowsFillGridAtOnce()
{
    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    QList<Statement> statements;
    for (int i = 0; i < 4; ++i)
        statements.append({insertHit,
                           {u"帖子%1"_s.arg(i), u"http://a/%1"_s.arg(i), u"天涯"_s, QTime(8, i), today.addDays(-i),
                            u"0"_s, i == 2 ? u"甲,乙"_s : u"甲"_s, i == 3 ? u"1"_s : u"0"_s}});
    writeCurrentFile(path, statements);
    const StartupContent content = load(path, settings(u"5"_s));
    QCOMPARE(content.titleRows.size(), 4);

    HitGrid<TitleRow> oneByOne;
    HitGrid<TitleRow> atOnce;
    const LoadedRow<TitleRow> earlier{{u" 先前"_s, u"丙"_s, u"7:00:00"_s, u"猫扑"_s},
                                      {u"先前"_s, u"http://b/1"_s, u"7:00:00"_s, u"猫扑"_s},
                                      RowState::Highlighted};
    for (HitGrid<TitleRow>* grid : {&oneByOne, &atOnce})
        grid->appendHit(earlier.cells, earlier.record, earlier.state);
    for (const LoadedRow<TitleRow>& row : content.titleRows)
        oneByOne.appendHit(row.cells, row.record, row.state);
    QSignalSpy inserted(&atOnce, &QAbstractItemModel::rowsInserted);

    atOnce.appendHits(QList(content.titleRows));

    QCOMPARE(inserted.count(), 1);
    QCOMPARE(atOnce.rowCount(), oneByOne.rowCount());
    for (int row = 0; row < oneByOne.rowCount(); ++row) {
        for (int column = 0; column < HitGridModel::ColumnCount; ++column)
            QCOMPARE(atOnce.cell(row, column), oneByOne.cell(row, column));
        QCOMPARE(atOnce.rowState(row), oneByOne.rowState(row));
        QCOMPARE(atOnce.record(row) ? atOnce.record(row)->link : QString(),
                 oneByOne.record(row) ? oneByOne.record(row)->link : QString());
    }
    QCOMPARE(atOnce.cell(1, 3), u"8:00:00"_s);
    QCOMPARE(atOnce.cell(4, 3), u"三天前"_s);
    QCOMPARE(atOnce.rowState(3), RowState::Highlighted);
    QCOMPARE(atOnce.rowState(4), RowState::Read);
}

void TestStore::postgresqlDialect_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("postgresql");

    QTest::newRow("counter key")
        << u"create table run(ID Counter Primary Key,参数 char(10))"_s
        << u"create table run(ID integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,参数 text)"_s;
    QTest::newRow("dates and times are texts") << u"create table jbzl(发现时间 datetime,发现日期 DateTime)"_s
                                               << u"create table jbzl(发现时间 text,发现日期 text)"_s;
    QTest::newRow("added column") << u"alter table data  add 读取否 char(1)"_s
                                  << u"alter table data  add 读取否 text"_s;
    QTest::newRow("delete star") << u"DELETE * FROM jbzl where ID=:pk1"_s << u"delete from jbzl where ID=:pk1"_s;
    QTest::newRow("like ignores case, backslash is itself")
        << u"select * from data where (帖子标题 like :pk1) and (发现日期>=:pk2)"_s
        << u"select * from data where (帖子标题 ilike :pk1 escape '') and (发现日期>=:pk2)"_s;
    QTest::newRow("varchar stays") << u"create table t(名称 varchar(10))"_s << u"create table t(名称 varchar(10))"_s;
    QTest::newRow("select star stays") << u"select *  from data where id=0"_s << u"select *  from data where id=0"_s;
    QTest::newRow("date functions stay")
        << u"select count(用户),month(发现日期) from personr group by month(发现日期)"_s
        << u"select count(用户),month(发现日期) from personr group by month(发现日期)"_s;
    QTest::newRow("insert unless present stays") << u"insert into data(帖子链接) values(:pk1) on conflict do nothing"_s
                                                 << u"insert into data(帖子链接) values(:pk1) on conflict do nothing"_s;
}

void TestStore::postgresqlDialect()
{
    QFETCH(QString, jet);
    QFETCH(QString, postgresql);
    QCOMPARE(toPostgresqlDialect(jet), postgresql);
    QCOMPARE(toDialect(jet, StoreEngine::Postgresql), postgresql);
}

void TestStore::databaseAddresses_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("isAddress");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QStringList>("userPasswordHostDatabase");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("shown");

    QTest::newRow("full") << u"postgresql://watcher:s3cret@db.office:5433/vestrel"_s << true << true
                          << QStringList{u"watcher"_s, u"s3cret"_s, u"db.office"_s, u"vestrel"_s} << 5433
                          << u"postgresql://watcher:***@db.office:5433/vestrel"_s;
    QTest::newRow("no password, default port") << u"postgresql://watcher@10.1.2.3/results"_s << true << true
                                               << QStringList{u"watcher"_s, QString(), u"10.1.2.3"_s, u"results"_s}
                                               << 5432 << u"postgresql://watcher@10.1.2.3/results"_s;
    QTest::newRow("escaped password") << u"postgres://w:p%40ss%2Fword@h/d"_s << true << true
                                      << QStringList{u"w"_s, u"p@ss/word"_s, u"h"_s, u"d"_s} << 5432
                                      << u"postgres://w:***@h/d"_s;
    QTest::newRow("no database") << u"postgresql://w:pw@h:5432/"_s << true << false << QStringList() << 0
                                 << u"postgresql://w:***@h:5432/"_s;
    QTest::newRow("no host") << u"postgresql://w:pw@/d"_s << true << false << QStringList() << 0
                             << u"postgresql://w:***@/d"_s;
    QTest::newRow("options are not taken") << u"postgresql://w@h/d?sslmode=disable"_s << true << false << QStringList()
                                           << 0 << u"postgresql://w@h/d?sslmode=disable"_s;
    QTest::newRow("unreadable, password hidden") << u"postgresql://w:pw@h:port/d"_s << true << false << QStringList()
                                                 << 0 << u"postgresql://(unreadable address)"_s;
    QTest::newRow("a file") << u"/home/a/.local/share/vestrel/zxly.dat"_s << false << false << QStringList() << 0
                            << u"/home/a/.local/share/vestrel/zxly.dat"_s;
}

void TestStore::databaseAddresses()
{
    QFETCH(QString, location);
    QFETCH(bool, isAddress);
    QFETCH(bool, readable);
    QFETCH(QStringList, userPasswordHostDatabase);
    QFETCH(int, port);
    QFETCH(QString, shown);

    QCOMPARE(DatabaseAddress::isAddress(location), isAddress);
    QCOMPARE(engineOfLocation(location), isAddress ? StoreEngine::Postgresql : StoreEngine::Sqlite);
    QCOMPARE(DatabaseAddress::shown(location), shown);
    const std::optional<DatabaseAddress> address = DatabaseAddress::parse(location);
    QCOMPARE(address.has_value(), readable);
    if (!address)
        return;
    QCOMPARE((QStringList{address->user, address->password, address->host, address->database}),
             userPasswordHostDatabase);
    QCOMPARE(address->port, port);
}

void TestStore::postStoredAgainIsAlreadyPresent_data()
{
    QTest::addColumn<QString>("firstKind");
    QTest::addColumn<QString>("firstTitle");
    QTest::addColumn<QString>("againKind");
    QTest::addColumn<QString>("againTitle");
    QTest::addColumn<bool>("storedAgain");

    QTest::newRow("a title hit twice") << u"0"_s << u"甲"_s << u"0"_s << u"甲"_s << false;
    QTest::newRow("a title hit under another title") << u"0"_s << u"甲"_s << u"0"_s << u"乙"_s << false;
    QTest::newRow("a content hit twice") << u"1"_s << u"甲"_s << u"1"_s << u"甲"_s << false;
    QTest::newRow("a title hit, then a content hit") << u"0"_s << u"甲"_s << u"1"_s << u"甲"_s << true;
    QTest::newRow("a microblog text twice") << u"2"_s << u"甲"_s << u"2"_s << u"甲"_s << false;
    QTest::newRow("two texts of one page") << u"2"_s << u"甲"_s << u"2"_s << u"乙"_s << true;
}

// Whoever stored a post, storing it again changes nothing and says so.
void TestStore::postStoredAgainIsAlreadyPresent()
{
    QFETCH(QString, firstKind);
    QFETCH(QString, firstTitle);
    QFETCH(QString, againKind);
    QFETCH(QString, againTitle);
    QFETCH(bool, storedAgain);

    QTemporaryDir dir;
    ResultsDatabase db;
    db.openOrCreate(m_stores.freshLocation(dir));
    const FoundPost first{.title = firstTitle,
                          .link = u"http://a/1"_s,
                          .site = u"天涯"_s,
                          .foundTime = u"08:00:00"_s,
                          .foundDate = today,
                          .kind = firstKind,
                          .keywords = u"城管"_s,
                          .readMark = u"0"_s};
    FoundPost again = first;
    again.kind = againKind;
    again.title = againTitle;
    again.readMark = u"1"_s;

    QVERIFY(StoredHits(db).insertHit(first));
    QCOMPARE(StoredHits(db).insertHit(again), storedAgain);
    QCOMPARE(firstColumn(db.connection(), u"select 读取否 from data order by ID"_s),
             (storedAgain ? QStringList{u"0"_s, u"1"_s} : QStringList{u"0"_s}));

    const WatchedUserPost post{.user = u"张三"_s,
                               .title = u"一个帖子"_s,
                               .link = u"http://a/9"_s,
                               .site = u"天涯"_s,
                               .foundTime = u"08:00:00"_s,
                               .foundDate = today,
                               .readMark = u"0"_s,
                               .key = u"0"_s};
    WatchedUserPost byAnother = post;
    byAnother.user = u"李四"_s;
    QVERIFY(StoredWatchedUsers(db).insertWatchedUserPost(post));
    QVERIFY(!StoredWatchedUsers(db).insertWatchedUserPost(post));
    QVERIFY(StoredWatchedUsers(db).insertWatchedUserPost(byAnother));
    QCOMPARE(firstColumn(db.connection(), u"select 用户 from personr order by ID"_s),
             (QStringList{u"张三"_s, u"李四"_s}));
}

// Two watchers sharing a store find the same posts and store them at the same moment: each post gets one row,
// one watcher is told it stored it and the other that it was there already.
void TestStore::watchersStoringOnePostAtOnceLeaveOneRow()
{
    constexpr int posts = 40;
    QTemporaryDir dir;
    const QString location = m_stores.freshLocation(dir);
    ResultsDatabase{u"creator"_s}.openOrCreate(location);

    std::latch together(2);
    const auto watch = [&](const QString& name, QList<bool>& stored, QString& failure) {
        try {
            ResultsDatabase db(name);
            db.openOrCreate(location);
            together.arrive_and_wait();
            for (int i = 0; i < posts; ++i) {
                const QString link = u"http://a/%1"_s.arg(i);
                stored.append(StoredHits(db).insertHit({.title = u"帖子"_s,
                                                        .link = link,
                                                        .site = u"天涯"_s,
                                                        .foundTime = u"08:00:00"_s,
                                                        .foundDate = today,
                                                        .kind = u"0"_s,
                                                        .keywords = u"城管"_s,
                                                        .readMark = u"0"_s}));
                stored.append(StoredWatchedUsers(db).insertWatchedUserPost({.user = u"张三"_s,
                                                                            .title = u"帖子"_s,
                                                                            .link = link,
                                                                            .site = u"天涯"_s,
                                                                            .foundTime = u"08:00:00"_s,
                                                                            .foundDate = today,
                                                                            .readMark = u"0"_s,
                                                                            .key = u"0"_s}));
            }
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
    };
    QList<bool> storedByFirst;
    QList<bool> storedBySecond;
    QString firstFailure;
    QString secondFailure;
    {
        std::jthread first(watch, u"first watcher"_s, std::ref(storedByFirst), std::ref(firstFailure));
        std::jthread second(watch, u"second watcher"_s, std::ref(storedBySecond), std::ref(secondFailure));
    }

    QCOMPARE(firstFailure, QString());
    QCOMPARE(secondFailure, QString());
    QCOMPARE(storedByFirst.size(), 2 * posts);
    QCOMPARE(storedBySecond.size(), 2 * posts);
    for (int i = 0; i < 2 * posts; ++i)
        QVERIFY2(storedByFirst[i] != storedBySecond[i], qPrintable(u"insert %1"_s.arg(i)));
    const OtherConnection reader(location, u"reader"_s);
    for (const QString& table : {u"data"_s, u"personr"_s})
        QCOMPARE(firstColumn(reader.db(), u"select count(*) from "_s + table), QStringList{QString::number(posts)});
}

// A store of a build before one row per post may hold a post twice: the oldest row of each stays, and the
// start-up goes on.
void TestStore::olderDuplicatesGoOldestStaying()
{
    QTemporaryDir dir;
    const QString path = m_stores.freshLocation(dir);
    const QString hit = u"insert into data(帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字,读取否) values("_s;
    const QString post =
        u"insert into personr(用户,帖子标题,帖子链接,所在网站,发现时间,发现日期,读取否,重点) values("_s;
    QVERIFY(writeOlderFile(path, QStringList(creationOrder)
                                     << hit + u"'甲','http://a/1','天涯','08:00:00','2024-05-09','0','城管','1')"_s
                                     << hit + u"'甲','http://a/1','天涯','09:00:00','2024-05-10','0','城管','0')"_s
                                     << hit + u"'甲','http://a/1','天涯','09:30:00','2024-05-10','1','城管','0')"_s
                                     << hit + u"'乙','http://a/1','天涯','10:00:00','2024-05-10','0','城管','0')"_s
                                     << hit + u"'丙','http://w/1','微博','08:00:00','2024-05-10','2','拆迁','0')"_s
                                     << hit + u"'丁','http://w/1','微博','08:00:00','2024-05-10','2','拆迁','0')"_s
                                     << hit + u"'丙','http://w/1','微博','11:00:00','2024-05-10','2','拆迁','1')"_s
                                     << post + u"'张三','帖','http://a/1','天涯','08:00:00','2024-05-09','1','0')"_s
                                     << post + u"'张三','帖','http://a/1','天涯','09:00:00','2024-05-10','0','0')"_s
                                     << post + u"'李四','帖','http://a/1','天涯','09:00:00','2024-05-10','0','0')"_s));
    QTest::ignoreMessage(QtWarningMsg, "schema step 3 dropped 4 duplicate rows, keeping the oldest of each");
    ResultsDatabase db;

    const StartupContent content = getcount(db, path, settings(u"2"_s), today);

    QVERIFY(content.completed);
    QCOMPARE(schemaVersion(db.connection()), ResultsDatabase::latestSchemaVersion);
    QCOMPARE(firstColumn(db.connection(), u"select 发现时间 from data order by ID"_s),
             (QStringList{u"08:00:00"_s, u"09:30:00"_s, u"08:00:00"_s, u"08:00:00"_s}));
    QCOMPARE(firstColumn(db.connection(), u"select 用户 || 发现时间 from personr order by ID"_s),
             (QStringList{u"张三08:00:00"_s, u"李四09:00:00"_s}));
    QCOMPARE(content.titleRows.size(), 1);
    QCOMPARE(content.contentRows.size(), 1);
    QCOMPARE(content.microblogRows.size(), 2);
    QVERIFY(!StoredHits(db).insertHit(StoredHits(db).findHitByLink(u"http://a/1"_s).value()));
}

// Rows found by a key and then changed by their ID: the first stored row of the key is the one changed.
void TestStore::marksGoToTheFirstStoredRowOfTheKey()
{
    QTemporaryDir dir;
    ResultsDatabase db;
    db.openOrCreate(m_stores.freshLocation(dir));
    for (const QString& text : {u"第一条"_s, u"第二条"_s})
        QVERIFY(StoredHits(db).insertHit({.title = text,
                                          .link = u"http://w/1"_s,
                                          .site = u"微博"_s,
                                          .foundTime = u"08:00:00"_s,
                                          .foundDate = today,
                                          .kind = u"2"_s,
                                          .keywords = u"城管"_s,
                                          .readMark = u"0"_s}));
    for (const QString& user : {u"张三"_s, u"李四"_s})
        QVERIFY(StoredWatchedUsers(db).insertWatchedUserPost({.user = user,
                                                              .title = u"帖"_s,
                                                              .link = u"http://a/1"_s,
                                                              .site = u"天涯"_s,
                                                              .foundTime = u"08:00:00"_s,
                                                              .foundDate = today,
                                                              .readMark = u"0"_s,
                                                              .key = u"0"_s}));
    for (const QString& user : {u"张三"_s, u"张三"_s, u"李四"_s})
        StoredWatchedUsers(db).insertWatchedUser({user, u"天涯"_s, u"0"_s});

    QVERIFY(StoredHits(db).markHitRead({u"http://w/1"_s, u"第二条"_s}));
    QVERIFY(!StoredHits(db).markHitRead({u"http://w/2"_s, std::nullopt}));
    QVERIFY(StoredWatchedUsers(db).markWatchedUserPostRead(u"http://a/1"_s));
    QVERIFY(StoredWatchedUsers(db).deleteWatchedUser(u"张三"_s, u"天涯"_s));

    QCOMPARE(firstColumn(db.connection(), u"select 读取否 from data order by ID"_s), (QStringList{u"0"_s, u"1"_s}));
    QCOMPARE(firstColumn(db.connection(), u"select 读取否 from personr order by ID"_s), (QStringList{u"1"_s, u"0"_s}));
    QCOMPARE(firstColumn(db.connection(), u"select ID from person order by ID"_s), (QStringList{u"2"_s, u"3"_s}));
    QVERIFY(StoredHits(db).markHitRead({u"http://w/1"_s, std::nullopt}));
    QCOMPARE(firstColumn(db.connection(), u"select 读取否 from data order by ID"_s), (QStringList{u"1"_s, u"1"_s}));
}

QTEST_GUILESS_MAIN(TestStore)
#include "TestStore.moc"
