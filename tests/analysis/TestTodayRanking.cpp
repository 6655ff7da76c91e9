/*
 * Checks TodayRanking, which counts today's hits and shows the best-ranked keyword texts with
 * their counts on a fixed number of labels, the rest going to a menu of captions. rankingOfTheDay
 * stores each row's hits into a fresh database, some dated today and some yesterday, and reads the
 * ranking through StoreStatistics while init pins the clock to 23:59 of today. shownText builds
 * rankings straight from (keyword, count) pairs to check how a label's text is cut,
 * keywordOfCaption checks turning a menu caption back into its keyword text, and
 * beforeTheFirstRefresh checks what a default-constructed ranking shows.
 */
#include "analysis/TodayRanking.h"
#include "base/platform/Clock.h"
#include "store/ResultsDatabase.h"
#include "store/StoreStatistics.h"
#include "store/StoredHits.h"
#include "support/TestStores.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QDate today(2024, 5, 10);
// Hits stored on this day must never count, as every row with yesterday hits shows.
const QDate yesterday = today.addDays(-1);

// The keyword text of as many stored hits.
QStringList hits(const QString& keywords, int count)
{
    return QStringList(count, keywords);
}

QStringList shownTexts(const TodayRanking& ranking)
{
    QStringList texts;
    for (const RankedKeyword& label : ranking.labels)
        texts << label.shown;
    return texts;
}

QStringList keywords(const TodayRanking& ranking)
{
    QStringList texts;
    for (const RankedKeyword& label : ranking.labels)
        texts << label.keyword;
    return texts;
}

// The labels keep labelCount entries even with no hits, each empty, as the no-hit and default
// rankings expect.
const QStringList sixEmpty(TodayRanking::labelCount, QString());
} // namespace

class TestTodayRanking final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(m_stores.start(), qPrintable(m_stores.error())); }
    // Runs before every test function, so each sees the same "today" with the day almost over.
    void init() { Clock::setFixedNow(QDateTime(today, QTime(23, 59, 0))); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void rankingOfTheDay_data();
    void rankingOfTheDay();
    void shownText_data();
    void shownText();
    void keywordOfCaption_data();
    void keywordOfCaption();
    void beforeTheFirstRefresh();

private:
    TestStores m_stores;
};

void TestTodayRanking::rankingOfTheDay_data()
{
    QTest::addColumn<QStringList>("todayHits");
    QTest::addColumn<QStringList>("yesterdayHits");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QStringList>("menu");

    // Yesterday's three hits are not counted: the total is 0 and the menu stays empty.
    QTest::newRow("no hits today: zero, six empty labels, an empty menu")
        << QStringList() << hits(u"拆迁"_s, 3) << u"今日发现 0 贴，排行→"_s << sixEmpty << sixEmpty << QStringList();

    // 6+5+4+3+2+1 = 21 hits, the total shown below.
    const QStringList six = hits(u"拆迁"_s, 6) + hits(u"强拆"_s, 5) + hits(u"征地"_s, 4) + hits(u"补偿"_s, 3) +
                            hits(u"上访"_s, 2) + hits(u"维权"_s, 1);
    // Yesterday's 9 hits would rank first if counted; with exactly six texts nothing is left for
    // the menu.
    QTest::newRow("exactly six keyword texts: no menu item")
        << six << hits(u"腐败"_s, 9) << u"今日发现 21 贴，排行→"_s
        << QStringList{u"拆迁(6)"_s, u"强拆(5)"_s, u"征地(4)"_s, u"补偿(3)"_s, u"上访(2)"_s, u"维权(1)"_s}
        << QStringList{u"拆迁"_s, u"强拆"_s, u"征地"_s, u"补偿"_s, u"上访"_s, u"维权"_s} << QStringList();

    // 9+8+7+6+5+4+3+2 = 44 hits; a comma-joined text ranks as a text of its own, not split into
    // its keywords.
    QTest::newRow("ranks seven on go to the menu uncut")
        << hits(u"拆迁补偿款发放"_s, 9) + hits(u"强拆"_s, 8) + hits(u"征地"_s, 7) + hits(u"补偿"_s, 6) +
               hits(u"上访"_s, 5) + hits(u"维权"_s, 4) + hits(u"拆迁补偿款发放,强拆"_s, 3) + hits(u"群体事件"_s, 2)
        << QStringList() << u"今日发现 44 贴，排行→"_s
        << QStringList{u"拆迁补偿..(9)"_s, u"强拆(8)"_s, u"征地(7)"_s, u"补偿(6)"_s, u"上访(5)"_s, u"维权(4)"_s}
        << QStringList{u"拆迁补偿款发放"_s, u"强拆"_s, u"征地"_s, u"补偿"_s, u"上访"_s, u"维权"_s}
        << QStringList{u"拆迁补偿款发放,强拆(3)"_s, u"群体事件(2)"_s};

    // The two-keyword text outranks the single one by 2 to 1; its comma counts as a character, so
    // the label shows "拆迁,补" before "..".
    QTest::newRow("fewer than six: the rest of the labels empty")
        << hits(u"强拆"_s, 1) + hits(u"拆迁,补偿"_s, 2) << hits(u"强拆"_s, 5) << u"今日发现 3 贴，排行→"_s
        << QStringList{u"拆迁,补..(2)"_s, u"强拆(1)"_s, {}, {}, {}, {}}
        << QStringList{u"拆迁,补偿"_s, u"强拆"_s, {}, {}, {}, {}} << QStringList();
}

void TestTodayRanking::rankingOfTheDay()
{
    QFETCH(QStringList, todayHits);
    QFETCH(QStringList, yesterdayHits);
    QFETCH(QString, total);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, keywords);
    QFETCH(QStringList, menu);
    QTemporaryDir dir;
    ResultsDatabase db;
    db.openOrCreate(m_stores.freshLocation(dir));
    // Numbers every stored hit, so each gets its own URL.
    int link = 0;
    const auto store = [&](const QStringList& texts, QDate day) {
        for (const QString& text : texts) {
            const QString url = u"http://bbs.a.cn/t/"_s + QString::number(++link);
            // Only the link, the day and the keyword text vary between stored hits.
            StoredHits(db).insertHit({u"帖子"_s, url, u"天涯论坛"_s, u"08:00:00"_s, day, u"0"_s, text, u"0"_s});
        }
    };
    store(todayHits, today);
    store(yesterdayHits, yesterday);

    const TodayRanking ranking = TodayRanking::read(StoreStatistics(db));
    QCOMPARE(ranking.totalText(), total);
    QCOMPARE(shownTexts(ranking), shown);
    // Qualified because QFETCH declared a local named keywords that hides the helper.
    QCOMPARE(::keywords(ranking), keywords);
    QCOMPARE(ranking.moreCaptions, menu);
}

void TestTodayRanking::shownText_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("shown");
    // More than four characters: the first four, "..", then the count in parentheses.
    QTest::newRow("five Chinese characters: four and ..") << u"拆迁补偿款"_s << u"拆迁补偿..(7)"_s;
    QTest::newRow("four Chinese characters in full") << u"拆迁补偿"_s << u"拆迁补偿(7)"_s;
    // The limit counts characters, here five Latin letters cut to four.
    QTest::newRow("characters, not bytes") << u"abcde"_s << u"abcd..(7)"_s;
    // Each of these characters takes two UTF-16 units, so counting units would cut one in half.
    QTest::newRow("a character beyond the BMP is one, never cut in half") << u"𠀀𠀁𠀂𠀃𠀄"_s << u"𠀀𠀁𠀂𠀃..(7)"_s;
    // The "(" is kept in the label even though it also opens the count.
    QTest::newRow("a \"(\" in the text is shown") << u"补偿(款)"_s << u"补偿(款..(7)"_s;
}

void TestTodayRanking::shownText()
{
    QFETCH(QString, keyword);
    QFETCH(QString, shown);
    // With one pair of count 7, the total is that count.
    const TodayRanking ranking = TodayRanking::of({{keyword, 7}});
    QCOMPARE(ranking.labels[0], (RankedKeyword{keyword, shown}));
    QCOMPARE(ranking.total, 7);
}

void TestTodayRanking::keywordOfCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("keyword");
    QTest::newRow("count cut off") << u"群体事件(12)"_s << u"群体事件"_s;
    QTest::newRow("several keywords") << u"拆迁,补偿(3)"_s << u"拆迁,补偿"_s;
    // The caption is cut at its first "(", so a text that holds one loses everything from it on.
    QTest::newRow("a keyword text with \"(\" is cut before it") << u"补偿(款)(2)"_s << u"补偿"_s;
    QTest::newRow("trimmed") << u" 强拆 (2)"_s << u"强拆"_s;
    QTest::newRow("without \"(\": the whole caption") << u"强拆"_s << u"强拆"_s;
    // Nothing before "(" gives an empty keyword text.
    QTest::newRow("an empty keyword text") << u"(1)"_s << QString();
}

void TestTodayRanking::keywordOfCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, keyword);
    QCOMPARE(TodayRanking::keywordOfCaption(caption), keyword);
}

void TestTodayRanking::beforeTheFirstRefresh()
{
    // A ranking never read from a store still shows the zero total and six empty labels.
    const TodayRanking ranking;
    QCOMPARE(ranking.totalText(), u"今日发现 0 贴，排行→"_s);
    QCOMPARE(shownTexts(ranking), sixEmpty);
    QVERIFY(ranking.moreCaptions.isEmpty());
}

QTEST_GUILESS_MAIN(TestTodayRanking)
#include "TestTodayRanking.moc"
