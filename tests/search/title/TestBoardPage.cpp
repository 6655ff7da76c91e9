/*
 * Table-driven QTest cases for the BoardPage parser. Each _data slot builds rows of small HTML
 * pages, mostly through page(), and its paired slot fetches a row and compares one parser call
 * with the expected value. The rows pin down four things: the word startMarker picks as the start
 * of the post list, the title and absolute-link pairs postLinks takes from the anchors after that
 * start, the texts isPostTitle accepts, and an empty result from the stop-flag overload once the
 * flag is raised. Links are compared as whole std::vector<Link>, so both order and count matter.
 */
#include "search/title/BoardPage.h"

#include <QTest>

using namespace Qt::StringLiterals;
using BoardPage::Link;

// Registers the vector of links with Qt's meta-type system so it can serve as a QTest column and
// be read back with QFETCH.
Q_DECLARE_METATYPE(std::vector<Link>)

namespace {
// Wraps head and body in a minimal document whose head ends with a lower-case "</head>". Rows that
// want no head end replace that tag on the returned string.
QString page(const QString& head, const QString& body)
{
    return u"<html><head><title>t</title>"_s + head + u"</head><body>"_s + body + u"</body></html>"_s;
}
} // namespace

class TestBoardPage final : public QObject {
    Q_OBJECT

private slots:
    void startMarker_data();
    void startMarker();
    void postLinks_data();
    void postLinks();
    void linksCompletedWithTheBoardsPrefix_data();
    void linksCompletedWithTheBoardsPrefix();
    void iconLinks_data();
    void iconLinks();
    void postTitles_data();
    void postTitles();
    void raisedStopFlagFindsNothing();
};

void TestBoardPage::startMarker_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker");
    // With no heading word in the body, the expected marker is "</head", the start of the
    // wrapper's closing head tag.
    QTest::newRow("no heading word") << page({}, u"x"_s) << u"</head"_s;
    QTest::newRow("one word") << page({}, u"论坛主题"_s) << u"论坛主题"_s;
    // The expected word depends on its place in the parser's own list of heading words, not on its
    // place in the text. Here 最后发表 wins over 论坛主题, and in the next row 信件公示, the last of that
    // list, wins over the two words beside it.
    QTest::newRow("later word of the list wins") << page({}, u"最后发表 论坛主题"_s) << u"最后发表"_s;
    QTest::newRow("last of the list") << page({}, u"信件公示 版块主题 回复人"_s) << u"信件公示"_s;
}

void TestBoardPage::startMarker()
{
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QCOMPARE(BoardPage::startMarker(text), marker);
}

void TestBoardPage::postLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<Link>>("links");
    const QString prefix = u"http://bbs.a.cn"_s;
    // The prefix has no trailing slash and the href starts with one, so the expected link joins
    // them with exactly one slash.
    QTest::newRow("relative link gets the prefix and one slash")
        << page({}, u"<a href=\"/t/1.html\">城管执法引发争议</a>"_s)
        << std::vector<Link>{{u"城管执法引发争议"_s, prefix + u"/t/1.html"_s}};
    // Upper-case tag and attribute names, a single-quoted href, an extra unquoted attribute and
    // bold markup inside the anchor. The expected title has the markup stripped, and "&amp;" in
    // the link becomes "&".
    QTest::newRow("absolute link stays, single quotes, markup in text")
        << page({}, u"<A HREF='http://x.cn/2?a=1&amp;b=2' target=_blank><b>拆迁补偿标准公布</b></A>"_s)
        << std::vector<Link>{{u"拆迁补偿标准公布"_s, u"http://x.cn/2?a=1&b=2"_s}};
    // Replacing "</head>" with "</x>" removes the head-end marker, so only the heading words mark
    // the start, and the navigation link before them must not be returned.
    QTest::newRow("links before the start marker are ignored")
        << page(
               {},
               u"<a href=\"/nav.html\">网站导航首页链接</a>论坛主题 最后发表<a href=\"/t/3.html\">市长信箱回复了</a>"_s)
               .replace(u"</head>"_s, u"</x>"_s)
        << std::vector<Link>{{u"市长信箱回复了"_s, prefix + u"/t/3.html"_s}};
    // Without the page() wrapper the head closes in upper case. The test expects the link between
    // "</HEAD>" and 最后发表 to be kept.
    QTest::newRow("upper-case head ends before the marker word")
        << u"<HTML><HEAD></HEAD><a href=\"/t/4.html\">公安局长接待日安排</a>最后发表"_s
        << std::vector<Link>{{u"公安局长接待日安排"_s, prefix + u"/t/4.html"_s}};
    // Neither a heading word nor a head end: nothing is expected, even though the anchor itself is
    // well formed.
    QTest::newRow("no marker at all") << u"<a href=\"/t/5.html\">公安局长接待日安排</a>"_s << std::vector<Link>{};
    // Each of the four anchors is expected to be dropped: an href of only "#", a javascript:
    // target, an href with a "#page2" anchor, and an href without quotes.
    QTest::newRow("hash, javascript, page anchors and unquoted links")
        << page({}, u"<a href=\"#\">返回顶部的链接文字</a><a href=\"javascript:go()\">点击这里展开全部</a>"
                    u"<a href=\"/list.html#page2\">下一页的帖子列表</a><a href=/t/6.html>没有引号的链接啊</a>"_s)
        << std::vector<Link>{};
    // The second anchor repeats the same href, so only the first anchor's title is kept for that
    // link.
    QTest::newRow("same link twice on a page")
        << page({}, u"<a href=\"/t/7.html\">城管执法引发争议</a><a href=\"/t/7.html\">城管执法引发争议二</a>"_s)
        << std::vector<Link>{{u"城管执法引发争议"_s, prefix + u"/t/7.html"_s}};
    // An anchor opened inside another: the inner href is the one paired with the text, and /user/1
    // yields nothing.
    QTest::newRow("second href moves the anchor start")
        << page({}, u"<a href=\"/user/1\"><a href=\"/t/8.html\">拆迁户的诉求回应</a>"_s)
        << std::vector<Link>{{u"拆迁户的诉求回应"_s, prefix + u"/t/8.html"_s}};
    // An image before the text does not make the anchor an icon; the text after the image is the
    // title.
    QTest::newRow("image first, text after")
        << page({}, u"<a href=\"/t/9.html\"><img src=\"x.gif\">城管执法引发争议</a>"_s)
        << std::vector<Link>{{u"城管执法引发争议"_s, prefix + u"/t/9.html"_s}};
    // Leading U+3000 spaces are kept in the title, whereas markup is stripped in the other rows.
    QTest::newRow("title indented with full-width spaces keeps them")
        << page({}, u"<a href=\"/t/10.html\">\u3000\u3000标题四个</a>"_s)
        << std::vector<Link>{{u"\u3000\u3000标题四个"_s, prefix + u"/t/10.html"_s}};
}

// An anchor with no text but blanks (an icon) gives way to the title link of the same post after it.
void TestBoardPage::iconLinks_data()
{
    // In each row the icon anchor's visible content is only a picture, &nbsp; entities, full-width
    // or no-break spaces, or a tab.
    QTest::addColumn<QString>("icon");
    QTest::newRow("picture") << u"<img src=\"new.gif\">"_s;
    QTest::newRow("picture and &nbsp;") << u"<img src=\"new.gif\">&nbsp;"_s;
    QTest::newRow("&nbsp; only") << u"&nbsp;&nbsp;"_s;
    QTest::newRow("full-width spaces") << u"\u3000\u3000\u3000\u3000\u3000\u3000"_s;
    QTest::newRow("no-break space and blanks") << u" \u00A0 "_s;
    QTest::newRow("picture in a span, tab") << u"<span><img src=\"hot.gif\"></span>\t"_s;
}

void TestBoardPage::iconLinks()
{
    QFETCH(QString, icon);
    // Both anchors share /t/11.html. A repeated link keeps only its first anchor (see
    // postLinks_data), so the single expected title shows that the blank anchor was skipped rather
    // than claiming the link.
    const QString body = u"<a href=\"/t/11.html\">"_s + icon + u"</a><a href=\"/t/11.html\">城管执法引发争议</a>"_s;
    QCOMPARE(BoardPage::postLinks(page({}, body), u"http://bbs.a.cn"),
             (std::vector<Link>{{u"城管执法引发争议"_s, u"http://bbs.a.cn/t/11.html"_s}}));
}

void TestBoardPage::postLinks()
{
    QFETCH(QString, text);
    QFETCH(std::vector<Link>, links);
    QCOMPARE(BoardPage::postLinks(text, u"http://bbs.a.cn"), links);
}

void TestBoardPage::linksCompletedWithTheBoardsPrefix_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("link");
    const QString https = u"https://bbs.a.cn"_s;
    // Root-relative and plain relative hrefs both become the prefix plus one slash. Links that
    // already name http or https, in any case, are kept unchanged whatever the board's own scheme.
    QTest::newRow("https board, from the root") << https << u"/t/1.html"_s << u"https://bbs.a.cn/t/1.html"_s;
    QTest::newRow("https board, relative") << https << u"t/1.html"_s << u"https://bbs.a.cn/t/1.html"_s;
    QTest::newRow("https board, http link") << https << u"http://x.cn/2"_s << u"http://x.cn/2"_s;
    QTest::newRow("http board, https link") << u"http://bbs.a.cn"_s << u"https://x.cn/2"_s << u"https://x.cn/2"_s;
    QTest::newRow("https board, upper-case https link") << https << u"HTTPS://X.CN/2"_s << u"HTTPS://X.CN/2"_s;
}

void TestBoardPage::linksCompletedWithTheBoardsPrefix()
{
    QFETCH(QString, prefix);
    QFETCH(QString, written);
    QFETCH(QString, link);
    const QString text = page({}, u"<a href=\""_s + written + u"\">城管执法引发争议</a>"_s);
    QCOMPARE(BoardPage::postLinks(text, prefix), (std::vector<Link>{{u"城管执法引发争议"_s, link}}));
}

void TestBoardPage::postTitles_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isTitle");
    // The rows expect at least six characters once ASCII blanks and tabs at the ends are dropped.
    // Full-width and no-break spaces stay and count, so two U+3000 spaces plus four characters
    // make six, while two blanks, a tab and four characters leave four. Each entity counts as one
    // character: 城管&nbsp;&quot;执法 makes six and 城&nbsp;&quot;管 makes four. English text,
    // relative-time phrases and the cookie notice are rejected whatever their length.
    QTest::newRow("six Chinese characters") << u"城管执法引发争"_s << true;
    QTest::newRow("five characters") << u"城管执法了"_s << false;
    QTest::newRow("six with blanks around") << u"  城管执法引发  "_s << true;
    QTest::newRow("four behind a full-width indent") << u"\u3000\u3000标题四个"_s << true;
    QTest::newRow("four between no-break spaces") << u"\u00A0标题四个\u00A0"_s << true;
    QTest::newRow("four behind blanks and a tab") << u"  \t标题四个"_s << false;
    QTest::newRow("ASCII only") << u"Latest news on the city"_s << false;
    QTest::newRow("minutes ago") << u"发表于5分钟前"_s << false;
    QTest::newRow("hours ago") << u"最后回复于3小时前"_s << false;
    QTest::newRow("seconds ago") << u"最后回复于30秒前"_s << false;
    QTest::newRow("cookies notice") << u"本站使用Cookies说明"_s << false;
    QTest::newRow("entities count as one") << u"城管&nbsp;&quot;执法"_s << true;
    QTest::newRow("entities too short") << u"城&nbsp;&quot;管"_s << false;
}

void TestBoardPage::postTitles()
{
    QFETCH(QString, text);
    QFETCH(bool, isTitle);
    QCOMPARE(BoardPage::isPostTitle(text), isTitle);
}

// A worker that is to end gets no post from its walk.
void TestBoardPage::raisedStopFlagFindsNothing()
{
    const QString board = page({}, u"<a href=\"/t/11.html\">城管执法引发争议</a>"_s);
    // The call without a flag first shows that the page holds one link, so the empty result below
    // comes from the flag and not from the page.
    QCOMPARE(BoardPage::postLinks(board, u"http://bbs.a.cn").size(), std::size_t(1));
    // The flag is already raised when the walk begins.
    const std::atomic<bool> stop{true};
    QCOMPARE(BoardPage::postLinks(board, u"http://bbs.a.cn", stop), std::vector<Link>{});
}

QTEST_GUILESS_MAIN(TestBoardPage)
#include "TestBoardPage.moc"
