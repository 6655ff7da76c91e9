/*
 * Table-driven Qt tests for the helpers that vet a typed keyword and edit a rule's site
 * restriction. A restriction is either "1", meaning all sites, or site names that each end in "&".
 * The add and remove rows check how the text switches between those two forms.
 */
#include "config/KeywordRuleEdits.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestKeywordRuleEdits final : public QObject {
    Q_OBJECT

private slots:
    void refusalLooksAtTheTrimmedText_data();
    void refusalLooksAtTheTrimmedText();
    void sitesOfARestriction_data();
    void sitesOfARestriction();
    void addingASite_data();
    void addingASite();
    void removingASite_data();
    void removingASite();
};

void TestKeywordRuleEdits::refusalLooksAtTheTrimmedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal"); // empty: the keyword may be added
    const QString missing = u"必须输入关键字!"_s;
    const QString known = u"这个关键字已存在，勿重复输入！"_s;
    QTest::newRow("nothing") << QString() << missing;
    QTest::newRow("blanks and a tab") << u" \t "_s << missing;
    // Only ASCII blanks and tabs count as blank, so a lone U+3000 or U+00A0 is a keyword and is
    // accepted.
    QTest::newRow("a full-width blank is text") << u"\u3000"_s << QString();
    QTest::newRow("a no-break space is text") << u"\u00A0"_s << QString();
    QTest::newRow("known, blank in front") << u" 市长"_s << known;
    // The trim keeps U+3000, so this text differs from the known keyword and passes, unlike the
    // row above.
    QTest::newRow("known, full-width indent makes another") << u"\u3000市长"_s << QString();
    // Trimming the ends still leaves the double blank between the two keywords, and that draws the
    // separator message.
    QTest::newRow("two blanks inside") << u" 市长  拆迁 "_s << u"多个关键子之间请用一个空格隔开"_s;
}

void TestKeywordRuleEdits::refusalLooksAtTheTrimmedText()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    // A missing refusal (std::nullopt) becomes an empty string to match the empty column. The
    // known list holds one keyword, and the entry kind is the same in every row.
    QCOMPARE(refusalOfNewKeyword(text, {u"市长"_s}, KeywordEntry::Button).value_or(QString()), refusal);
}

void TestKeywordRuleEdits::sitesOfARestriction_data()
{
    QTest::addColumn<QString>("restriction");
    QTest::addColumn<QStringList>("sites");
    QTest::newRow("all sites") << u"1"_s << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
    QTest::newRow("two sites") << u"天涯论坛&西祠胡同&"_s << QStringList{u"天涯论坛"_s, u"西祠胡同"_s};
    // Only names closed by "&" are sites, so the text after the last separator is dropped.
    QTest::newRow("text after the last & is no site") << u"天涯论坛&西祠"_s << QStringList{u"天涯论坛"_s};
}

void TestKeywordRuleEdits::sitesOfARestriction()
{
    QFETCH(QString, restriction);
    QFETCH(QStringList, sites);
    QCOMPARE(restrictionSites(restriction), sites);
}

void TestKeywordRuleEdits::addingASite_data()
{
    QTest::addColumn<QString>("restriction");
    QTest::addColumn<QString>("added");
    QTest::newRow("first site replaces all sites") << u"1"_s << u"天涯论坛&"_s;
    QTest::newRow("appended after the others") << u"西祠胡同&"_s << u"西祠胡同&天涯论坛&"_s;
}

void TestKeywordRuleEdits::addingASite()
{
    QFETCH(QString, restriction);
    QFETCH(QString, added);
    QCOMPARE(restrictionWithSite(restriction, u"天涯论坛"_s), added);
}

void TestKeywordRuleEdits::removingASite_data()
{
    QTest::addColumn<QString>("restriction");
    QTest::addColumn<QString>("removed");
    // Removing the last site turns the restriction back into "1", meaning all sites.
    QTest::newRow("the only site gives all sites") << u"天涯论坛&"_s << u"1"_s;
    QTest::newRow("middle entry") << u"A&天涯论坛&B&"_s << u"A&B&"_s;
    // Only the first matching entry goes; the later duplicate stays.
    QTest::newRow("first of two equal entries") << u"天涯论坛&A&天涯论坛&"_s << u"A&天涯论坛&"_s;
    QTest::newRow("trailing text stays") << u"天涯论坛&rest"_s << u"rest"_s;
    // Entries match whole, so a longer name that starts with the site's name is left alone.
    QTest::newRow("a name inside another is no entry") << u"天涯论坛网&"_s << u"天涯论坛网&"_s;
    QTest::newRow("not restricted") << u"1"_s << u"1"_s;
}

void TestKeywordRuleEdits::removingASite()
{
    QFETCH(QString, restriction);
    QFETCH(QString, removed);
    QCOMPARE(restrictionWithoutSite(restriction, u"天涯论坛"_s), removed);
}

QTEST_APPLESS_MAIN(TestKeywordRuleEdits)
#include "TestKeywordRuleEdits.moc"
