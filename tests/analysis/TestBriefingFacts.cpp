/*
 * Checks BriefingPeriod::parse, covering both the accepted period words and date ranges and the
 * refused texts with their error reasons, then BriefingFacts::read over a seeded week.
 * initTestCase starts the test stores, opens a fresh results database in the temporary dir and
 * seeds it once. init fixes the clock to the seeded reading day before every test and cleanup
 * clears it, so the day-relative period words resolve the same way each run. week() reads the
 * facts of the seeded Monday-to-Sunday, and each test checks one of its lists: keyword ranking,
 * chart, hot posts, microblog texts or per-site keywords. An empty period checks that every list
 * comes back empty.
 */
#include "analysis/BriefingFacts.h"
#include "base/platform/Clock.h"
#include "support/SeededWeek.h"
#include "support/TestStores.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QStringList keywordLines(const QList<KeywordCount>& counts)
{
    QStringList lines;
    for (const KeywordCount& count : counts)
        lines << count.keyword + u' ' + QString::number(count.count);
    return lines;
}

QStringList sortedFrom(QStringList lines, qsizetype first)
{
    // Sorts only from index first onward and leaves the leading entries in their given order. This
    // lets entries of equal count, which come in the store's order, be compared regardless of that
    // order.
    std::sort(lines.begin() + first, lines.end());
    return lines;
}
} // namespace

class TestBriefingFacts final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { Clock::setFixedNow(SeededWeek::readOn); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void periods_data();
    void periods();
    void refusedPeriods_data();
    void refusedPeriods();
    void rankingOfTheWeek();
    void hotPostsInTheirOrder();
    void microblogTextsNewestFirst();
    void sitesWithTheirKeywords();
    void emptyWeekHasNothing();

private:
    // Passes the seeded week's bounds directly instead of parsing, so these tests do not depend on
    // period parsing.
    BriefingFacts week() { return BriefingFacts::read(m_db, {SeededWeek::monday, SeededWeek::sunday}); }

    TestStores m_stores;
    QTemporaryDir m_dir;
    ResultsDatabase m_db{u"briefing-facts-test"_s};
};

void TestBriefingFacts::initTestCase()
{
    QVERIFY2(m_stores.start(), qPrintable(m_stores.error()));
    m_db.openOrCreate(m_stores.freshLocation(m_dir));
    SeededWeek::seed(m_db);
}

void TestBriefingFacts::cleanupTestCase()
{
    // The database connection is closed before the stores it lives in are stopped.
    m_db.connection().close();
    m_stores.stop();
}

void TestBriefingFacts::periods_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    const QDate wednesday(2024, 5, 22);
    const QDate monday(2024, 5, 20);
    const QDate sunday(2024, 5, 26);
    // this-week runs from the Monday of today's week to today. On a Monday that is one day, and on
    // a Sunday all seven.
    QTest::newRow("this week on a Wednesday") << u"this-week"_s << wednesday << monday << wednesday;
    QTest::newRow("this week on a Monday is the day") << u"this-week"_s << monday << monday << monday;
    QTest::newRow("this week on a Sunday is seven days") << u"this-week"_s << sunday << monday << sunday;
    // last-week is always the whole Monday-to-Sunday week before today's week, whichever weekday
    // today is.
    QTest::newRow("last week on a Wednesday")
        << u"last-week"_s << wednesday << QDate(2024, 5, 13) << QDate(2024, 5, 19);
    QTest::newRow("last week on a Monday") << u"last-week"_s << monday << QDate(2024, 5, 13) << QDate(2024, 5, 19);
    QTest::newRow("last week on a Sunday") << u"last-week"_s << sunday << QDate(2024, 5, 13) << QDate(2024, 5, 19);
    // 7d ends today and starts six days earlier, seven days counting both ends: 22 − 6 = 16.
    QTest::newRow("seven days") << u"7d"_s << wednesday << QDate(2024, 5, 16) << wednesday;
    // An explicit range joined by ".." may cross a month end, and equal ends give a one-day
    // period.
    QTest::newRow("two dates") << u"2024-02-27..2024-03-01"_s << wednesday << QDate(2024, 2, 27) << QDate(2024, 3, 1);
    QTest::newRow("one day") << u"2024-03-01..2024-03-01"_s << wednesday << QDate(2024, 3, 1) << QDate(2024, 3, 1);
}

void TestBriefingFacts::periods()
{
    QFETCH(QString, text);
    QFETCH(QDate, today);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QString error;
    // The error text is used here only as the failure message.
    const std::optional<BriefingPeriod> period = BriefingPeriod::parse(text, today, &error);
    QVERIFY2(period, qPrintable(error));
    QCOMPARE(period->first, first);
    QCOMPARE(period->last, last);
}

void TestBriefingFacts::refusedPeriods_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a word") << u"next-week"_s << u"无法识别的简报时段"_s;
    QTest::newRow("nothing") << QString() << u"无法识别的简报时段"_s;
    // A lone date is refused as unrecognised. The range form gets the more specific reasons in the
    // next two rows.
    QTest::newRow("one date") << u"2024-05-13"_s << u"无法识别的简报时段"_s;
    QTest::newRow("a day that does not exist") << u"2024-02-30..2024-03-01"_s << u"日期不存在"_s;
    QTest::newRow("first after last") << u"2024-05-19..2024-05-13"_s << u"起始日期晚于结束日期"_s;
}

void TestBriefingFacts::refusedPeriods()
{
    QFETCH(QString, text);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!BriefingPeriod::parse(text, QDate(2024, 5, 22), &error));
    // Uses contains rather than equality, so the message may carry more text around the reason.
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestBriefingFacts::rankingOfTheWeek()
{
    const BriefingFacts facts = week();
    // Equal counts come in the store's order.
    QCOMPARE(sortedFrom(keywordLines(facts.topKeywords), 3),
             (QStringList{u"停水 4"_s, u"城管 3"_s, u"停电 2"_s, u"上访 1"_s, u"强拆 1"_s, u"强拆,上访 1"_s,
                          u"拆迁,强拆,上访 1"_s}));
    // The title carries the period as year/month/day without zero padding.
    QCOMPARE(facts.ranking.title, u"Vestrel 关键字排行 TOP10 (2024/5/13-2024/5/19)"_s);
    QCOMPARE(facts.ranking.bars.size(), 7);
    // A bar's label is the keyword with its count in brackets, and its value is that count.
    QCOMPARE(facts.ranking.bars[0], (ChartBar{u"停水(4)"_s, 4}));
}

void TestBriefingFacts::hotPostsInTheirOrder()
{
    const BriefingFacts facts = week();
    QStringList links;
    for (const PeriodPost& post : facts.hotPosts)
        links << post.link.section(u'/', -1);
    // The last path segment of each link names the seeded post, so this list pins the whole order.
    QCOMPARE(links, (QStringList{u"e"_s, u"k"_s, u"a"_s, u"b"_s, u"d"_s, u"h"_s, u"c"_s}));
    QCOMPARE(facts.hotPosts[0], (PeriodPost{u"拆迁户强拆后上访"_s, u"http://bbs.example.cn/e"_s, u"凯迪社区"_s,
                                            QDate(2024, 5, 17), 3, 1, 1}));
    // A title hit and a content hit of one post with other keywords make two.
    QCOMPARE(facts.hotPosts[1].keywords, 2);
    QCOMPARE(facts.hotPosts[1].hits, 2);
    QCOMPARE(facts.hotPosts[3].sites, 2);
    QCOMPARE(facts.hotPosts[3].firstDay, QDate(2024, 5, 15));
    // One keyword hit twice counts as one keyword and two hits.
    QCOMPARE(facts.hotPosts[4].keywords, 1);
    QCOMPARE(facts.hotPosts[4].hits, 2);
}

void TestBriefingFacts::microblogTextsNewestFirst()
{
    const BriefingFacts facts = week();
    // Newest day first, and within a day the later time first.
    QCOMPARE(
        facts.microblogs,
        (QList<PeriodMicroblogText>{
            {u"今天又停水了，什么时候来水"_s, u"http://weibo.example.cn/u/1"_s, u"新浪微博"_s, QDate(2024, 5, 18),
             u"10:00:00"_s},
            {u"停水通知来得太晚"_s, u"http://weibo.example.cn/u/2"_s, u"新浪微博"_s, QDate(2024, 5, 18), u"09:00:00"_s},
            {u"周一就停水"_s, u"http://weibo.example.cn/u/1"_s, u"新浪微博"_s, QDate(2024, 5, 13), u"07:00:00"_s},
        }));
}

void TestBriefingFacts::sitesWithTheirKeywords()
{
    const BriefingFacts facts = week();
    // Each site's total is the sum of its keyword counts, for example 2 + 2 + 1 + 1 + 1 = 7.
    // Keywords within a site come in descending count.
    QCOMPARE(
        facts.sites,
        (QList<SiteKeywords>{
            {u"天涯论坛"_s, 7, {{u"停电"_s, 2}, {u"城管"_s, 2}, {u"上访"_s, 1}, {u"强拆"_s, 1}, {u"强拆,上访"_s, 1}}},
            {u"凯迪社区"_s, 3, {{u"停水"_s, 1}, {u"城管"_s, 1}, {u"拆迁,强拆,上访"_s, 1}}},
            {u"新浪微博"_s, 3, {{u"停水"_s, 3}}},
        }));
}

void TestBriefingFacts::emptyWeekHasNothing()
{
    // A null error pointer is allowed. value() would throw std::bad_optional_access if parse
    // refused the text.
    const BriefingFacts facts =
        BriefingFacts::read(m_db, BriefingPeriod::parse(u"2024-06-03..2024-06-09"_s, Clock::today(), nullptr).value());
    QVERIFY(facts.topKeywords.isEmpty());
    QVERIFY(facts.ranking.bars.isEmpty());
    QVERIFY(facts.hotPosts.isEmpty());
    QVERIFY(facts.microblogs.isEmpty());
    QVERIFY(facts.sites.isEmpty());
}

QTEST_GUILESS_MAIN(TestBriefingFacts)
#include "TestBriefingFacts.moc"
