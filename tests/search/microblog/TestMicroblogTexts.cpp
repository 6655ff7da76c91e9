/*
 * Tests of the microblog text finder. findMicroblogTexts takes a page (text, page address, link
 * prefix, signed-in flag), parsed keywords and a KnownTexts set, and returns each found text with
 * its link, keyword text and multi-term marker. Table rows pin down which texts count, the
 * 40-character cut and which link a text takes. completeMicroblogLink and MicroblogKeyword::parse
 * are checked on their own. Seeded random pages are compared with Literal::findTexts. KnownTexts
 * is state carried across calls: a text already in it is not found again.
 */
#include "search/microblog/MicroblogTexts.h"
#include "support/LiteralMicroblogTexts.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString prefix = u"http://mb.example"_s;
// A style sheet and an avatar link with its image: two "http" and the "href=" that the texts after it link to.
constexpr int manyLinks = 200000;
// Two "http", then many short texts each behind a link of its own whose address no quote closes.
QString manyLinksPage()
{
    // The leading "http http " gives the two "http" that texts must follow. Each "href=a" has no
    // quote, so no address is ever closed.
    return u"http http "_s + u"<i href=a src=b>城管</i>"_s.repeated(manyLinks);
}
const QString avatar =
    u"<link href=\"http://mb.example/s.css\"><a href=\"/u/1\"><img src=\"http://img.example/a.png\"></a>"_s;

// Each call uses a fresh KnownTexts, so duplicates never carry over between calls. The page
// address is fixed to the hall page, which is the link signed-in texts take.
QList<MicroblogText> find(const QString& text, const QStringList& keywords, bool signedIn = false)
{
    QList<MicroblogKeyword> parsed;
    for (const QString& keyword : keywords)
        parsed.append(MicroblogKeyword::parse(keyword));
    KnownTexts known;
    return findMicroblogTexts({text, u"http://mb.example/hall"_s, prefix, signedIn}, parsed, known);
}
} // namespace

// Lets QList<MicroblogText> be a QTest column type and a QFETCH type.
Q_DECLARE_METATYPE(QList<MicroblogText>)

class TestMicroblogTexts final : public QObject {
    Q_OBJECT

private slots:
    void textsOfPages_data();
    void textsOfPages();
    void linkCompletion_data();
    void linkCompletion();
    void keywordParsing();
    void textKnownFromAnEarlierPageIsNotFoundAgain();
    void sameAsTheLiteralWalkOnRandomPages();
    void manyLinksWithoutAClosingQuote_data();
    void manyLinksWithoutAClosingQuote();
    void raisedStopFlagFindsNothing();
};

void TestMicroblogTexts::textsOfPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QList<MicroblogText>>("expected");

    const QString link = u"http://mb.example/u/1"_s;
    const QString forty = u"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"_s;
    QTest::newRow("text after the avatar") << avatar + u"<p> 市长来了 </p>"_s << QStringList{u"市长"_s} << false
                                           << QList<MicroblogText>{{link, u"市长来了"_s, u"市长"_s, u"0"_s}};
    QTest::newRow("inside a tag") << avatar + u"<p title=\"市长\">无</p>"_s << QStringList{u"市长"_s} << false
                                  << QList<MicroblogText>{};
    // Here the text stands before the second "http", so it is not taken.
    QTest::newRow("before the second http") << u"<p>市长</p><a href=\"/x\"><img src=\"http://i/a.png\"></a>http://"_s
                                            << QStringList{u"市长"_s} << false << QList<MicroblogText>{};
    // The single term lies past the 40th character, yet the hit is still given, with its text cut
    // to the first 40.
    QTest::newRow("long run cut to 40, keyword behind")
        << avatar + u"<p>"_s + forty + u"市长来了</p>"_s << QStringList{u"市长"_s} << false
        << QList<MicroblogText>{{link, forty, u"市长"_s, u"0"_s}};
    QTest::newRow("two terms within 40") << avatar + u"<p>市长说拆迁</p>"_s << QStringList{u"市长 拆迁"_s} << false
                                         << QList<MicroblogText>{{link, u"市长说拆迁"_s, u"市长,拆迁"_s, u"1"_s}};
    // Unlike a single term, a second term past the 40th character gives no hit.
    QTest::newRow("second term behind 40") << avatar + u"<p>市长"_s + forty + u"拆迁</p>"_s
                                           << QStringList{u"市长 拆迁"_s} << false << QList<MicroblogText>{};
    // The second copy is dropped by the KnownTexts of the same call.
    QTest::newRow("same text twice") << avatar + u"<p>市长来了</p><p>市长来了</p>"_s << QStringList{u"市长"_s} << false
                                     << QList<MicroblogText>{{link, u"市长来了"_s, u"市长"_s, u"0"_s}};
    // Only the first matching keyword gives a hit; the text is then known, so the second keyword
    // adds nothing.
    QTest::newRow("one text, two keywords")
        << avatar + u"<p>市长说拆迁</p>"_s << QStringList{u"市长"_s, u"拆迁"_s} << false
        << QList<MicroblogText>{{link, u"市长说拆迁"_s, u"市长"_s, u"0"_s}};
    QTest::newRow("relative link without slash")
        << u"<a href=\"u/2\"><img src=\"http://i/a.png\"></a>http<p>市长</p>"_s << QStringList{u"市长"_s} << false
        << QList<MicroblogText>{{u"http://mb.example/u/2"_s, u"市长"_s, u"市长"_s, u"0"_s}};
    QTest::newRow("absolute link") << u"<a href=\"http://t.example/9\"><img src=\"http://i/a.png\"></a><p>市长</p>"_s
                                   << QStringList{u"市长"_s} << false
                                   << QList<MicroblogText>{{u"http://t.example/9"_s, u"市长"_s, u"市长"_s, u"0"_s}};
    QTest::newRow("https page, absolute https link")
        << u"<link href=\"https://mb.example/s.css\"><a href=\"https://t.example/9\"><img src=\"https://i/a.png\"></a>"
           u"<p>市长</p>"_s
        << QStringList{u"市长"_s} << false
        << QList<MicroblogText>{{u"https://t.example/9"_s, u"市长"_s, u"市长"_s, u"0"_s}};
    // The later "/other" href is not followed by an image, so texts keep the avatar's link.
    QTest::newRow("the link an image follows")
        << avatar + u"<a href=\"/other\">看</a><p>市长</p>"_s << QStringList{u"市长"_s} << false
        << QList<MicroblogText>{{link, u"市长"_s, u"市长"_s, u"0"_s}};
    QTest::newRow("no image link") << u"http http <a href=\"/x\">看</a><p>市长</p>"_s << QStringList{u"市长"_s} << false
                                   << QList<MicroblogText>{};
    // Without quotes around the href value no link is read, and the text gives no hit.
    QTest::newRow("no closing quote") << u"http http <a href=x><img src=y><p>市长</p>"_s << QStringList{u"市长"_s}
                                      << false << QList<MicroblogText>{};
    QTest::newRow("signed in links to the page")
        << u"http http <p>市长</p>"_s << QStringList{u"市长"_s} << true
        << QList<MicroblogText>{{u"http://mb.example/hall"_s, u"市长"_s, u"市长"_s, u"0"_s}};
    // Only a lower-case "href=" is looked for.
    QTest::newRow("upper-case HREF does not count")
        << u"<a HREF=\"/x\"><img src=\"http://i/a.png\"></a>http<p>市长</p>"_s << QStringList{u"市长"_s} << false
        << QList<MicroblogText>{};
}

void TestMicroblogTexts::textsOfPages()
{
    QFETCH(QString, page);
    QFETCH(QStringList, keywords);
    QFETCH(bool, signedIn);
    QFETCH(QList<MicroblogText>, expected);
    QCOMPARE(find(page, keywords, signedIn), expected);
}

// The https prefix carries spaces to show that it is trimmed before use.
void TestMicroblogTexts::linkCompletion_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("linkPrefix");
    QTest::addColumn<QString>("completed");
    const QString https = u" https://mb.example "_s;
    QTest::newRow("https prefix, from the root") << u"/u/2"_s << https << u"https://mb.example/u/2"_s;
    QTest::newRow("https prefix, relative") << u"u/2"_s << https << u"https://mb.example/u/2"_s;
    QTest::newRow("https prefix, http link") << u"http://t.example/9"_s << https << u"http://t.example/9"_s;
    QTest::newRow("http prefix, https link") << u"https://t.example/9"_s << prefix << u"https://t.example/9"_s;
    QTest::newRow("an https address further in")
        << u"/share?u=https://t.example/9"_s << prefix << u"/share?u=https://t.example/9"_s;
    QTest::newRow("http prefix, relative") << u"u/2"_s << prefix << u"http://mb.example/u/2"_s;
}

void TestMicroblogTexts::linkCompletion()
{
    QFETCH(QString, link);
    QFETCH(QString, linkPrefix);
    QFETCH(QString, completed);
    QCOMPARE(completeMicroblogLink(link, linkPrefix), completed);
}

// parse splits a keyword on spaces and joins its terms with commas; the marker is "1" only when
// there is more than one term.
void TestMicroblogTexts::keywordParsing()
{
    const MicroblogKeyword one = MicroblogKeyword::parse(u"市长"_s);
    QCOMPARE(one.terms, QStringList{u"市长"_s});
    QCOMPARE(one.multiTermMarker(), u"0"_s);
    const MicroblogKeyword three = MicroblogKeyword::parse(u"市长 拆迁 补偿"_s);
    QCOMPARE(three.text, u"市长,拆迁,补偿"_s);
    QCOMPARE(three.multiTermMarker(), u"1"_s);
}

// The text added beforehand is skipped. The one found is added by the search, so a later add of it
// returns false.
void TestMicroblogTexts::textKnownFromAnEarlierPageIsNotFoundAgain()
{
    KnownTexts known;
    QVERIFY(known.add(u"市长来了"_s));
    const QList<MicroblogText> found = findMicroblogTexts(
        {avatar + u"<p>市长来了</p><p>市长走了</p>"_s, {}, prefix, false}, {MicroblogKeyword::parse(u"市长"_s)}, known);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().text, u"市长走了"_s);
    QVERIFY(!known.add(u"市长走了"_s));
}

// Each link's address would run to the end of the page: the page's quotes are found once, not once for each link.
// With a quote at the end, every occurrence has the same text: only the first one's long link is read.
void TestMicroblogTexts::manyLinksWithoutAClosingQuote_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<MicroblogText>>("expected");
    QTest::newRow("no quote") << manyLinksPage() << QList<MicroblogText>{};
    const QString quoted = manyLinksPage() + u"\""_s;
    // The offset points at the "a" just after "href=" in the first repeat. The slice then runs up
    // to, but not including, the final quote.
    const qsizetype address = quoted.indexOf(u"href=a"_s) + 5;
    const QString link = prefix + u"/"_s + quoted.sliced(address, quoted.size() - 1 - address);
    // One hit only: every repeat has the text 城管, and later copies are known.
    QTest::newRow("a quote at the end") << quoted << QList<MicroblogText>{{link, u"城管"_s, u"城管"_s, u"0"_s}};
}

void TestMicroblogTexts::manyLinksWithoutAClosingQuote()
{
    QFETCH(QString, page);
    QFETCH(QList<MicroblogText>, expected);
    QCOMPARE(find(page, {u"城管"_s}), expected);
}

// A worker that is to end gets nothing from its search, on an ordinary page as on one of many links.
void TestMicroblogTexts::raisedStopFlagFindsNothing()
{
    const QList<MicroblogKeyword> keywords{MicroblogKeyword::parse(u"市长"_s), MicroblogKeyword::parse(u"城管"_s)};
    const MicroblogPage hall{avatar + u"<p>市长来了</p>"_s, {}, prefix, false};
    KnownTexts known;
    // A fresh KnownTexts follows, so the empty results below come from the stop flag, not from
    // duplicates.
    QCOMPARE(findMicroblogTexts(hall, keywords, known).size(), 1);
    const std::atomic<bool> stop{true};
    KnownTexts fresh;
    QCOMPARE(findMicroblogTexts(hall, keywords, fresh, stop), QList<MicroblogText>{});
    QCOMPARE(findMicroblogTexts({manyLinksPage(), {}, prefix, false}, keywords, fresh, stop), QList<MicroblogText>{});
}

// Pages of random pieces: tags with and without links, images, "http", texts of known words.
void TestMicroblogTexts::sameAsTheLiteralWalkOnRandomPages()
{
    const QStringList pieces = {u"<p>"_s,
                                u"</p>"_s,
                                u"<a href=\"/u/"_s,
                                u"\">"_s,
                                u"</a>"_s,
                                u"<img src=\"x\">"_s,
                                u"http://"_s,
                                u"HTTP"_s,
                                u"市长"_s,
                                u"拆迁"_s,
                                u"来了"_s,
                                u" "_s,
                                u"src="_s,
                                u"href=\""_s,
                                u"=\""_s,
                                u"\""_s,
                                u">"_s,
                                u"<"_s,
                                u"一二三四五六七八九十"_s};
    const QStringList keywords = {u"市长"_s, u"拆迁 来了"_s, u"来了"_s, u"市长 拆迁"_s};
    // Seed 7 makes every run repeatable. Each of the 400 pages has 20 to 199 pieces, since
    // bounded's upper bound is exclusive, and about one page in four is signed in.
    QRandomGenerator random(7);
    for (int round = 0; round < 400; ++round) {
        QString page;
        const int length = int(random.bounded(20, 200));
        for (int i = 0; i < length; ++i)
            page += pieces[int(random.bounded(pieces.size()))];
        const bool signedIn = random.bounded(4) == 0;
        QStringList literalKnown;
        const QList<MicroblogText> expected =
            Literal::findTexts({page, u"http://mb.example/hall"_s, prefix, signedIn}, keywords, literalKnown);
        QCOMPARE(find(page, keywords, signedIn), expected);
    }
}

QTEST_GUILESS_MAIN(TestMicroblogTexts)
#include "TestMicroblogTexts.moc"
