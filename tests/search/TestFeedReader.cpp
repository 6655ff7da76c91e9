/*
 * Tests FeedReader::read, which takes a fetched page and the address it came from and returns a
 * feed, or no value when the page is not a feed. The tests cover RSS 0.91, 1.0 and 2.0 and Atom
 * 0.3 and 1.0 in several encodings, and link resolution against the feed address and xml:base.
 * They also cover entity and markup handling in titles, bodies and authors, and dropping links
 * that are no web pages. Further tests check the limits: a cap on items, a stop flag, and keeping
 * the items read before a fault. Warnings the reader logs are expected through ignoreMessage,
 * which also fails the test if the warning never comes.
 */
#include "base/text/Text.h"
#include "search/FeedReader.h"
#include "support/Fixtures.h"

#include <QRegularExpression>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
const QString feedAddress = u"http://bbs.example.cn/forum/feed.xml"_s;

// Item titles in feed order, so a whole feed compares in one QCOMPARE.
QStringList titles(const FeedReader::Feed& feed)
{
    QStringList result;
    for (const FeedReader::Item& item : feed.items)
        result.append(item.title);
    return result;
}

// Item links in feed order, matched against the resolved addresses each row expects.
QStringList links(const FeedReader::Feed& feed)
{
    QStringList result;
    for (const FeedReader::Item& item : feed.items)
        result.append(item.link);
    return result;
}

// Wraps items in an RSS 2.0 channel whose declaration names no encoding, which XML reads as UTF-8.
QByteArray rssItems(const QByteArray& items)
{
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>城市论坛</title>\n" + items +
           "</channel></rss>\n";
}

// Title and link go in as raw bytes, so callers can pass entities, CDATA or blank padding.
QByteArray rssItem(const QByteArray& title, const QByteArray& link)
{
    return "<item><title>" + title + "</title><link>" + link + "</link></item>\n";
}
} // namespace

class TestFeedReader final : public QObject {
    Q_OBJECT

private slots:
    void readsItems_data();
    void readsItems();
    void unknownEncodingIsReadAsUtf8();
    void otherPagesAreNoFeeds_data();
    void otherPagesAreNoFeeds();
    void brokenFeedGivesTheItemsBeforeTheFault_data();
    void brokenFeedGivesTheItemsBeforeTheFault();
    void itemsAreCapped();
    void raisedStopFlagLeavesTheItemsUnread();
    void readsRealFeeds_data();
    void readsRealFeeds();
    void readsItemTextsAndAuthors_data();
    void readsItemTextsAndAuthors();
};

void TestFeedReader::readsItems_data()
{
    // title is an empty optional when the feed has none; charset is the string the reader reports,
    // compared verbatim.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<std::optional<QString>>("title");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("charset");

    // %1 takes the encoding name; the second item's relative link resolves under /forum/.
    const QString gbkFeed =
        u"<?xml version=\"1.0\" encoding=\"%1\"?>\n<rss version=\"2.0\"><channel>"
        "<title>城市论坛</title>\n"
        "<item><title>镕基路的路灯坏了很久了</title><link>http://bbs.example.cn/t/1.html</link></item>\n"
        "<item><title>城管执法引发围观</title><link>t/2.html</link></item>\n"
        "</channel></rss>\n"_s;
    const QStringList gbkTitles{u"镕基路的路灯坏了很久了"_s, u"城管执法引发围观"_s};
    const QStringList gbkLinks{u"http://bbs.example.cn/t/1.html"_s, u"http://bbs.example.cn/forum/t/2.html"_s};
    // Text::toGbk encodes the filled template, so the bytes are GBK whatever the declaration says.
    QTest::newRow("RSS 2.0 in GBK") << Text::toGbk(gbkFeed.arg(u"GBK")) << std::optional(u"城市论坛"_s) << gbkTitles
                                    << gbkLinks << u"0"_s;
    // Qt's own gb2312 decoder stops at 镕, which GB2312 lacks.
    QTest::newRow("declared gb2312 with a GBK character")
        << Text::toGbk(gbkFeed.arg(u"gb2312")) << std::optional(u"城市论坛"_s) << gbkTitles << gbkLinks << u"0"_s;

    // The html-typed feed title is unescaped and its tags dropped, and the rel=alternate link wins
    // over rel=edit. An xhtml title is flattened to its text. The third entry has only an
    // enclosure link, so it is left out.
    QTest::newRow("Atom 1.0 in UTF-8")
        << u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\">"
           "<title type=\"html\">&lt;b&gt;民生&lt;/b&gt;热线</title>\n"
           "<entry><title>公安局长接待日安排</title><link rel=\"edit\" href=\"/edit/1\"/>"
           "<link rel=\"alternate\" href=\"/t/1.html\"/></entry>\n"
           "<entry><title type=\"xhtml\"><div xmlns=\"http://www.w3.org/1999/xhtml\">路灯<b>坏了</b>很久</div>"
           "</title><link href=\"http://x.cn/2\"/></entry>\n"
           "<entry><title>没有网页的条目</title><link rel=\"enclosure\" href=\"/a.mp3\"/></entry>\n"
           "</feed>\n"_s.toUtf8()
        << std::optional(u"民生热线"_s) << QStringList{u"公安局长接待日安排"_s, u"路灯坏了很久"_s}
        << QStringList{u"http://bbs.example.cn/t/1.html"_s, u"http://x.cn/2"_s} << u"1"_s;
    // xml:base values stack: the feed base .../a/, then entry b/, then link c/, put 1.html at
    // .../a/b/c/1.html. ../2.html against .../a/ climbs to the root, and the absolute path /root/
    // replaces the path.
    QTest::newRow("xml:base on feed, entry and link, nested")
        << u"<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:base=\"http://mirror.example.cn/a/\"><title>镜像</title>\n"
           "<entry xml:base=\"b/\"><title>一</title><link xml:base=\"c/\" href=\"1.html\"/></entry>\n"
           "<entry><title>二</title><link href=\"../2.html\"/></entry>\n"
           "<entry xml:base=\"/root/\"><title>三</title><link href=\"3.html\"/></entry>\n"
           "</feed>"_s.toUtf8()
        << std::optional(u"镜像"_s) << QStringList{u"一"_s, u"二"_s, u"三"_s}
        << QStringList{u"http://mirror.example.cn/a/b/c/1.html"_s, u"http://mirror.example.cn/2.html"_s,
                       u"http://mirror.example.cn/root/3.html"_s}
        << u"1"_s;
    // The item's own link wins over rdf:about and is resolved against the feed address. The second
    // item has no link and takes its rdf:about. The plain title is read rather than dc:title.
    QTest::newRow("RSS 1.0 (RDF)")
        << u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" xmlns=\"http://purl.org/rss/1.0/\""
           " xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "<channel rdf:about=\"http://bbs.example.cn/\"><title>市民信箱</title><link>http://bbs.example.cn/</link>"
           "<items><rdf:Seq><rdf:li rdf:resource=\"http://bbs.example.cn/t/1.html\"/></rdf:Seq></items></channel>\n"
           "<item rdf:about=\"http://bbs.example.cn/t/1.html\"><title>信箱回复拆迁问题</title>"
           "<link>/t/1.html?from=rss</link></item>\n"
           "<item "
           "rdf:about=\"/t/2.html\"><dc:title>都柏林核心的标题</dc:title><title>只有关于地址的帖子</title></item>\n"
           "</rdf:RDF>\n"_s.toUtf8()
        << std::optional(u"市民信箱"_s) << QStringList{u"信箱回复拆迁问题"_s, u"只有关于地址的帖子"_s}
        << QStringList{u"http://bbs.example.cn/t/1.html?from=rss"_s, u"http://bbs.example.cn/t/2.html"_s} << u"1"_s;
    // Atom 0.3 has its own namespace; the escaped text/html title is unescaped and stripped, and
    // the rel=alternate link is chosen.
    QTest::newRow("Atom 0.3")
        << u"<feed version=\"0.3\" xmlns=\"http://purl.org/atom/ns#\">"
           "<title mode=\"escaped\" type=\"text/html\">&lt;i&gt;城建&lt;/i&gt;论坛</title>\n"
           "<entry><title>城建项目公示</title><link rel=\"service.edit\" href=\"/e/3\"/>"
           "<link rel=\"alternate\" type=\"text/html\" href=\"http://bbs.example.cn/t/3.html\"/></entry>\n"
           "</feed>"_s.toUtf8()
        << std::optional(u"城建论坛"_s) << QStringList{u"城建项目公示"_s}
        << QStringList{u"http://bbs.example.cn/t/3.html"_s} << u"1"_s;
    // Latin-1 bytes made by QStringEncoder, under a DOCTYPE naming an external DTD. The accented
    // letter decodes and &nbsp; is accepted.
    QTest::newRow("RSS 0.91 with its DTD, in Latin-1")
        << QByteArray(QStringEncoder(QStringConverter::Latin1)
                          .encode(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                  "<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\""
                                  " \"http://my.netscape.com/publish/formats/rss-0.91.dtd\">\n"
                                  "<rss version=\"0.91\"><channel><title>Notícias</title>\n"
                                  "<item><title>Café&nbsp;news</title><link>/n/1.html</link></item>\n"
                                  "</channel></rss>\n"_s))
        << std::optional(u"Notícias"_s) << QStringList{u"Café news"_s}
        << QStringList{u"http://bbs.example.cn/n/1.html"_s} << u"0"_s;
    // Named and numeric references decode, and CDATA stays as text with its tags dropped. Escaped
    // markup is unescaped once and its tags dropped, so &amp;lt; ends as <. Blank runs collapse
    // and are trimmed, in links too.
    QTest::newRow("entities and CDATA")
        << rssItems(rssItem("城管&amp;执法&#x901a;&#25253;&nbsp;一", "http://a.cn/1?x=1&amp;y=2") +
                    rssItem("<![CDATA[<b>拆迁</b> & 补偿 < 标准]]>", "http://a.cn/2") +
                    rssItem("&lt;font color=\"red\"&gt;红色&lt;/font&gt;标题 a &amp;lt; b", "http://a.cn/3") +
                    rssItem("\n    换行\n    缩进的标题\n  ", "\n    http://a.cn/4\n  "))
        << std::optional(u"城市论坛"_s)
        << QStringList{u"城管&执法通报 一"_s, u"拆迁 & 补偿 < 标准"_s, u"红色标题 a < b"_s, u"换行 缩进的标题"_s}
        << QStringList{u"http://a.cn/1?x=1&y=2"_s, u"http://a.cn/2"_s, u"http://a.cn/3"_s, u"http://a.cn/4"_s}
        << u"1"_s;
    // The internal subset declares an entity read from a local file; the reader drops that
    // reference and keeps the rest of the title.
    QTest::newRow("an external entity is not read")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>\n"
                      "<rss version=\"2.0\"><channel><title>t</title>" +
                      rssItem("城管&secret;执法通报", "http://a.cn/1") + "</channel></rss>")
        << std::optional(u"t"_s) << QStringList{u"城管执法通报"_s} << QStringList{u"http://a.cn/1"_s} << u"1"_s;
    QTest::newRow("links that are no web pages are left out")
        << rssItems(rssItem("脚本链接的帖子", "javascript:alert(1)") + rssItem("邮件链接的帖子", "mailto:a@b.cn") +
                    rssItem("空链接的帖子", "") + rssItem("没有主机的帖子", "http:///x") +
                    rssItem("安全链接的帖子", "https://a.cn/5"))
        << std::optional(u"城市论坛"_s) << QStringList{u"安全链接的帖子"_s} << QStringList{u"https://a.cn/5"_s}
        << u"1"_s;
    // The bytes EF BB BF before the declaration must not stop the read.
    QTest::newRow("UTF-8 byte order mark")
        << QByteArray("\xEF\xBB\xBF" + rssItems(rssItem("城管执法", "/t/1.html"))) << std::optional(u"城市论坛"_s)
        << QStringList{u"城管执法"_s} << QStringList{u"http://bbs.example.cn/t/1.html"_s} << u"1"_s;
    // FF FE, then the text's UTF-16 code units copied raw, two bytes each.
    QByteArray utf16 = "\xFF\xFE";
    const QString utf16Text = QString::fromUtf8(rssItems(rssItem("城管执法", "/t/1.html")));
    utf16.append(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
    QTest::newRow("UTF-16 with its byte order mark")
        << utf16 << std::optional(u"城市论坛"_s) << QStringList{u"城管执法"_s}
        << QStringList{u"http://bbs.example.cn/t/1.html"_s} << u"1"_s;
    // The first byte is a line feed ahead of the XML declaration, which strict XML does not allow,
    // yet the page still reads.
    QTest::newRow("line feed before the declaration")
        << QByteArray("\n" + rssItems(rssItem("城管执法", "/t/1.html"))) << std::optional(u"城市论坛"_s)
        << QStringList{u"城管执法"_s} << QStringList{u"http://bbs.example.cn/t/1.html"_s} << u"1"_s;
    // With no channel title, the title comes back as an empty optional rather than an empty
    // string.
    QTest::newRow("no title") << QByteArray("<rss version=\"2.0\"><channel>" + rssItem("城管执法", "/t/1.html") +
                                            "</channel></rss>")
                              << std::optional<QString>() << QStringList{u"城管执法"_s}
                              << QStringList{u"http://bbs.example.cn/t/1.html"_s} << u"1"_s;
}

// Each row checks the feed title, the item titles and links in order, and the reported charset.
void TestFeedReader::readsItems()
{
    QFETCH(QByteArray, page);
    QFETCH(std::optional<QString>, title);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, links);
    QFETCH(QString, charset);
    const std::optional<FeedReader::Feed> feed = FeedReader::read(page, feedAddress);
    QVERIFY(feed);
    QCOMPARE(feed->title, title);
    QCOMPARE(::titles(*feed), titles);
    QCOMPARE(::links(*feed), links);
    QCOMPARE(feed->charset, charset);
}

// An encoding name the reader cannot map triggers a warning and a UTF-8 read; the reported charset
// is "0", the same as in the GBK rows.
void TestFeedReader::unknownEncodingIsReadAsUtf8()
{
    const QByteArray page =
        rssItems(rssItem("城管执法通报", "/t/1.html"))
            .replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"x-unheard-of\"?>");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"unknown encoding \"x-unheard-of\" read as UTF-8"_s));
    const std::optional<FeedReader::Feed> feed = FeedReader::read(page, feedAddress);
    QVERIFY(feed);
    QCOMPARE(titles(*feed), QStringList{u"城管执法通报"_s});
    QCOMPARE(feed->charset, u"0"_s);
}

void TestFeedReader::otherPagesAreNoFeeds_data()
{
    QTest::addColumn<QByteArray>("page");
    // Board pages from fixtures, which are HTML rather than feeds.
    QTest::newRow("GBK board page") << fixture("board_gbk.html");
    QTest::newRow("UTF-8 board page") << fixture("board_utf8.html");
    // An rss element nested in an XHTML body is not taken as a feed.
    QTest::newRow("XHTML page quoting a feed")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
           "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head><title>x</title></head><body><rss version=\"2.0\"><channel><item><title>城管执法</title>"
           "<link>/t/1.html</link></item></channel></rss></body></html>"_ba;
    // Roots named like feeds still need their marks: a version on rss, the Atom namespace on feed,
    // and the RSS 1.0 namespace on rdf:RDF.
    QTest::newRow("rss without a version") << "<rss><channel><title>t</title></channel></rss>"_ba;
    QTest::newRow("feed without the Atom namespace") << "<feed><title>t</title></feed>"_ba;
    QTest::newRow("RDF without the RSS namespace")
        << "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description/></rdf:RDF>"_ba;
    // Text before any tag gives no value, and so does an empty page.
    QTest::newRow("plain text") << "城管执法 <rss version=\"2.0\"></rss>"_ba;
    QTest::newRow("empty page") << QByteArray();
}

void TestFeedReader::otherPagesAreNoFeeds()
{
    QFETCH(QByteArray, page);
    QCOMPARE(FeedReader::read(page, feedAddress).has_value(), false);
}

void TestFeedReader::brokenFeedGivesTheItemsBeforeTheFault_data()
{
    QTest::addColumn<QByteArray>("page");
    // Every row has one good item before the fault; only the fault differs.
    const QByteArray first = rssItem("城管执法引发围观", "/t/1.html");
    const QByteArray whole = rssItems(first + rssItem("拆迁补偿方案公示", "/t/2.html"));
    // Keeps the bytes up to and including "/t/2.", so the page ends mid-link inside the second
    // item.
    QTest::newRow("cut off inside an item") << whole.first(whole.indexOf("/t/2.") + 5);
    QTest::newRow("mismatched tag") << rssItems(first + "<item><title>拆迁补偿</link></item>");
    QTest::newRow("unknown entity") << rssItems(first + rssItem("拆迁&bogus;补偿", "/t/2.html"));
    // Five nested entities, each made of ten of the one before, so &e; would expand to
    // 10*10*10*10*10 = 100,000 characters. The reader stops there as at any other fault and keeps
    // the first item.
    QTest::newRow("entity expansion bomb")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\">"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>\n"
                      "<rss version=\"2.0\"><channel><title>t</title>" +
                      first + rssItem("拆迁&e;补偿", "/t/2.html") + "</channel></rss>");
}

void TestFeedReader::brokenFeedGivesTheItemsBeforeTheFault()
{
    QFETCH(QByteArray, page);
    // The warning names the feed address, the line of the fault, and that the first 1 items are
    // kept; a broken feed still returns a value.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^feed .*feed.xml\" broken at line .* its first 1 items"_s));
    const std::optional<FeedReader::Feed> feed = FeedReader::read(page, feedAddress);
    QVERIFY(feed);
    QCOMPARE(titles(*feed), QStringList{u"城管执法引发围观"_s});
    QCOMPARE(links(*feed), QStringList{u"http://bbs.example.cn/t/1.html"_s});
}

void TestFeedReader::itemsAreCapped()
{
    QByteArray items;
    // Builds maxItems + 500 items numbered from 0; the reader keeps the first maxItems in page
    // order and warns. The expected last title (number 999) and the 1000 in the warning hold only
    // when maxItems is 1000.
    for (int i = 0; i < FeedReader::maxItems + 500; ++i)
        items += rssItem("城管执法第" + QByteArray::number(i) + "号通报", "/t/" + QByteArray::number(i) + ".html");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"lists more than 1000 items"_s));
    const std::optional<FeedReader::Feed> feed = FeedReader::read(rssItems(items), feedAddress);
    QVERIFY(feed);
    QCOMPARE(feed->items.size(), std::size_t(FeedReader::maxItems));
    QCOMPARE(feed->items.back().title, u"城管执法第999号通报"_s);
}

void TestFeedReader::raisedStopFlagLeavesTheItemsUnread()
{
    const QByteArray page = rssItems(rssItem("城管执法引发围观", "/t/1.html"));
    // Without a stop flag the same page gives its one item, so the empty list below comes from the
    // flag alone.
    QCOMPARE(FeedReader::read(page, feedAddress)->items.size(), std::size_t(1));
    // With the flag raised before the read starts, the feed itself is still returned, just with no
    // items.
    const std::atomic<bool> stop{true};
    const std::optional<FeedReader::Feed> feed = FeedReader::read(page, feedAddress, stop);
    QVERIFY(feed);
    QVERIFY(feed->items.empty());
}

void TestFeedReader::readsRealFeeds_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("firstTitle");
    QTest::addColumn<QString>("firstLink");
    // Each fixture is read with its own address; the third resolves its relative links against an
    // https address.
    QTest::newRow("RSS 2.0 in GB2312") << fixture("feeds/encoding-gb2312.xml")
                                       << u"http://news.qq.com/newsgn/rss_newsgn.xml"_s << u"新闻国内"_s << 20
                                       << u"习近平为何如此强调崇尚英雄？"_s
                                       << u"http://news.qq.com/a/20180918/009846.htm"_s;
    QTest::newRow("RSS 1.0") << fixture("feeds/rss_7_1.rdf") << u"http://www.xml.com/xml/news.rss"_s << u"XML.com"_s
                             << 2 << u"Processing Inclusions with XSLT"_s
                             << u"http://xml.com/pub/2000/08/09/xslt/xslt.html"_s;
    QTest::newRow("Atom 1.0, relative links")
        << fixture("feeds/gulp-atom.atom") << u"https://github.com/gulpjs/gulp/releases.atom"_s
        << u"Release notes from gulp"_s << 10 << u"v3.9.0"_s << u"https://github.com/gulpjs/gulp/releases/tag/v3.9.0"_s;
}

void TestFeedReader::readsRealFeeds()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, address);
    QFETCH(QString, title);
    QFETCH(int, items);
    QFETCH(QString, firstTitle);
    QFETCH(QString, firstLink);
    // Fails early if the fixture came back empty.
    QVERIFY(!page.isEmpty());
    const std::optional<FeedReader::Feed> feed = FeedReader::read(page, address);
    QVERIFY(feed);
    QCOMPARE(feed->title, std::optional(title));
    QCOMPARE(int(feed->items.size()), items);
    QCOMPARE(feed->items.front().title, firstTitle);
    QCOMPARE(feed->items.front().link, firstLink);
}

void TestFeedReader::readsItemTextsAndAuthors_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("authors");
    const QByteArray rss = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
                           "xmlns:content=\"http://purl.org/rss/1.0/modules/content/\" "
                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><channel><title>微博</title>\n";
    // HTML in CDATA is flattened to text: br, p, div and li boundaries become single spaces, while
    // inline tags such as b join with no space. An img adds nothing, and entities decode. An
    // author in address (name) form gives the name and wins over dc:creator. content:encoded wins
    // over description. An empty description leaves the title with its escaped tags dropped, and a
    // bare address author is kept whole.
    QTest::newRow("RSS 2.0")
        << QByteArray(
               rss +
               "<item><title>一</title><link>/1</link><description><![CDATA[<a href=\"/s?q=%23城管%23\">#城管#</a>"
               "<br>第一行<BR/>第二行<p>段落</p><div>块</div>紧<b>挨</b>着<img src=\"/e.png\" alt=\"[doge]\">"
               "<ul><li>甲<li>乙</ul>&nbsp;&amp;&lt;&#x6c34;  \n 尾 ]]></description>"
               "<author>zhang@bbs.example.cn (老张)</author><dc:creator>别人</dc:creator></item>"
               "<item><title>二</title><link>/2</link><description>摘要</description>"
               "<content:encoded><![CDATA[<p>全文</p>]]></content:encoded><dc:creator> 小李 </dc:creator></item>"
               "<item><title>城管😀 &lt;b&gt;来了&lt;/b&gt;</title><link>/3</link><description/>"
               "<author>nobody@example.cn</author></item>"
               "</channel></rss>")
        << QStringList{u"#城管# 第一行 第二行 段落 块 紧挨着 甲 乙 &<水 尾"_s, u"全文"_s, u"城管😀 来了"_s}
        << QStringList{u"老张"_s, u"小李"_s, u"nobody@example.cn"_s};
    // The description holds escaped HTML, which is unescaped, and the paragraph end becomes a
    // space.
    QTest::newRow("RSS 1.0") << QByteArray("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                                           "xmlns=\"http://purl.org/rss/1.0/\" "
                                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                                           "<item rdf:about=\"http://a.cn/1\"><title>一</title>"
                                           "<description>&lt;p&gt;城管&lt;/p&gt;执法</description>"
                                           "<dc:creator>老张</dc:creator></item></rdf:RDF>")
                             << QStringList{u"城管 执法"_s} << QStringList{u"老张"_s};
    // An entry without an author takes the feed's, which may come after the entries.
    QTest::newRow("Atom") << QByteArray(
                                 "<feed xmlns=\"http://www.w3.org/2005/Atom\">"
                                 "<entry><title>一</title><link href=\"http://a.cn/1\"/>"
                                 "<summary>摘要</summary><content type=\"html\">&lt;p&gt;全&lt;/p&gt;文</content>"
                                 "<author><name> 小李 </name><email>li@a.cn</email></author></entry>"
                                 "<entry><title>二</title><link href=\"http://a.cn/2\"/>"
                                 "<content type=\"xhtml\"><div xmlns=\"http://www.w3.org/1999/xhtml\">"
                                 "<p>城管</p><p>执<em>法</em></p></div></content></entry>"
                                 "<entry><title>三</title><link href=\"http://a.cn/3\"/>"
                                 "<summary type=\"text\">&lt;p&gt; 原样</summary></entry>"
                                 "<author><name>老张</name></author></feed>")
                          << QStringList{u"全 文"_s, u"城管 执法"_s, u"<p> 原样"_s}
                          << QStringList{u"小李"_s, u"老张"_s, u"老张"_s};
    // A GBK board feed without bodies or authors; QStringList(7) holds seven empty strings, one
    // per item.
    QTest::newRow("a board's feed without bodies or authors")
        << fixture("feeds/board_gbk.rss")
        << QStringList{u"城管暴力执法视频曝光引热议"_s,   u"拆迁补偿标准到底何时公布"_s, u"市长信箱回复了拆迁问题"_s,
                       u"Police chief meets residents"_s, u"城管刚刚发表于5分钟前"_s,    u"城管来了吗"_s,
                       u"今天天气真不错啊朋友们"_s}
        << QStringList(7);
}

// Texts and authors are collected in item order. In the Atom row, content wins over summary, xhtml
// content is flattened like html, and a text-typed summary keeps its markup literally. Author
// names are trimmed and the email is ignored.
void TestFeedReader::readsItemTextsAndAuthors()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, authors);
    const std::optional<FeedReader::Feed> feed = FeedReader::read(page, feedAddress);
    QVERIFY(feed);
    QStringList readTexts;
    QStringList readAuthors;
    for (const FeedReader::Item& item : feed->items) {
        readTexts.append(item.text);
        readAuthors.append(item.author);
    }
    QCOMPARE(readTexts, texts);
    QCOMPARE(readAuthors, authors);
}

QTEST_GUILESS_MAIN(TestFeedReader)
#include "TestFeedReader.moc"
