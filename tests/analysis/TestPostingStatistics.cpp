/*
 * Checks the posting statistics against one store seeded once in initTestCase: the Monday of a
 * week, user rankings over a period, per-month and per-day bar charts, and one user's posts listed
 * newest first. Every test function reads the same seeded database through StoreStatistics or
 * StoredWatchedUsers, so all expected counts in the data rows follow from that one seed. Rankings
 * depend on "today", so each row pins Clock first, and cleanup clears the pinned time after every
 * test function so the next one starts from the real clock.
 */
#include "analysis/PostingStatistics.h"
#include "base/platform/Clock.h"
#include "store/ResultsDatabase.h"
#include "store/StoreStatistics.h"
#include "store/StoredWatchedUsers.h"
#include "support/SeededPostings.h"
#include "support/TestStores.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using PostingStatistics::Period;

// Lets QTest::addColumn<Period> and QFETCH carry the enum through data rows.
Q_DECLARE_METATYPE(Period)

namespace {
// Monday and Sunday of one week, 13 to 19 May 2024; rows use them both as pinned "today" and as
// chosen bounds.
const QDate monday(2024, 5, 13);
const QDate sunday(2024, 5, 19);

// "rank user count", one per ranked user, so a failing row shows the whole ranking.
QStringList rankingLines(const QList<PostingStatistics::UserRank>& ranking)
{
    QStringList lines;
    for (const PostingStatistics::UserRank& rank : ranking)
        lines << QString::number(rank.rank) + u' ' + rank.user + u' ' + QString::number(rank.count);
    return lines;
}

// "label value" per bar in chart order, so comparing the lists checks order and values together.
QStringList barLines(const PostingStatistics::BarChart& chart)
{
    QStringList lines;
    for (const PostingStatistics::ChartBar& bar : chart.bars)
        lines << bar.label + u' ' + QString::number(bar.value);
    return lines;
}
} // namespace

class TestPostingStatistics final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void mondayOfTheWeek_data();
    void mondayOfTheWeek();
    void rankingOverAPeriod_data();
    void rankingOverAPeriod();
    void monthsOfDifferentYearsShareABar();
    void daysOfDifferentMonthsShareABar();
    void chartOfAUserWithoutPostsHasNoBars();
    void postsOfOneUserNewestFirst();

private:
    // Destroyed after m_db, since members are destroyed in reverse order.
    TestStores m_stores;
    // Declared before m_db, so the database is closed before this directory and its file are
    // removed.
    QTemporaryDir m_dir;
    ResultsDatabase m_db;
};

void TestPostingStatistics::initTestCase()
{
    // Stops the whole test case with the store's own error text if it cannot start.
    QVERIFY2(m_stores.start(), qPrintable(m_stores.error()));
    m_db.openOrCreate(m_stores.freshLocation(m_dir));
    SeededPostings::seed(m_db);
}

void TestPostingStatistics::mondayOfTheWeek_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("Monday: the day itself") << monday << monday;
    QTest::newRow("Wednesday") << QDate(2024, 5, 15) << monday;
    QTest::newRow("Sunday: six days back") << sunday << monday;
    // 2 June 2024 is a Sunday; its Monday lies six days back in May, on the 27th.
    QTest::newRow("across a month") << QDate(2024, 6, 2) << QDate(2024, 5, 27);
}

void TestPostingStatistics::mondayOfTheWeek()
{
    QFETCH(QDate, day);
    QFETCH(QDate, expected);
    QCOMPARE(PostingStatistics::mondayOf(day), expected);
}

void TestPostingStatistics::rankingOverAPeriod_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<Period>("period");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("second");
    QTest::addColumn<QStringList>("ranking");

    const QStringList all{u"1 王五 8"_s, u"2 李四 6"_s, u"3 孙七 5"_s, u"4 张三 4"_s, u"5 赵六 2"_s};
    // This month is May of 2024 only: the month chart below gives 王五 two May posts, yet this
    // ranking counts one, so the other falls in May of another year, and 孙七, whose posts lie in
    // January and March, is absent.
    const QStringList may2024{u"1 李四 6"_s, u"2 张三 4"_s, u"3 赵六 2"_s, u"4 王五 1"_s};
    const QStringList mondayOnly{u"1 李四 2"_s, u"2 张三 1"_s};
    QTest::newRow("全部") << sunday << Period::All << QDate() << QDate() << all;
    QTest::newRow("本月: this year's month only") << sunday << Period::ThisMonth << QDate() << QDate() << may2024;
    QTest::newRow("本月 on the first") << QDate(2024, 5, 1) << Period::ThisMonth << QDate() << QDate() << may2024;
    // On a Monday the week holds only today, so the ranking equals that of choosing Monday alone.
    QTest::newRow("本周 on a Monday: today's posts") << monday << Period::ThisWeek << QDate() << QDate() << mondayOnly;
    // The week runs Monday to Sunday: 李四 has 2 posts on Monday and 3 on 16 May, giving 5.
    QTest::newRow("本周 on a Sunday: seven days up to today")
        << sunday << Period::ThisWeek << QDate() << QDate() << QStringList{u"1 李四 5"_s, u"2 张三 4"_s, u"3 赵六 2"_s};
    QTest::newRow("今天") << sunday << Period::Today << QDate() << QDate() << QStringList{u"1 张三 3"_s};
    // 20 May is the next Monday, a day without seeded posts, so the ranking is empty rather than
    // carried over.
    QTest::newRow("今天 without posts") << QDate(2024, 5, 20) << Period::Today << QDate() << QDate() << QStringList();
    // Both bounds are included: 李四's one post on 12 May plus two on Monday make 3.
    QTest::newRow("自选: both days count")
        << sunday << Period::Chosen << QDate(2024, 5, 12) << monday << QStringList{u"1 李四 3"_s, u"2 张三 1"_s};
    QTest::newRow("自选 across a month") << sunday << Period::Chosen << QDate(2024, 4, 30) << QDate(2024, 5, 1)
                                         << QStringList{u"1 王五 7"_s};
    QTest::newRow("自选 of one day") << sunday << Period::Chosen << monday << monday << mondayOnly;
    // An inverted range is not swapped; it yields an empty ranking.
    QTest::newRow("自选, first after second: empty")
        << sunday << Period::Chosen << sunday << QDate(2024, 5, 12) << QStringList();
    // A null date on either side also yields an empty ranking instead of an open-ended range.
    QTest::newRow("自选 without a first day: empty") << sunday << Period::Chosen << QDate() << sunday << QStringList();
    QTest::newRow("自选 without a second day: empty") << sunday << Period::Chosen << monday << QDate() << QStringList();
}

void TestPostingStatistics::rankingOverAPeriod()
{
    QFETCH(QDate, today);
    QFETCH(Period, period);
    QFETCH(QDate, first);
    QFETCH(QDate, second);
    QFETCH(QStringList, ranking);
    // Pins now late on the row's day, so the current month, week and day are computed from that
    // date.
    Clock::setFixedNow(QDateTime(today, QTime(23, 0, 0)));
    // The chosen dates only matter for Period::Chosen; the other rows pass two null dates.
    QCOMPARE(rankingLines(PostingStatistics::rankUsers(StoreStatistics(m_db), period, {first, second})), ranking);
}

// January of 2022, 2023 and 2024 is one bar.
void TestPostingStatistics::monthsOfDifferentYearsShareABar()
{
    // The chart title is the user name followed by a fixed month-chart suffix.
    const PostingStatistics::BarChart chart = PostingStatistics::postsByMonth(StoreStatistics(m_db), u"孙七"_s);
    QCOMPARE(chart.title, u"孙七-月发帖/回帖分布图"_s);
    // Only months with posts get a bar, in month order; 孙七's January posts from three years add up
    // to one bar of 4.
    QCOMPARE(barLines(chart), (QStringList{u"1月 4"_s, u"3月 1"_s}));
    QCOMPARE(barLines(PostingStatistics::postsByMonth(StoreStatistics(m_db), u"王五"_s)),
             (QStringList{u"4月 6"_s, u"5月 2"_s}));
}

void TestPostingStatistics::daysOfDifferentMonthsShareABar()
{
    const PostingStatistics::BarChart chart = PostingStatistics::postsByDay(StoreStatistics(m_db), u"孙七"_s);
    QCOMPARE(chart.title, u"孙七-日发帖/回帖分布图"_s);
    // Bars are keyed by day of the month alone, so the same day in different months adds to one
    // bar, and days without posts have none.
    QCOMPARE(barLines(chart), (QStringList{u"5日 1"_s, u"20日 2"_s, u"21日 1"_s, u"31日 1"_s}));
}

void TestPostingStatistics::chartOfAUserWithoutPostsHasNoBars()
{
    // An empty user name still gets a title, beginning with the dash, and no bars.
    const PostingStatistics::BarChart chart = PostingStatistics::postsByMonth(StoreStatistics(m_db), QString());
    QCOMPARE(chart.title, u"-月发帖/回帖分布图"_s);
    QVERIFY(chart.bars.isEmpty());
}

// Newest day first, and within a day the latest time first.
void TestPostingStatistics::postsOfOneUserNewestFirst()
{
    using SeededPostings::link;
    using SeededPostings::title;
    const QString user = u"李四"_s;
    // Rows come from the watched-user store, not from StoreStatistics.
    const QList<PostingStatistics::UserPostRow> rows = PostingStatistics::userPosts(StoredWatchedUsers(m_db), user);
    const QDate may16(2024, 5, 16);
    // Expected order: 16 May first with its times descending, then Monday, then 12 May; these six
    // rows are 李四's whole history.
    const QList<std::pair<QDate, QTime>> order{
        {may16, QTime(21, 30, 5)}, {may16, QTime(9, 15, 0)}, {may16, QTime(8, 0, 0)},
        {monday, QTime(7, 30, 0)}, {monday, QTime(7, 0, 0)}, {QDate(2024, 5, 12), QTime(23, 59, 59)},
    };
    QCOMPARE(rows.size(), order.size());
    for (int i = 0; i < rows.size(); ++i) {
        const auto& [day, time] = order[i];
        // The date cell is not zero-padded, e.g. 2024/5/16.
        const QString dayText = day.toString(u"yyyy/M/d");
        // Each row's cells: running number from 1, the title with a leading blank, the user, the
        // date and the site name.
        QCOMPARE(rows[i].cells,
                 (QStringList{QString::number(i + 1), u' ' + title(user, day, time), user, dayText, u"凯迪社区"_s}));
        QCOMPARE(rows[i].link, link(user, day, time, 0));
    }
    // The heading quotes the user and gives the number of rows passed in, here 6.
    QCOMPARE(PostingStatistics::userPostsHeading(user, rows.size()), u"网民ID: \"李四\" 共有：6条记录"_s);
}

QTEST_GUILESS_MAIN(TestPostingStatistics)
#include "TestPostingStatistics.moc"
