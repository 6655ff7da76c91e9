/*
 * Checks the keyword charts and summaries built by KeywordStatistics over seeded hits: top ten
 * overall and per site, one keyword's hits by month, and the ranking over a day range, together
 * with the distinct keyword and site lists of StoreStatistics. initTestCase starts the stores and
 * seeds one database that every data-driven row reads without changing it. The trimming and
 * empty-table tests open their own databases in local temporary dirs. barLines renders a chart as
 * "label value" lines, so a whole chart is compared at once. The last test checks on SQLite that
 * the keyword and site counting statements are answered from covering indexes alone.
 */
#include "analysis/KeywordStatistics.h"
#include "store/AnalysisStatements.h"
#include "store/ResultsDatabase.h"
#include "store/StoreStatistics.h"
#include "store/StoredHits.h"
#include "support/SeededHits.h"
#include "support/TestStores.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

// Registered so that a data row can ask for all sites with an empty optional.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// The ten highest of the twelve seeded keywords, counts 15 down to 5. It is also the expected
// ranking over every day.
const QStringList allSitesTopTen{u"城管(15) 15"_s, u"拆迁(13) 13"_s, u"强拆(12) 12"_s, u"上访(11) 11"_s,
                                 u"停水(10) 10"_s, u"停电(9) 9"_s,   u"物价(8) 8"_s,   u"房价(7) 7"_s,
                                 u"车祸(6) 6"_s,   u"火灾(5) 5"_s};

// "label value", one per bar, so a failing chart shows all its bars.
QStringList barLines(const BarChart& chart)
{
    QStringList lines;
    for (const ChartBar& bar : chart.bars)
        lines << bar.label + u' ' + QString::number(bar.value);
    return lines;
}

QStringList sorted(QStringList texts)
{
    // Sorting both sides makes the comparison ignore the order the store returns.
    texts.sort();
    return texts;
}
} // namespace

class TestKeywordStatistics final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void topTen_data();
    void topTen();
    void keywordsAndSitesOnceEach();
    void paddedTextsAreTrimmed();
    void emptyTableHasNoBars();
    void keywordByMonth_data();
    void keywordByMonth();
    void ranking_data();
    void ranking();
    void keywordCountsReadAnIndexOnly_data();
    void keywordCountsReadAnIndexOnly();

private:
    TestStores m_stores;
    QTemporaryDir m_dir;
    ResultsDatabase m_db;
};

void TestKeywordStatistics::initTestCase()
{
    QVERIFY2(m_stores.start(), qPrintable(m_stores.error()));
    m_db.openOrCreate(m_stores.freshLocation(m_dir));
    SeededHits::seed(m_db);
}

void TestKeywordStatistics::topTen_data()
{
    QTest::addColumn<std::optional<QString>>("site");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("bars");
    QTest::addColumn<QString>("summary");

    // The summary counts only the ten shown keywords: 15 + 13 + 12 + 11 + 10 + 9 + 8 + 7 + 6 + 5 =
    // 96.
    QTest::newRow("all sites: ten of twelve keywords, the summary counts their hits only")
        << std::optional<QString>() << u"Vestrel-数据图表统计-按关键字显示 (TOP10)"_s << allSitesTopTen
        << u"本系统共搜集到符合条件的数据:96条"_s;
    // With a site, both title and summary name it, and its bars sum to 4 + 2 + 1 = 7.
    QTest::newRow("a site with three keywords")
        << std::optional(u"凯迪社区"_s) << u"Vestrel-数据图表统计-按“凯迪社区”显示 (TOP10)"_s
        << QStringList{u"拆迁(4) 4"_s, u"城管(2) 2"_s, u"罢工(1) 1"_s}
        << u"在“凯迪社区”网站，本系统共搜集到符合条件的数据:7条"_s;
    // A site without hits still gets its named title and a zero summary, but no bars.
    QTest::newRow("a site without hits") << std::optional(u"新浪微博"_s)
                                         << u"Vestrel-数据图表统计-按“新浪微博”显示 (TOP10)"_s << QStringList()
                                         << u"在“新浪微博”网站，本系统共搜集到符合条件的数据:0条"_s;
}

void TestKeywordStatistics::topTen()
{
    QFETCH(std::optional<QString>, site);
    QFETCH(QString, title);
    QFETCH(QStringList, bars);
    QFETCH(QString, summary);

    const KeywordStatistics::TopTen top = KeywordStatistics::topTen(StoreStatistics(m_db), site);

    QCOMPARE(top.chart.title, title);
    QCOMPARE(barLines(top.chart), bars);
    QCOMPARE(top.summary, summary);
}

void TestKeywordStatistics::keywordsAndSitesOnceEach()
{
    QCOMPARE(sorted(StoreStatistics(m_db).hitKeywords()),
             sorted({u"城管"_s, u"拆迁"_s, u"强拆"_s, u"上访"_s, u"停水"_s, u"停电"_s, u"物价"_s, u"房价"_s, u"车祸"_s,
                     u"火灾"_s, u"污染"_s, u"罢工"_s}));
    QCOMPARE(sorted(StoreStatistics(m_db).hitSites()), sorted({u"天涯论坛"_s, u"凯迪社区"_s}));
}

void TestKeywordStatistics::paddedTextsAreTrimmed()
{
    QTemporaryDir dir;
    ResultsDatabase db(u"padded"_s);
    db.openOrCreate(m_stores.freshLocation(dir));
    // Site and keyword are stored with surrounding blanks; the statistics trim them before listing
    // and charting.
    StoredHits(db).insertHit({.title = u"帖子"_s,
                              .link = u"http://bbs.example.cn/1"_s,
                              .site = u" 新浪微博  "_s,
                              .foundTime = u"12:00:00"_s,
                              .foundDate = QDate(2024, 5, 19),
                              .kind = u"2"_s,
                              .keywords = u"维权   "_s,
                              .readMark = u"0"_s});

    QCOMPARE(StoreStatistics(db).hitKeywords(), QStringList{u"维权"_s});
    QCOMPARE(StoreStatistics(db).hitSites(), QStringList{u"新浪微博"_s});
    QCOMPARE(barLines(KeywordStatistics::topTen(StoreStatistics(db), std::nullopt).chart), QStringList{u"维权(1) 1"_s});
}

void TestKeywordStatistics::emptyTableHasNoBars()
{
    QTemporaryDir dir;
    ResultsDatabase db(u"empty"_s);
    db.openOrCreate(m_stores.freshLocation(dir));

    const KeywordStatistics::TopTen top = KeywordStatistics::topTen(StoreStatistics(db), std::nullopt);
    QVERIFY(top.chart.bars.isEmpty());
    QCOMPARE(top.summary, u"本系统共搜集到符合条件的数据:0条"_s);
    QVERIFY(StoreStatistics(db).hitKeywords().isEmpty());
    QVERIFY(StoreStatistics(db).hitSites().isEmpty());
    // An empty database gives no ranking bars either.
    QVERIFY(KeywordStatistics::ranking(StoreStatistics(db), QDate(2024, 5, 1), QDate(2024, 5, 31)).bars.isEmpty());
}

void TestKeywordStatistics::keywordByMonth_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("bars");
    QTest::addColumn<QString>("summary");

    // Months of different years share one bar by month number, and the bars follow month order; 7
    // + 6 + 2 = 15 records.
    QTest::newRow("January of two years in one bar, months in their order")
        << u"城管"_s << QStringList{u"1月 7"_s, u"5月 6"_s, u"12月 2"_s}
        << u"关键字《城管》一共有15个记录,每月分布图如上所示。"_s;
    QTest::newRow("two sites in one month")
        << u"罢工"_s << QStringList{u"2月 3"_s} << u"关键字《罢工》一共有3个记录,每月分布图如上所示。"_s;
    QTest::newRow("a keyword without hits")
        << u"地震"_s << QStringList() << u"关键字《地震》一共有0个记录,每月分布图如上所示。"_s;
    // Only whole keyword texts count; a one-character part of one finds nothing.
    QTest::newRow("a part of a keyword text counts nothing")
        << u"城"_s << QStringList() << u"关键字《城》一共有0个记录,每月分布图如上所示。"_s;
}

void TestKeywordStatistics::keywordByMonth()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, bars);
    QFETCH(QString, summary);

    const KeywordStatistics::KeywordMonths months = KeywordStatistics::keywordByMonth(StoreStatistics(m_db), keyword);

    // The title embeds the keyword whether or not it has any hits.
    QCOMPARE(months.chart.title, u"Vestrel-关键字《"_s + keyword + u"》-每月分布图"_s);
    QCOMPARE(barLines(months.chart), bars);
    QCOMPARE(months.summary, summary);
}

void TestKeywordStatistics::ranking_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("bars");

    QTest::newRow("equal days rank that one day")
        << QDate(2024, 5, 19) << QDate(2024, 5, 19) << u"Vestrel 关键字排行 TOP10 (2024/5/19-2024/5/19)"_s
        << QStringList{u"拆迁(9) 9"_s, u"城管(6) 6"_s};
    // Both the first and the last day are inclusive.
    QTest::newRow("both ends of the range count")
        << QDate(2024, 5, 12) << QDate(2024, 5, 18) << u"Vestrel 关键字排行 TOP10 (2024/5/12-2024/5/18)"_s
        << QStringList{u"强拆(12) 12"_s, u"上访(11) 11"_s, u"拆迁(4) 4"_s};
    QTest::newRow("every day: ten of twelve keywords")
        << QDate(2023, 1, 1) << QDate(2024, 12, 31) << u"Vestrel 关键字排行 TOP10 (2023/1/1-2024/12/31)"_s
        << allSitesTopTen;
    QTest::newRow("a range without hits") << QDate(2024, 6, 1) << QDate(2024, 6, 30)
                                          << u"Vestrel 关键字排行 TOP10 (2024/6/1-2024/6/30)"_s << QStringList();
    // Reversed days are not swapped: the title keeps the given order and no hit matches.
    QTest::newRow("first day after the last") << QDate(2024, 5, 19) << QDate(2024, 5, 12)
                                              << u"Vestrel 关键字排行 TOP10 (2024/5/19-2024/5/12)"_s << QStringList();
}

void TestKeywordStatistics::ranking()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(QString, title);
    QFETCH(QStringList, bars);

    const BarChart chart = KeywordStatistics::ranking(StoreStatistics(m_db), first, last);

    QCOMPARE(chart.title, title);
    QCOMPARE(barLines(chart), bars);
}

void TestKeywordStatistics::keywordCountsReadAnIndexOnly_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("index");
    QTest::newRow("one keyword's hits") << AnalysisStatements::ofKeyword << u"data_keyword_dates"_s;
    QTest::newRow("one keyword's hits by month") << AnalysisStatements::ofKeywordByMonth << u"data_keyword_dates"_s;
    QTest::newRow("one site's hits by keyword") << AnalysisStatements::byKeywordOnSite << u"data_site_keywords"_s;
}

// A common keyword has hundreds of thousands of hits in a large file: counting them must not read the table.
void TestKeywordStatistics::keywordCountsReadAnIndexOnly()
{
    QFETCH(QString, statement);
    QFETCH(QString, index);
    // The expected plan text is SQLite's, so runs on PostgreSQL skip.
    if (TestStores::onPostgresql())
        QSKIP("the plans checked are SQLite's; PostgreSQL chooses its own by the table's statistics");
    QSqlQuery query(m_db.connection());
    QVERIFY(query.prepare(u"explain query plan "_s + statement));
    // Binds the :pk1 placeholder of the statements; the keyword value only lets the statement run.
    query.bindValue(u":pk1"_s, u"城管"_s);
    QVERIFY(query.exec());
    QStringList plan;
    while (query.next())
        plan << query.value(u"detail"_s).toString();
    // Only the first plan row is checked. "USING COVERING INDEX" means SQLite answers from the
    // index without reading table rows. On failure the whole plan is printed.
    QVERIFY2(plan.first().contains(u"USING COVERING INDEX "_s + index), qPrintable(plan.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestKeywordStatistics)
#include "TestKeywordStatistics.moc"
