/*
 * Checks PageMatcher, the one-pass rule matcher, against LiteralVisibleText, a direct walk used as
 * the reference answer. Table tests fix which positions on a page count as visible and how rule
 * lines split into terms and sites, asking both implementations the same thing. A seeded random
 * test then compares them on thousands of generated pages and rule sets. The last tests cover
 * replacing the rule set and a raised stop flag.
 */
#include "config/KeywordRule.h"
#include "search/content/LiteralVisibleText.h"
#include "search/content/PageMatcher.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Parses each line in order; every line used here is a valid rule line.
QList<KeywordRule> rules(const QStringList& lines)
{
    QList<KeywordRule> result;
    for (const QString& line : lines)
        result.append(*parseKeywordRule(line));
    return result;
}

// A fresh matcher per call, so no rule set from an earlier case carries over.
QStringList fastHits(const QList<KeywordRule>& ruleList, const QString& page, const QString& site)
{
    PageMatcher matcher;
    matcher.setRules(ruleList);
    return matcher.hits(page, site);
}

// Pages made of the pieces that decide visibility, in random order, with the terms among them.
struct PageGenerator {
    // Fixed seed: every run generates the same pages, so a mismatch can be replayed.
    QRandomGenerator random{20240510};
    // Terms overlap each other and contain markup characters, so partial and overlapping matches
    // occur.
    const QStringList terms{u"拆迁"_s, u"拆"_s, u"迁补"_s, u"补偿"_s, u"拆迁补偿"_s, u"a>b"_s, u"<b"_s, u"f="_s};
    // Link and option tags in both cases, unfinished tags, lone angle brackets and attribute
    // openers, plus plain text sharing characters with the terms.
    const QStringList markup{u"<p>"_s,         u"</p>"_s,     u"<a href=\"/t\">"_s,
                             u"<A HREF=/x>"_s, u"</a>"_s,     u"</A>"_s,
                             u"<option>"_s,    u"<OPTION>"_s, u"<optio"_s,
                             u"</option>"_s,   u"<"_s,        u">"_s,
                             u"href="_s,       u"Href="_s,    u"</a"_s,
                             u"<img alt=\""_s, u"\">"_s,      u"<title>"_s,
                             u"a"_s,           u" "_s,        u"路灯"_s,
                             u"坏了很久"_s,    u"迁"_s,       u"补"_s};

    QString page()
    {
        QString text;
        // 1 to 60 pieces, about one in four a term.
        for (int i = 0, n = 1 + int(random.bounded(60)); i < n; ++i)
            text += random.bounded(4) == 0 ? pick(terms) : pick(markup);
        return text;
    }
    QList<KeywordRule> someRules()
    {
        QList<KeywordRule> result;
        // 1 to 5 rules; about a third get two blank-separated terms and about a quarter are
        // limited to one site, which only half the rounds use.
        for (int i = 0, n = 1 + int(random.bounded(5)); i < n; ++i) {
            QString text = pick(terms);
            if (random.bounded(3) == 0)
                text += u" "_s + pick(terms);
            // Second field is the site part: '1' as in the table tests, or one site name ending in
            // '&'.
            result.append({text, random.bounded(4) == 0 ? u"西祠胡同&"_s : u"1"_s});
        }
        return result;
    }
    // Returns a reference into the list; callers copy or append it.
    const QString& pick(const QStringList& list) { return list[int(random.bounded(list.size()))]; }
};
} // namespace

class TestPageMatcher final : public QObject {
    Q_OBJECT

private slots:
    void visibleText_data();
    void visibleText();
    void rulesOnOnePage_data();
    void rulesOnOnePage();
    void sameHitsAsTheLiteralTest();
    void rulesCanBeReplaced();
    void raisedStopFlagFindsNothing();
};

void TestPageMatcher::visibleText_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("visible");
    // Most rows begin with this link so that the term comes after the first closing link mark.
    const QString link = u"<a href=\"/\">首页</a>"_s;
    QTest::newRow("body text after a link") << link + u"<p>拆迁</p>"_s << true;
    // No tag is needed between the closing link and the term.
    QTest::newRow("text right after the closing link") << link + u"拆迁"_s << true;
    QTest::newRow("only in the title element") << u"<title>拆迁</title>"_s + link << false;
    QTest::newRow("before the first closing link") << u"<p>拆迁</p>"_s + link << false;
    // Text counts only after a closing link mark; a page without one shows nothing.
    QTest::newRow("no closing link at all") << u"<p>拆迁</p>"_s << false;
    QTest::newRow("inside an attribute") << link + u"<img alt=\"拆迁\">"_s << false;
    QTest::newRow("as link text") << link + u"<a href=\"/t\">拆迁</a>"_s << false;
    QTest::newRow("upper-case link marks") << u"<A HREF=\"/\">首页</A><p>拆迁</p>"_s << true;
    QTest::newRow("as upper-case link text") << link + u"<A HREF=\"/t\">拆迁</A>"_s << false;
    // With 'Href' the tag is not taken as a link, so the term is not treated as link text.
    QTest::newRow("mixed-case href is not a mark") << link + u"<a Href=\"/t\">拆迁</a>"_s << true;
    QTest::newRow("in an option list") << link + u"<select><option>拆迁</option></select>"_s << false;
    // Only lower-case option tags hide the term.
    QTest::newRow("in an upper-case option list") << link + u"<SELECT><OPTION>拆迁</OPTION></SELECT>"_s << true;
    QTest::newRow("behind an option, on a page with options")
        << link + u"<option>甲</option>拆迁"_s << true; // the nearest "<" is the closing tag
    QTest::newRow("a lower-case option elsewhere keeps body text")
        << link + u"<p>拆迁</p><select><option>甲</option></select>"_s << true;
    QTest::newRow("no tag before at all") << u"拆迁"_s << false;
    // A '>' right before the term, after a closing link, is enough.
    QTest::newRow("stray closing angle is enough for A") << u"</a>>拆迁"_s << true;
    // One visible occurrence is enough even when an earlier one is hidden.
    QTest::newRow("second occurrence counts") << link + u"<a href=\"/t\">拆迁</a><p>拆迁</p>"_s << true;
    QTest::newRow("term absent") << link + u"<p>路灯</p>"_s << false;
    // Empty page: no hit and no failure.
    QTest::newRow("empty page") << QString() << false;
}

void TestPageMatcher::visibleText()
{
    QFETCH(QString, page);
    QFETCH(bool, visible);
    const QList<KeywordRule> oneRule = rules({u"拆迁&1"_s});
    // The fast matcher and the literal walk must both give the expected answer.
    QCOMPARE(!fastHits(oneRule, page, u"天涯论坛"_s).isEmpty(), visible);
    QCOMPARE(LiteralVisibleText::visibleText(u"拆迁", page), visible);
}

void TestPageMatcher::rulesOnOnePage_data()
{
    QTest::addColumn<QStringList>("ruleLines");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QStringList>("hits");
    QTest::newRow("two terms, both visible")
        << QStringList{u"拆迁 补偿&1"_s} << u"天涯论坛"_s << QStringList{u"拆迁,补偿"_s};
    QTest::newRow("two terms, one only in a link") << QStringList{u"拆迁 路灯&1"_s} << u"天涯论坛"_s << QStringList();
    // With two blanks between them the rule gets no hit, though both terms are visible.
    QTest::newRow("two blanks never hit") << QStringList{u"拆迁  补偿&1"_s} << u"天涯论坛"_s << QStringList();
    // Blanks at the ends of the rule text are dropped.
    QTest::newRow("blanks around the terms") << QStringList{u" 拆迁 &1"_s} << u"天涯论坛"_s << QStringList{u"拆迁"_s};
    QTest::newRow("full-width space is part of a term")
        << QStringList{u"拆迁　补偿&1"_s} << u"天涯论坛"_s << QStringList();
    QTest::newRow("empty rule") << QStringList{u"&1"_s} << u"天涯论坛"_s << QStringList();
    QTest::newRow("other sites only") << QStringList{u"拆迁&西祠胡同&"_s} << u"天涯论坛"_s << QStringList();
    QTest::newRow("site among others") << QStringList{u"拆迁&西祠胡同&天涯论坛&"_s} << u"天涯论坛"_s
                                       << QStringList{u"拆迁"_s};
    // Hits follow rule order, not page order, and a rule whose term is not visible adds nothing.
    QTest::newRow("two rules, rule order")
        << QStringList{u"补偿&1"_s, u"路灯&1"_s, u"拆迁&1"_s} << u"天涯论坛"_s << QStringList{u"补偿"_s, u"拆迁"_s};
    // A term shared by two rules is reported once for each rule.
    QTest::newRow("a term shared by two rules")
        << QStringList{u"拆迁&1"_s, u"补偿 拆迁&1"_s} << u"天涯论坛"_s << QStringList{u"拆迁"_s, u"补偿,拆迁"_s};
}

void TestPageMatcher::rulesOnOnePage()
{
    QFETCH(QStringList, ruleLines);
    QFETCH(QString, site);
    QFETCH(QStringList, hits);
    // The first two terms used in the rows sit in body text after the first closing link; the
    // third term appears only inside the last link's text.
    const QString page = u"<a href=\"/\">首页</a><p>听说要拆迁了，补偿标准还没有公布。</p>"
                         u"<a href=\"/t\">路灯坏了</a>"_s;
    QCOMPARE(fastHits(rules(ruleLines), page, site), hits);
    QCOMPARE(LiteralVisibleText::hits(rules(ruleLines), page, site), hits);
}

// Random pages and rules: the one-pass matcher answers as the literal walk does, occurrence by occurrence.
void TestPageMatcher::sameHitsAsTheLiteralTest()
{
    PageGenerator generator;
    int pagesWithHits = 0;
    int pagesWithoutHits = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString page = generator.page();
        const QList<KeywordRule> ruleList = generator.someRules();
        // Alternating sites lets the site-limited rules hit on some rounds and not on others.
        const QString site = round % 2 ? u"天涯论坛"_s : u"西祠胡同"_s;
        const QStringList expected = LiteralVisibleText::hits(ruleList, page, site);
        QCOMPARE(fastHits(ruleList, page, site), expected);
        // Counts which answer each page got, for the check below.
        ++(expected.isEmpty() ? pagesWithoutHits : pagesWithHits);
    }
    // Both answers must be common, or the comparison would prove little.
    QVERIFY(pagesWithHits > 300);
    QVERIFY(pagesWithoutHits > 300);
}

void TestPageMatcher::rulesCanBeReplaced()
{
    const QString page = u"<a href=\"/\">首页</a><p>拆迁补偿</p>"_s;
    PageMatcher matcher;
    // setRules replaces the set: after the second call only the new rule matches and rules()
    // returns just it.
    matcher.setRules(rules({u"路灯&1"_s}));
    QCOMPARE(matcher.hits(page, u"天涯论坛"_s), QStringList());
    matcher.setRules(rules({u"补偿&1"_s}));
    QCOMPARE(matcher.hits(page, u"天涯论坛"_s), QStringList{u"补偿"_s});
    QCOMPARE(matcher.rules(), rules({u"补偿&1"_s}));
}

// A worker that is to end gets no hit from its walk.
void TestPageMatcher::raisedStopFlagFindsNothing()
{
    const QString page = u"<a href=\"/\">首页</a><p>拆迁补偿</p>"_s;
    PageMatcher matcher;
    matcher.setRules(rules({u"补偿&1"_s}));
    QCOMPARE(matcher.hits(page, u"天涯论坛"_s), QStringList{u"补偿"_s});
    // Raised before the call: the same page that hit above gives an empty list.
    const std::atomic<bool> stop{true};
    QCOMPARE(matcher.hits(page, u"天涯论坛"_s, stop), QStringList());
}

QTEST_GUILESS_MAIN(TestPageMatcher)
#include "TestPageMatcher.moc"
