/*
 * Exercises the record browser's parts against a seeded results file: category wording, per-site
 * count lines, text-and-day search, day-relative keyword lookups, ranking-entry keywords, keyword
 * view texts, the StoredHitsModel grid and its export table, and per-id mark, delete and wipe
 * through StoredHits. Every test that touches data builds its own SeededFile, so changes made by
 * one test never reach another. initTestCase starts the test stores once, and init fixes the clock
 * at noon of the seeded day, which the Today, Yesterday and last-week lookups are measured from.
 * SeededRecords::numbers maps a hit list to the seeded record numbers, the form most expectations
 * take.
 */
#include "actions/StoredHitActions.h"
#include "analysis/HitRecords.h"
#include "base/platform/Clock.h"
#include "model/HitGridModel.h"
#include "model/StoredHitsModel.h"
#include "store/BriefingMaterial.h"
#include "store/ResultsDatabase.h"
#include "store/StoreStatistics.h"
#include "store/StoredHits.h"
#include "store/StoredWatchedUsers.h"
#include "support/SeededRecords.h"
#include "support/TestStores.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using HitRecords::KeywordDay;

// Registers both types so they can serve as columns of data-driven tests.
Q_DECLARE_METATYPE(CategoryWording)
Q_DECLARE_METATYPE(KeywordDay)

namespace {
// Every seeded link is built from this base; SeededRecords::link(base, n) gives record n's link.
const QString base = u"http://bbs.example.cn"_s;

// A scratch results file holding the seeded records.
struct SeededFile {
    QTemporaryDir dir;
    ResultsDatabase db;

    // The temporary dir is declared before db, so it exists when db opens inside it and is
    // destroyed only after db.
    explicit SeededFile(TestStores& stores)
    {
        db.openOrCreate(stores.freshLocation(dir));
        SeededRecords::seed(db, base);
    }
    int rowCount(const QString& table)
    {
        QSqlQuery query(db.connection());
        query.exec(u"select count(*) from "_s + table);
        // Returns -1 when the count query yields no row, so a failed query is never taken for an
        // empty table.
        return query.next() ? query.value(0).toInt() : -1;
    }
};

QStringList rowTexts(const StoredHitsModel& model, int row)
{
    QStringList cells;
    // Collects the shown text of each of the ColumnCount columns through the model's cell().
    for (int column = 0; column < StoredHitsModel::ColumnCount; ++column)
        cells.append(model.cell(row, column));
    return cells;
}

QString stateCode(const StoredHitsModel& model, int row)
{
    // The row state is read from column 3 under HitGridModel::RowStateRole.
    return model.index(row, 3).data(HitGridModel::RowStateRole).toString();
}
} // namespace

class TestHitRecords final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(m_stores.start(), qPrintable(m_stores.error())); }
    void init() { Clock::setFixedNow(QDateTime(SeededRecords::today, QTime(12, 0, 0))); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void categoryTexts_data();
    void categoryTexts();
    void siteCountsAndTheirTotal();
    void siteCountsOfAnEmptyFile();
    void search_data();
    void search();
    void lastWeekReachesSevenDaysBack();
    void keywordOfARankingEntry_data();
    void keywordOfARankingEntry();
    void keywordHitsMatchTheWholeKeywordText_data();
    void keywordHitsMatchTheWholeKeywordText();
    void keywordViewTexts_data();
    void keywordViewTexts();
    void rowsShowTheirHitsAndReadState();
    void markingARowReadReachesItsOwnRecordOnly();
    void deletingByIdTakesOneRecord();
    void wipeEmptiesTheHitsOfAnOwnStoreOnly();
    void exportTableCarriesEachRowsOwnLink();

private:
    TestStores m_stores;
};

void TestHitRecords::categoryTexts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<CategoryWording>("wording");
    QTest::addColumn<QString>("expected");
    const auto browser = CategoryWording::RecordsBrowser;
    const auto opened = CategoryWording::KeywordViewOpened;
    const auto choice = CategoryWording::KeywordViewChoice;
    // Kind "0" is a title hit, "1" a content hit and "2" a microblog. An unknown kind gives empty
    // text in the browser wording.
    QTest::newRow("browser, title") << u"0"_s << browser << u"！发现在标题"_s;
    QTest::newRow("browser, content") << u"1"_s << browser << u"发现在内容"_s;
    QTest::newRow("browser, microblog") << u"2"_s << browser << u"微      博"_s;
    QTest::newRow("browser, other") << u"9"_s << browser << QString();
    QTest::newRow("view opened, title") << u"0"_s << opened << u"！发现在主题"_s;
    QTest::newRow("view opened, content") << u"1"_s << opened << u"发现在内容"_s;
    QTest::newRow("view opened, microblog") << u"2"_s << opened << u"微      博"_s;
    QTest::newRow("view opened, none") << QString() << opened << QString();
    QTest::newRow("choice, title") << u"0"_s << choice << u"发现在主题"_s;
    QTest::newRow("choice, content") << u"1"_s << choice << u"！发现在内容"_s;
    // In the choice wording, microblog and empty kinds fall back to the title text, and the marker
    // sits on the content text instead.
    QTest::newRow("choice, microblog") << u"2"_s << choice << u"发现在主题"_s;
    QTest::newRow("choice, none") << QString() << choice << u"发现在主题"_s;
}

void TestHitRecords::categoryTexts()
{
    QFETCH(QString, kind);
    QFETCH(CategoryWording, wording);
    QFETCH(QString, expected);
    QCOMPARE(categoryText(kind, wording), expected);
}

void TestHitRecords::siteCountsAndTheirTotal()
{
    SeededFile file(m_stores);
    // The total line comes last and sums the site lines: 2 + 4 + 1 = 7.
    QCOMPARE(HitRecords::siteCountLines(StoreStatistics(file.db).hitCountsBySite()),
             (QStringList{u"凯迪社区记录数:2"_s, u"天涯论坛记录数:4"_s, u"西祠胡同记录数:1"_s, u"总记录数:7"_s}));
}

void TestHitRecords::siteCountsOfAnEmptyFile()
{
    SeededFile file(m_stores);
    // With every row gone, only the total line remains, reading zero.
    file.db.exec(u"delete * from data"_s);
    QCOMPARE(HitRecords::siteCountLines(StoreStatistics(file.db).hitCountsBySite()), QStringList{u"总记录数:0"_s});
}

void TestHitRecords::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<int>>("expected");
    const QDate weekAgo(2024, 5, 3);
    const QDate yesterday(2024, 5, 9);
    const QDate today = SeededRecords::today;
    // Newest first: records 4 and 7 share the day before today and record 5 is older still, so the
    // order follows date and time, not record number.
    QTest::newRow("no text: every hit of the days, newest first")
        << QString() << weekAgo << today << QList<int>{1, 2, 3, 4, 7, 5};
    // Blanks alone are trimmed to nothing and then match like an empty text.
    QTest::newRow("blanks only: every title of the days")
        << u"   "_s << weekAgo << today << QList<int>{1, 2, 3, 4, 7, 5};
    QTest::newRow("text trimmed, found anywhere in the title")
        << u" 城管 "_s << weekAgo << today << QList<int>{1, 7, 5};
    // No stored title holds a full-width blank before "城管".
    QTest::newRow("full-width blank kept") << u"　城管"_s << weekAgo << today << QList<int>{};
    QTest::newRow("equal days: that one day") << QString() << yesterday << yesterday << QList<int>{4, 7};
    QTest::newRow("text on one day") << u"同名"_s << today << today << QList<int>{2, 3};
    // The from day is inclusive: record 6 is found when from is set to its own day.
    QTest::newRow("the first day is included") << u"旧帖"_s << QDate(2024, 5, 2) << today << QList<int>{6};
    QTest::newRow("nothing found") << u"不存在"_s << weekAgo << today << QList<int>{};
}

void TestHitRecords::search()
{
    QFETCH(QString, text);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<int>, expected);
    SeededFile file(m_stores);
    // The braces build the query in the order text, first day, last day.
    QCOMPARE(SeededRecords::numbers(HitRecords::search(StoredHits(file.db), {text, from, to})), expected);
}

void TestHitRecords::lastWeekReachesSevenDaysBack()
{
    SeededFile file(m_stores);
    // At noon of the seeded day the week holds record 5 but not record 6. The step below moves the
    // clock back one day.
    QCOMPARE(SeededRecords::numbers(HitRecords::lastWeek(StoredHits(file.db))), (QList<int>{1, 2, 3, 4, 7, 5}));
    // A day earlier the week takes in the hit of 2024-05-02 and none of the day after.
    Clock::setFixedNow(QDateTime(QDate(2024, 5, 9), QTime(12, 0, 0)));
    QCOMPARE(SeededRecords::numbers(HitRecords::lastWeek(StoredHits(file.db))), (QList<int>{4, 7, 5, 6}));
}

void TestHitRecords::keywordOfARankingEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");
    // keywordOfEntry keeps everything before the first "(" and does not trim, as the last row
    // shows.
    QTest::newRow("with its count") << u"城管(12)"_s << u"城管"_s;
    QTest::newRow("without a count") << u"城管"_s << u"城管"_s;
    QTest::newRow("cut before the first bracket") << u"城管(执法)(3)"_s << u"城管"_s;
    QTest::newRow("blanks stay") << u" 城管 (3)"_s << u" 城管 "_s;
}

void TestHitRecords::keywordOfARankingEntry()
{
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    QCOMPARE(HitRecords::keywordOfEntry(entry), expected);
}

void TestHitRecords::keywordHitsMatchTheWholeKeywordText_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<KeywordDay>("day");
    QTest::addColumn<QList<int>>("expected");
    // Only records whose keyword text equals the keyword exactly are returned, newest day first.
    QTest::newRow("today") << u"城管"_s << KeywordDay::Today << QList<int>{1, 2, 3};
    QTest::newRow("yesterday") << u"城管"_s << KeywordDay::Yesterday << QList<int>{7};
    // Record 5 stores a joined keyword text, so it appears only when that whole text is asked for.
    QTest::newRow("all, never the joined keyword texts") << u"城管"_s << KeywordDay::All << QList<int>{1, 2, 3, 7, 6};
    QTest::newRow("joined keyword texts are a keyword text of their own")
        << u"城管,拆迁"_s << KeywordDay::All << QList<int>{5};
    QTest::newRow("none today") << u"拆迁"_s << KeywordDay::Today << QList<int>{};
    // A part of a stored keyword text finds nothing, so the match is not a substring search.
    QTest::newRow("a part of a keyword text is none") << u"城"_s << KeywordDay::All << QList<int>{};
}

void TestHitRecords::keywordHitsMatchTheWholeKeywordText()
{
    QFETCH(QString, keyword);
    QFETCH(KeywordDay, day);
    QFETCH(QList<int>, expected);
    SeededFile file(m_stores);
    QCOMPARE(SeededRecords::numbers(HitRecords::keywordHits(StoredHits(file.db), keyword, day)), expected);
}

void TestHitRecords::keywordViewTexts_data()
{
    QTest::addColumn<KeywordDay>("day");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("caption");
    // Summary and caption each have their own wording per day, and the count is printed as passed.
    QTest::newRow("today") << KeywordDay::Today << u"今天监控关键字《城管》 共发现3个帖子,详情如下："_s
                           << u"只看今天关于《城管》关键字的帖子"_s;
    QTest::newRow("yesterday") << KeywordDay::Yesterday << u"昨天监控关键字《城管》 共发现3个帖子,详情如下："_s
                               << u"查看昨天关于《城管》关键字的帖子"_s;
    QTest::newRow("all") << KeywordDay::All << u"本系统监控关键字《城管》 共发现3个帖子,详情如下："_s
                         << u"查看所有关于《城管》关键字的帖子"_s;
}

void TestHitRecords::keywordViewTexts()
{
    QFETCH(KeywordDay, day);
    QFETCH(QString, summary);
    QFETCH(QString, caption);
    QCOMPARE(HitRecords::choiceSummary(day, u"城管"_s, 3), summary);
    QCOMPARE(HitRecords::choiceCaption(day, u"城管"_s), caption);
    // openingSummary has its own wording and prints the count as given, zero included.
    QCOMPARE(HitRecords::openingSummary(u"城管"_s, 0), u"今日监控关键字《城管》 共发现0个帖子,详情如下："_s);
}

void TestHitRecords::rowsShowTheirHitsAndReadState()
{
    SeededFile file(m_stores);
    StoredHitsModel model;
    // An empty model already has one row: the empty row that ends the list.
    QCOMPARE(model.rowCount(), 1);
    model.setHits(HitRecords::lastWeek(StoredHits(file.db)), CategoryWording::RecordsBrowser);
    // Seven columns, the first a record number with an empty header.
    QCOMPARE(model.rowCount(), 7); // six hits and the empty row that ends the list
    QCOMPARE(model.columnCount(), 7);
    QStringList header;
    for (int column = 0; column < model.columnCount(); ++column)
        header.append(model.headerData(column, Qt::Horizontal).toString());
    QCOMPARE(header, (QStringList{QString(), u"帖子主题"_s, u"关键字"_s, u"所在网站"_s, u"发现时间"_s, u"发现日期"_s,
                                  u"类别"_s}));
    // The hour has no leading zero and the date no zero padding; the category is the browser
    // wording of the kind.
    QCOMPARE(rowTexts(model, 0), (QStringList{u"1"_s, u"城管执法"_s, u"城管"_s, u"天涯论坛"_s, u"9:00:00"_s,
                                              u"2024/5/10"_s, u"！发现在标题"_s}));
    QCOMPARE(rowTexts(model, 2), (QStringList{u"3"_s, u"同名帖子"_s, u"城管"_s, u"天涯论坛"_s, u"7:00:00"_s,
                                              u"2024/5/10"_s, u"微      博"_s}));
    QCOMPARE(rowTexts(model, 5), (QStringList{u"6"_s, u"城管与拆迁"_s, u"城管,拆迁"_s, u"西祠胡同"_s, u"10:00:00"_s,
                                              u"2024/5/3"_s, u"！发现在标题"_s}));
    // The closing row has seven empty cells and no hit behind it.
    QCOMPARE(rowTexts(model, 6), QStringList(7));
    QCOMPARE(model.hit(6), nullptr);
    // Read when 读取否 is "1"; an empty mark is unread; so is the empty row.
    QStringList codes;
    for (int row = 0; row < model.rowCount(); ++row)
        codes.append(stateCode(model, row));
    QCOMPARE(codes, (QStringList{u"1"_s, u"0"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s}));
    // Record 5's stored mark is empty.
    QCOMPARE(model.hit(4)->post.readMark, QString());
}

// Two posts of one title: the second row's record is marked, not the first one's.
void TestHitRecords::markingARowReadReachesItsOwnRecordOnly()
{
    SeededFile file(m_stores);
    // Record 2 is set unread first, so the two same-title records start in a known state.
    file.db.exec(u"update data set 读取否='0' where 帖子链接=:pk1"_s, {SeededRecords::link(base, 2)});
    const QList<StoredHit> sameTitle =
        HitRecords::search(StoredHits(file.db), {u"同名帖子"_s, SeededRecords::today, SeededRecords::today});
    QCOMPARE(SeededRecords::numbers(sameTitle), (QList<int>{2, 3}));

    // Marking goes by id, so only record 3 changes although both rows share a title.
    QVERIFY(StoredHits(file.db).markHitReadById(sameTitle[1].id));
    QCOMPARE(StoredHits(file.db).findHitById(sameTitle[1].id)->readMark, u"1"_s);
    QCOMPARE(StoredHits(file.db).findHitById(sameTitle[0].id)->readMark, u"0"_s);

    StoredHitsModel model;
    model.setHits(sameTitle, CategoryWording::RecordsBrowser);
    // markRead changes only the given row's state, which leaves the two rows' codes different.
    model.markRead(1);
    QCOMPARE(stateCode(model, 0), u"1"_s);
    QCOMPARE(stateCode(model, 1), u"0"_s);
    model.markRead(2); // the empty row stays as it is
    QCOMPARE(stateCode(model, 2), u"1"_s);
}

void TestHitRecords::deletingByIdTakesOneRecord()
{
    SeededFile file(m_stores);
    const QList<StoredHit> sameTitle =
        HitRecords::search(StoredHits(file.db), {u"同名帖子"_s, SeededRecords::today, SeededRecords::today});
    // Deleting record 3 by id leaves record 2, which has the same title, in place.
    QVERIFY(StoredHits(file.db).deleteHitById(sameTitle[1].id));
    QCOMPARE(SeededRecords::numbers(
                 HitRecords::search(StoredHits(file.db), {u"同名帖子"_s, SeededRecords::today, SeededRecords::today})),
             QList<int>{2});
    // Once the record is gone, delete, mark and find all report failure for its id.
    QVERIFY(!StoredHits(file.db).deleteHitById(sameTitle[1].id));
    QVERIFY(!StoredHits(file.db).markHitReadById(sameTitle[1].id));
    QVERIFY(!StoredHits(file.db).findHitById(sameTitle[1].id));
    // Seven seeded rows less the one deleted.
    QCOMPARE(file.rowCount(u"data"_s), 6);
}

// The hits and the watched users' posts go, the watched users and the briefing material stay; a shared store
// keeps everything, as the other watchers' hits are in it.
void TestHitRecords::wipeEmptiesTheHitsOfAnOwnStoreOnly()
{
    SeededFile file(m_stores);
    StoredWatchedUsers(file.db).insertWatchedUser({u"老张"_s, u"天涯论坛"_s, u"1"_s});
    StoredWatchedUsers(file.db).insertWatchedUserPost({.user = u"老张"_s,
                                                       .title = u"拆迁"_s,
                                                       .link = u"http://bbs.example.cn/p/1"_s,
                                                       .site = u"天涯论坛"_s,
                                                       .foundTime = u"08:00:00"_s,
                                                       .foundDate = SeededRecords::today,
                                                       .readMark = u"0"_s,
                                                       .key = u"1"_s});
    BriefingMaterial(file.db).insertBriefingItem(
        {u"城管执法"_s, u"天涯论坛"_s, u"http://bbs.example.cn/t/1"_s, u"09:00:00"_s, SeededRecords::today});
    // The test runs on either store; only a shared one expects wipeHits to throw DatabaseError and
    // keep every row.
    const bool shared = TestStores::onPostgresql();
    QCOMPARE(file.db.isShared(), shared);
    if (shared)
        QVERIFY_THROWS_EXCEPTION(DatabaseError, StoredHits(file.db).wipeHits());
    else
        StoredHits(file.db).wipeHits();
    // A shared store keeps its 7 hits and the one watched-user post, while an own store empties
    // both tables. The watched user (person) and the briefing item (jbzl) stay at one row either
    // way.
    QCOMPARE(file.rowCount(u"data"_s), shared ? 7 : 0);
    QCOMPARE(file.rowCount(u"personr"_s), shared ? 1 : 0);
    QCOMPARE(file.rowCount(u"person"_s), 1);
    QCOMPARE(file.rowCount(u"jbzl"_s), 1);
}

// Column H is each row's own link, also where two rows share a title; rows without a title are left out.
void TestHitRecords::exportTableCarriesEachRowsOwnLink()
{
    SeededFile file(m_stores);
    // Record 1's title is emptied, so the export leaves it out although it matches the keyword
    // today.
    file.db.exec(u"update data set 帖子标题='' where 帖子链接=:pk1"_s, {SeededRecords::link(base, 1)});
    StoredHitsModel model;
    model.setHits(HitRecords::keywordHits(StoredHits(file.db), u"城管"_s, KeywordDay::Today),
                  CategoryWording::RecordsBrowser);
    // The export adds an eighth column, the link, after the seven shown columns.
    const SpreadsheetTable table = storedHitsTable(model);
    QCOMPARE(table.header, (QStringList{QString(), u"帖子主题"_s, u"关键字"_s, u"所在网站"_s, u"发现时间"_s,
                                        u"发现日期"_s, u"类别"_s, u"帖子链接"_s}));
    // Records 2 and 3 keep their own kinds' wording and their own links.
    QCOMPARE(table.rows, (QList<QStringList>{{u"2"_s, u"同名帖子"_s, u"城管"_s, u"凯迪社区"_s, u"8:00:00"_s,
                                              u"2024/5/10"_s, u"发现在内容"_s, SeededRecords::link(base, 2)},
                                             {u"3"_s, u"同名帖子"_s, u"城管"_s, u"天涯论坛"_s, u"7:00:00"_s,
                                              u"2024/5/10"_s, u"微      博"_s, SeededRecords::link(base, 3)}}));
}

QTEST_GUILESS_MAIN(TestHitRecords)
#include "TestHitRecords.moc"
