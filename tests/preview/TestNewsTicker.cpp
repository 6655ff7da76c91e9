/*
 * Tests news headline reading and the two-label news ticker. Parsing tests give hand-built pages
 * to NewsHeadlines::fromText. A seeded random test checks it against the Literal reading. Charset
 * tests decode fixture bytes. Ticker tests use TickerRig, whose timers never fire, and call
 * rotate() and slide() by hand to check captions, label positions and clickable links. Fetch tests
 * serve fixtures through FakeWeb to check the request headers, redirects, work off the calling
 * thread, failures, and the refetch after 6000 ticks.
 */
#include "base/text/Text.h"
#include "base/work/BackgroundCalls.h"
#include "config/BuiltinSettings.h"
#include "fakeweb/FakeWeb.h"
#include "preview/NewsHeadlines.h"
#include "preview/NewsTicker.h"
#include "support/Fixtures.h"
#include "support/LiteralNewsHeadlines.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <array>

using namespace Qt::StringLiterals;

using Headlines = std::vector<NewsHeadline>;
// Registers the vector type so it can be a QTest data column and be compared with QCOMPARE.
Q_DECLARE_METATYPE(Headlines)

namespace {
// Base for relative links in parsing tests and the prefix of their expected links.
const QString home = u"http://news.a.cn/"_s;

QString page(const QString& body)
{
    // The wrapper includes </head>, a start marker the first headlines row leaves out on purpose.
    return u"<html><head><title>新闻</title></head><body>"_s + body + u"</body></html>"_s;
}

QString anchor(const QString& link, const QString& text)
{
    return u"<a href=\""_s + link + u"\">"_s + text + u"</a>"_s;
}

Headlines threeHeadlines()
{
    return {{u"全市新建改建城市道路一百二十公里"_s, home + u"n/1.html"_s},
            {u"城区老旧小区改造工程全面启动"_s, home + u"n/2.html"_s},
            {u"市民服务中心推出周末延时服务"_s, home + u"n/3.html"_s}};
}

// The headlines of the two fixture pages served by the fixture server, whose address is their home.
Headlines gbkPageHeadlines(const QString& root)
{
    // The second link is absolute in the page, so it stays the same whatever root the page is
    // served from.
    return {{u"全市新建改建城市道路一百二十公里"_s, root + u"n/1.html"_s},
            {u"城区老旧小区改造工程全面启动"_s, u"http://city.example/2.html"_s}};
}

Headlines utf8PageHeadlines(const QString& root)
{
    return {{u"市民服务中心推出周末延时服务"_s, root + u"n/3.html?from=home&id=3"_s},
            {u"暴雨预警发布，有关部门提醒市民注意出行安全"_s, root + u"n/4.html"_s}};
}

// A ticker with timers of its own that never fire by themselves: the test ticks them.
struct TickerRig {
    // Hour-long intervals: neither timer fires during a test, and the test calls rotate() and
    // slide() itself. Both timers and calls are declared before ticker, so they exist while it is
    // built and are destroyed after it.
    QTimer rotationTimer;
    QTimer slideTimer;
    BackgroundCalls calls;
    std::atomic<bool> stop{false};
    NewsTicker ticker;

    explicit TickerRig(const QString& newsHome = home)
        : ticker(rotationTimer, slideTimer,
                 NewsSource{newsHome, windowFetchSettings(BuiltinSettings::defaults({})), calls, stop})
    {
        rotationTimer.setInterval(std::chrono::hours(1));
        slideTimer.setInterval(std::chrono::hours(1));
        // Only the rotation timer runs at first; the ticker starts the slide timer itself, which
        // the tests read through isActive().
        rotationTimer.start();
    }
    // Stops and joins background fetches before the ticker and any FakeWeb they reach go away.
    ~TickerRig()
    {
        stop = true;
        calls.join();
    }

    void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            ticker.rotate();
    }
    // One rotation: ten quiet ticks, then the one that starts the slide.
    void rotate() { tick(NewsTicker::rotationTicks); }
    // Timer11 until it stops itself; the number of its ticks.
    int slideIn()
    {
        int steps = 0;
        while (slideTimer.isActive() && steps < 100) {
            ticker.slide();
            ++steps;
        }
        return steps;
    }
    QString caption(NewsTicker::Label which) const { return ticker.label(which).caption; }
    int top(NewsTicker::Label which) const { return ticker.label(which).top; }
};

// Picks one argument uniformly; all of them are turned into QStrings first.
template <typename... Choices> QString oneOf(QRandomGenerator& random, const Choices&... choices)
{
    const std::array<QString, sizeof...(Choices)> all{choices...};
    return all.at(random.bounded(int(all.size())));
}

// A random anchor of a news page: quoted or not, links relative, absolute or ruled out, attributes and markup with
// their ">", Chinese text of all lengths, and now and then a stray piece where it does not belong.
QString randomAnchor(QRandomGenerator& random)
{
    // An empty quote gives an unquoted href.
    const QString quote = oneOf(random, u"\""_s, u"'"_s, QString());
    const QString link = oneOf(random, u"/n/"_s, u"n/"_s, u"http://b.cn/"_s, u"HTTP://B.CN/"_s, u"#"_s,
                               u"javascript:go()"_s, u"/list.html#page"_s, QString()) +
                         oneOf(random, u"1.html"_s, u"2.html"_s, u"3.html?a=1&amp;b=2"_s, QString());
    const QString attribute = oneOf(random, QString(), u" target=_blank"_s, u" title=\"a>b\""_s);
    QString text;
    // bounded(0, 4) excludes 4, so the text has 0 to 3 pieces; 0 gives an empty headline.
    for (int i = int(random.bounded(0, 4)); i > 0; --i)
        text += oneOf(random, u"城区老旧小区"_s, u"改造"_s, u"<b>"_s, u"</b>"_s, u"<img src=\"x.gif\">"_s, u" "_s,
                      u"A"_s, u">"_s, u"<"_s, u"'"_s);
    // One anchor in eight, on average, gets a stray piece inside its link.
    const QString stray = random.bounded(8) == 0 ? oneOf(random, u"<a href="_s, u"</a>"_s, u">"_s, u"\""_s) : QString();
    return oneOf(random, u"<a href="_s, u"<A HREF="_s) + quote + link + stray + quote + attribute + u">"_s + text +
           oneOf(random, u"</a>"_s, u"</A>"_s);
}

QString randomPage(QRandomGenerator& random)
{
    QString text = oneOf(random, u"<html><head></head>"_s, u"<HTML><HEAD></HEAD>"_s, u"<html>"_s);
    // 1 to 11 anchors. Each is preceded by nothing (2 of 5 choices), a marker word or CRLF, so
    // markers land before and between links.
    for (int i = int(random.bounded(1, 12)); i > 0; --i)
        text += oneOf(random, QString(), QString(), u"最后发表"_s, u"论坛主题"_s, u"\r\n"_s) + randomAnchor(random);
    return text;
}
} // namespace

class TestNewsTicker final : public QObject {
    Q_OBJECT

private slots:
    void headlines_data();
    void headlines();
    void relativeLinks_data();
    void relativeLinks();
    void readingAgreesWithTheLiteralReading();
    void pagesAreDecodedByTheirCharset_data();
    void pagesAreDecodedByTheirCharset();

    void aLinkIsNeverAddedTwice();
    void firstRotationSlidesInDxLabel2();
    void labelsTakeTurns();
    void rotationWrapsAroundAfterTheLastHeadline();
    void withoutHeadlinesTheLabelsStillTakeTurns();
    void clicksOpenNothingUntilDxLabel1ShowedAHeadline();

    void fetchSendsTheWindowRequest_data();
    void fetchSendsTheWindowRequest();
    void fetchFollowsRedirects();
    void fetchRunsOffTheCallingThread();
    void failedFetchAddsNothing();
    void refetchAfter6000TicksPausesTheRotation();
};

void TestNewsTicker::headlines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Headlines>("expected");
    const QString eight = u"八个汉字新闻标题"_s;
    QTest::newRow("start marker never occurs")
        << u"<html><body>"_s + anchor(u"/n/1.html"_s, eight) + u"</body></html>"_s << Headlines{};
    // Kept when its text is at least 16 bytes, counting a Chinese character as two and a Latin
    // letter as one: eight characters are 16, seven are 14.
    QTest::newRow("seven Chinese characters dropped, eight kept")
        << page(anchor(u"/n/1.html"_s, u"七个汉字的标题"_s) + anchor(u"/n/2.html"_s, eight))
        << Headlines{{eight, home + u"n/2.html"_s}};
    // 1 + 7 × 2 = 15 bytes is dropped; 2 + 7 × 2 = 16 is kept.
    QTest::newRow("bytes, not characters: 15 dropped, 16 kept")
        << page(anchor(u"/n/1.html"_s, u"A七个汉字的标题"_s) + anchor(u"/n/2.html"_s, u"AB七个汉字的标题"_s))
        << Headlines{{u"AB七个汉字的标题"_s, home + u"n/2.html"_s}};
    // Although </head> comes first, reading starts after 最后发表: n/1 before it is dropped, while n/2
    // and n/3 after it are kept.
    QTest::newRow("the last marker word in the list's order wins, wherever it stands")
        << u"<html><head></head><body>"_s + anchor(u"/n/1.html"_s, u"标题词前面的新闻链接"_s) + u"最后发表"_s +
               anchor(u"/n/2.html"_s, u"标题词后面的新闻链接"_s) + u"论坛主题"_s +
               anchor(u"/n/3.html"_s, u"另一个词后面的新闻"_s) + u"</body></html>"_s
        << Headlines{{u"标题词后面的新闻链接"_s, home + u"n/2.html"_s},
                     {u"另一个词后面的新闻"_s, home + u"n/3.html"_s}};
    // With the head in capitals, n/1 before 最后发表 is kept as well.
    QTest::newRow("</HEAD counts as well, whichever marker comes first")
        << u"<HTML><HEAD></HEAD><BODY>"_s + anchor(u"/n/1.html"_s, u"标题词前面的新闻链接"_s) + u"最后发表"_s +
               anchor(u"/n/2.html"_s, u"标题词后面的新闻链接"_s)
        << Headlines{{u"标题词前面的新闻链接"_s, home + u"n/1.html"_s},
                     {u"标题词后面的新闻链接"_s, home + u"n/2.html"_s}};
    QTest::newRow("double and single quotes, markup stripped, entities decoded in links")
        << page(u"<A HREF='/n/1.html?a=1&amp;b=2' target=_blank><font color=red>"_s + eight + u"</font></A>"_s +
                anchor(u"http://b.cn/2.html"_s, u"<b>城区老旧小区改造工程</b>"_s))
        << Headlines{{eight, home + u"n/1.html?a=1&b=2"_s}, {u"城区老旧小区改造工程"_s, u"http://b.cn/2.html"_s}};
    // The image-only anchor gives no headline of its own, yet its link is reused by the unquoted
    // anchor after it; n/9.html is never taken.
    QTest::newRow("a piece without quotes takes the link of the piece before it")
        << page(anchor(u"/n/1.html"_s, u"<img src=\"p.gif\">"_s) + u"<a href=n/9.html>"_s + eight + u"</a>"_s)
        << Headlines{{eight, home + u"n/1.html"_s}};
    QTest::newRow("a piece without quotes and none before it has no link")
        << page(u"<a href=n/9.html>"_s + eight + u"</a>"_s) << Headlines{};
    QTest::newRow("javascript, \"#\", and \"#\" with \"page\" are no news links")
        << page(anchor(u"javascript:open()"_s, eight) + anchor(u"#"_s, eight) + anchor(u"/list.html#page2"_s, eight))
        << Headlines{};
    QTest::newRow("a link with \"#\" alone is one")
        << page(anchor(u"/n/1.html#top"_s, eight)) << Headlines{{eight, home + u"n/1.html#top"_s}};
    // fromText keeps both; dropping the second is the ticker's job (aLinkIsNeverAddedTwice).
    QTest::newRow("the same link again comes again; the ticker keeps the first")
        << page(anchor(u"/n/1.html"_s, eight) + anchor(u"n/1.html"_s, u"同一链接的另一个标题"_s))
        << Headlines{{eight, home + u"n/1.html"_s}, {u"同一链接的另一个标题"_s, home + u"n/1.html"_s}};
    QTest::newRow("blanks around a piece and its headline")
        << page(u"<a href=  \"/n/1.html\"  >  "_s + eight + u"  </a>"_s) << Headlines{{eight, home + u"n/1.html"_s}};
}

void TestNewsTicker::headlines()
{
    QFETCH(QString, text);
    QFETCH(Headlines, expected);
    QCOMPARE(NewsHeadlines::fromText(text, home), expected);
}

void TestNewsTicker::relativeLinks_data()
{
    QTest::addColumn<QString>("newsHome");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("link");
    const QString site = u"http://127.0.0.1:8080"_s;
    for (const QString& newsHome :
         QStringList{site, site + u"/"_s, site + u"/news/"_s, site + u"/news/index.html?from=1"_s}) {
        QTest::addRow("%s, root relative", qPrintable(newsHome)) << newsHome << u"/n/1.html"_s << site + u"/n/1.html"_s;
        QTest::addRow("%s, relative", qPrintable(newsHome)) << newsHome << u"n/1.html"_s << site + u"/n/1.html"_s;
    }
    QTest::newRow("absolute") << site << u"http://b.cn/n/1.html"_s << u"http://b.cn/n/1.html"_s;
    QTest::newRow("absolute in capitals") << site << u"HTTP://B.CN/1"_s << u"HTTP://B.CN/1"_s;
    QTest::newRow("absolute after a slash") << site << u"/http://b.cn/1"_s << u"http://b.cn/1"_s;
    QTest::newRow("https") << site << u"https://b.cn/n/1.html"_s << u"https://b.cn/n/1.html"_s;
    QTest::newRow("https home, relative")
        << u"https://news.example/news/"_s << u"n/1.html"_s << u"https://news.example/n/1.html"_s;
}

void TestNewsTicker::relativeLinks()
{
    QFETCH(QString, newsHome);
    QFETCH(QString, written);
    QFETCH(QString, link);
    // The eight-character title is long enough, so each row must give exactly one headline.
    const Headlines found = NewsHeadlines::fromText(page(anchor(written, u"八个汉字新闻标题"_s)), newsHome);
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found.front().link, link);
}

// The reading looks at one ">" per link of a piece, not at every one; the lists it leaves must be the same.
void TestNewsTicker::readingAgreesWithTheLiteralReading()
{
    // A fixed seed makes a failing page reproducible from the printed text.
    QRandomGenerator random(4401);
    int pagesWithHeadlines = 0;
    for (int round = 0; round < 3000; ++round) {
        TickerRig rig;
        Literal::NewsLists literal;
        // Two pages per ticker, so links repeated across adds are compared too, not only within
        // one page.
        for (int fetch = 0; fetch < 2; ++fetch) {
            const QString text = randomPage(random);
            rig.ticker.add(NewsHeadlines::fromText(text, home));
            Literal::readNews(text, home, literal);
            const Literal::NewsLists read{rig.ticker.headlines(), rig.ticker.links()};
            if (read != literal)
                QFAIL(qPrintable(u"the readings differ on "_s + text));
        }
        // Counts rounds whose literal list ended with any headline, after both pages.
        pagesWithHeadlines += literal.headlines.isEmpty() ? 0 : 1;
    }
    // The pages must give headlines often enough for the comparison to mean something.
    QVERIFY2(pagesWithHeadlines > 300, qPrintable(QString::number(pagesWithHeadlines)));
}

void TestNewsTicker::pagesAreDecodedByTheirCharset_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Headlines>("expected");
    // The third row rewrites the GBK fixture's gb2312 declaration to "Utf-8" and encodes it back
    // to GBK. The bytes stay GBK, and the expected result is the GBK headlines.
    QTest::newRow("GBK") << fixture("news_gbk.html") << gbkPageHeadlines(home);
    QTest::newRow("UTF-8") << fixture("news_utf8.html") << utf8PageHeadlines(home);
    QTest::newRow("UTF-8 in another spelling is read as GBK")
        << Text::toGbk(Text::fromGbk(fixture("news_gbk.html")).replace(u"gb2312"_s, u"Utf-8"_s))
        << gbkPageHeadlines(home);
}

void TestNewsTicker::pagesAreDecodedByTheirCharset()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Headlines, expected);
    // Guards against a missing fixture, which would otherwise give an empty list.
    QVERIFY(!bytes.isEmpty());
    QCOMPARE(NewsHeadlines::fromPage(bytes, home), expected);
}

void TestNewsTicker::aLinkIsNeverAddedTwice()
{
    TickerRig rig;
    const Headlines first = threeHeadlines();
    // The second add repeats first[1]'s link under another title and gives first[2] twice. Only
    // the first of each link is kept, in the order it arrived.
    rig.ticker.add({first[0], first[1]});
    rig.ticker.add({{u"另一个标题但是同一个链接"_s, first[1].link}, first[2], first[2]});
    QCOMPARE(rig.ticker.headlines(), (QStringList{first[0].headline, first[1].headline, first[2].headline}));
    QCOMPARE(rig.ticker.links(), (QStringList{first[0].link, first[1].link, first[2].link}));
}

void TestNewsTicker::firstRotationSlidesInDxLabel2()
{
    using enum NewsTicker::Label;
    TickerRig rig;
    rig.ticker.add(threeHeadlines());
    // Before any rotation both labels show the placeholder, DxLabel1 at top 6 and DxLabel2 below
    // it at 30.
    QCOMPARE(rig.caption(DxLabel1), u"最新快讯......"_s);
    QCOMPARE(rig.caption(DxLabel2), u"最新快讯......"_s);
    QCOMPARE(rig.top(DxLabel1), 6);
    QCOMPARE(rig.top(DxLabel2), 30);

    // Ten ticks start no slide; the eleventh puts the first headline, prefixed "快讯:", on DxLabel2
    // with its link as hint, and moves the index to 1.
    rig.tick(10);
    QVERIFY(!rig.slideTimer.isActive());
    QCOMPARE(rig.caption(DxLabel2), u"最新快讯......"_s);
    rig.tick(1);
    QCOMPARE(rig.caption(DxLabel2), u"快讯:全市新建改建城市道路一百二十公里"_s);
    QCOMPARE(rig.ticker.label(DxLabel2).hint, home + u"n/1.html"_s);
    QCOMPARE(rig.caption(DxLabel1), u"最新快讯......"_s);
    QCOMPARE(rig.ticker.currentIndex(), 1);
    QVERIFY(rig.slideTimer.isActive());

    QSignalSpy changes(&rig.ticker, &NewsTicker::labelChanged);
    // DxLabel2 climbs from 30 to 6, one step per slide: 24 calls. DxLabel1 ends at 28, and 25
    // labelChanged signals arrive, the last for DxLabel1, which slides next.
    QCOMPARE(rig.slideIn(), 30 - 6);
    QCOMPARE(rig.top(DxLabel2), 6);
    QCOMPARE(rig.top(DxLabel1), 28);
    QCOMPARE(rig.ticker.slidingLabel(), DxLabel1);
    QCOMPARE(changes.size(), 30 - 6 + 1);
    QCOMPARE(changes.last().at(0).value<NewsTicker::Label>(), DxLabel1);
}

void TestNewsTicker::labelsTakeTurns()
{
    using enum NewsTicker::Label;
    TickerRig rig;
    rig.ticker.add(threeHeadlines());
    rig.rotate();
    rig.slideIn();
    rig.rotate();
    QCOMPARE(rig.caption(DxLabel1), u"快讯:城区老旧小区改造工程全面启动"_s);
    // The labels now start at 28 and 6, so each later slide takes 28 - 6 = 22 steps.
    QCOMPARE(rig.slideIn(), 28 - 6);
    QCOMPARE(rig.top(DxLabel1), 6);
    QCOMPARE(rig.top(DxLabel2), 28);
    QCOMPARE(rig.ticker.slidingLabel(), DxLabel2);
    rig.rotate();
    QCOMPARE(rig.caption(DxLabel2), u"快讯:市民服务中心推出周末延时服务"_s);
    QCOMPARE(rig.slideIn(), 28 - 6);
    QCOMPARE(rig.top(DxLabel2), 6);
    QCOMPARE(rig.top(DxLabel1), 28);
}

void TestNewsTicker::rotationWrapsAroundAfterTheLastHeadline()
{
    TickerRig rig;
    const Headlines all = threeHeadlines();
    rig.ticker.add({all[0], all[1]});
    QStringList shown;
    // With two headlines, five rotations show first, second, first, second, first.
    for (int rotation = 0; rotation < 5; ++rotation) {
        rig.rotate();
        shown.append(rig.caption(rig.ticker.slidingLabel()));
        rig.slideIn();
    }
    const QString first = u"快讯:"_s + all[0].headline;
    const QString second = u"快讯:"_s + all[1].headline;
    QCOMPARE(shown, (QStringList{first, second, first, second, first}));
    // Headlines that arrive later join the round where it stands.
    rig.ticker.add({all[2]});
    // After the add, the round goes on from where it stood: second comes next, then the new third
    // headline.
    rig.rotate();
    QCOMPARE(rig.caption(rig.ticker.slidingLabel()), second);
    rig.slideIn();
    rig.rotate();
    QCOMPARE(rig.caption(rig.ticker.slidingLabel()), u"快讯:"_s + all[2].headline);
}

void TestNewsTicker::withoutHeadlinesTheLabelsStillTakeTurns()
{
    using enum NewsTicker::Label;
    TickerRig rig;
    // With no headlines a rotation still slides a label in, but the index stays 0, both captions
    // keep the placeholder, and nothing can be opened.
    rig.rotate();
    QVERIFY(rig.slideTimer.isActive());
    QCOMPARE(rig.slideIn(), 30 - 6);
    QCOMPARE(rig.ticker.currentIndex(), 0);
    QCOMPARE(rig.caption(DxLabel1), u"最新快讯......"_s);
    QCOMPARE(rig.caption(DxLabel2), u"最新快讯......"_s);
    QCOMPARE(rig.top(DxLabel1), 28);
    QCOMPARE(rig.ticker.slidingLabel(), DxLabel1);
    QCOMPARE(rig.ticker.linkToOpen(), QString());
}

void TestNewsTicker::clicksOpenNothingUntilDxLabel1ShowedAHeadline()
{
    TickerRig rig;
    const Headlines all = threeHeadlines();
    rig.ticker.add(all);
    QCOMPARE(rig.ticker.linkToOpen(), QString());
    rig.rotate();
    rig.slideIn();
    // After the first slide only DxLabel2 has shown a headline, so a click still opens nothing.
    QCOMPARE(rig.ticker.linkToOpen(), QString());
    rig.rotate();
    // From the second rotation on, the link to open is that rotation's headline: all[1], then
    // all[2].
    QCOMPARE(rig.ticker.linkToOpen(), all[1].link);
    rig.slideIn();
    rig.rotate();
    QCOMPARE(rig.ticker.linkToOpen(), all[2].link);
}

void TestNewsTicker::fetchSendsTheWindowRequest_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("GBK page") << QByteArray("news_gbk.html") << false;
    QTest::newRow("UTF-8 page") << QByteArray("news_utf8.html") << true;
}

void TestNewsTicker::fetchSendsTheWindowRequest()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, utf8);
    FakeWeb web;
    web.serve("/news/", FakeReply::page(fixture(page.constData())));
    const std::atomic<bool> stop{false};
    const QString newsHome = web.url(u"/news/");
    // A synchronous fetch; found is empty when it fails.
    const auto found = NewsHeadlines::fetch(newsHome, windowFetchSettings(BuiltinSettings::defaults({})), stop);
    QVERIFY(found);
    // Links resolve against the server root, not /news/, just as in relativeLinks.
    const QString root = web.baseUrl() + u'/';
    QCOMPARE(*found, utf8 ? utf8PageHeadlines(root) : gbkPageHeadlines(root));
    const FakeRequest request = web.requestsTo("/news/").value(0);
    // The headers are compared exactly as the window request sends them.
    QCOMPARE(request.header("User-Agent"), QByteArray("Mozilla/4.0 (compatible; MSIE 6.0; Windows 98; Maxthon)"));
    QCOMPARE(request.header("Accept"), QByteArray("text/html, */*"));
    QCOMPARE(request.header("Content-Type"), QByteArray("text/html"));
}

void TestNewsTicker::fetchFollowsRedirects()
{
    FakeWeb web;
    // The page is reached only through the redirect from /, yet links still resolve against the
    // server root.
    web.serve("/", FakeReply::redirect(web.url(u"/news/").toLatin1()));
    web.serve("/news/", FakeReply::page(fixture("news_gbk.html")));
    const std::atomic<bool> stop{false};
    const auto found = NewsHeadlines::fetch(web.url(u"/"), windowFetchSettings(BuiltinSettings::defaults({})), stop);
    QVERIFY(found);
    QCOMPARE(*found, gbkPageHeadlines(web.baseUrl() + u'/'));
}

// The server holds its answer until the call has returned: a fetch on the calling thread would never see it.
void TestNewsTicker::fetchRunsOffTheCallingThread()
{
    FakeWeb web;
    QSemaphore answer;
    web.serve("/news/", [&answer](const FakeRequest&) {
        answer.tryAcquire(1, 30000);
        return FakeReply::page(fixture("news_utf8.html"));
    });
    TickerRig rig(web.url(u"/news/"));
    QSignalSpy ended(&rig.ticker, &NewsTicker::fetchEnded);
    rig.ticker.getbaidunews();
    // Still empty because the reply is held, which shows getbaidunews returned before the fetch
    // ended.
    QVERIFY(rig.ticker.headlines().isEmpty());
    answer.release();
    QVERIFY(ended.wait(30000));
    QCOMPARE(rig.ticker.headlines(),
             (QStringList{u"市民服务中心推出周末延时服务"_s, u"暴雨预警发布，有关部门提醒市民注意出行安全"_s}));
}

void TestNewsTicker::failedFetchAddsNothing()
{
    FakeWeb web;
    // A server error; the warning below must appear, or the test fails.
    web.serve("/news/", FakeReply::error(500));
    TickerRig rig(web.url(u"/news/"));
    const Headlines known = threeHeadlines();
    rig.ticker.add(known);
    QSignalSpy ended(&rig.ticker, &NewsTicker::fetchEnded);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"news headlines were not fetched"_s));
    rig.ticker.getbaidunews();
    QVERIFY(ended.wait(30000));
    QCOMPARE(rig.ticker.headlines().size(), qsizetype(known.size()));
    // Exactly one request, so a failure is not retried, and the headlines already known are kept.
    QCOMPARE(web.requestsTo("/news/").size(), qsizetype(1));
}

void TestNewsTicker::refetchAfter6000TicksPausesTheRotation()
{
    FakeWeb web;
    web.serve("/news/", FakeReply::page(fixture("news_utf8.html")));
    TickerRig rig(web.url(u"/news/"));
    QSignalSpy ended(&rig.ticker, &NewsTicker::fetchEnded);
    // 6000 ticks start no fetch; the next tick stops the rotation timer and starts one.
    rig.tick(6000);
    QVERIFY(rig.ticker.headlines().isEmpty());
    QVERIFY(rig.rotationTimer.isActive());
    rig.tick(1);
    QVERIFY(!rig.rotationTimer.isActive());
    QVERIFY(ended.wait(30000));
    // The rotation resumes only once the fetch has ended, with the fixture's two headlines added.
    QVERIFY(rig.rotationTimer.isActive());
    QCOMPARE(web.requestsTo("/news/").size(), qsizetype(1));
    QCOMPARE(rig.ticker.headlines().size(), qsizetype(2));
    // The count starts again: the eleventh tick after the fetch shows the first new headline.
    rig.tick(10);
    QVERIFY(!rig.caption(rig.ticker.slidingLabel()).startsWith(u"快讯:"_s));
    rig.tick(1);
    QCOMPARE(rig.caption(rig.ticker.slidingLabel()), u"快讯:市民服务中心推出周末延时服务"_s);
}

QTEST_GUILESS_MAIN(TestNewsTicker)
#include "TestNewsTicker.moc"
