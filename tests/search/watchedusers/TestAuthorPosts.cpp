#include "base/text/Text.h"
#include "search/watchedusers/AuthorPosts.h"
#include "search/watchedusers/LiteralAuthorPosts.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;
using AuthorPosts::AuthorPost;

Q_DECLARE_METATYPE(QList<AuthorPost>)

namespace AuthorPosts {
char* toString(const AuthorPost& found)
{
    return QTest::toString(u"%1 %2 %3"_s.arg(found.position).arg(found.link, found.title));
}
} // namespace AuthorPosts

namespace {
const QString prefix = u"http://bbs.a.cn"_s;
const QString title = u"城管暴力执法视频曝光引热议"_s;
constexpr int manyTags = 100000;

// A post link whose text is a hundred thousand tags before a few words, and the author "zhang" after it.
QByteArray manyTagsLink(const QString& words)
{
    return "<a href=\"/t/1.html\">" + QByteArray("<b>").repeated(manyTags) +
           Text::toGbk(QString(words + u"</a></td><td>zhang</td>"_s));
}

QByteArray gbk(const QString& text)
{
    return Text::toGbk(text);
}

// Board pages made of the pieces the walk looks at, in random order: tags, links of every kind, author cells and
// the ID elsewhere, titles long and short, Chinese and ASCII, dates, and now and then a byte that is no character.
struct PageGenerator {
    QRandomGenerator random{20240611};
    const QStringList ids{u"老张"_s, u" 老张"_s, u"zhang"_s, u"<老张"_s, title};
    const QStringList texts{u"<td>"_s,
                            u"</td>"_s,
                            u"<tr>"_s,
                            u"<a href=\"/t/1.html\" target=\"_blank\">"_s,
                            u"<a href='http://bbs.b.cn/t/2.html'>"_s,
                            u"<A HREF=t/3.html>"_s,
                            u"<a href=\"/u/7\" title=\"老张\">"_s,
                            u"</a>"_s,
                            u"</A>"_s,
                            u"<font color=red>"_s,
                            u"</font>"_s,
                            u"<"_s,
                            u">"_s,
                            u"href="_s,
                            u" "_s,
                            u"\r\n"_s,
                            u"老张"_s,
                            u"<td>老张</td>"_s,
                            u"<td> 老张 </td>"_s,
                            u">zhang<"_s,
                            u"<老张"_s,
                            u"老张说"_s,
                            title,
                            u"城管来了"_s,
                            u"拆迁补偿标准到底何时公布"_s,
                            u"Police chief meets residents"_s,
                            u"page 2"_s,
                            u"2024-05-10 12:30"_s,
                            u"10:21"_s};
    const QList<QByteArray> strayBytes{"\x81", "\x80", "\xfe\x30"};

    QByteArray page()
    {
        QByteArray bytes;
        for (int i = 0, n = 1 + int(random.bounded(120)); i < n; ++i) {
            if (random.bounded(40) == 0)
                bytes += strayBytes[int(random.bounded(strayBytes.size()))];
            else
                bytes += gbk(texts[int(random.bounded(texts.size()))]);
        }
        return bytes;
    }
    const QString& id() { return ids[int(random.bounded(ids.size()))]; }
};
} // namespace

class TestAuthorPosts final : public QObject {
    Q_OBJECT

private slots:
    void authorPositions_data();
    void authorPositions();
    void sameAsTheLiteralWalk();
    void linkTextOfManyTags_data();
    void linkTextOfManyTags();
    void raisedStopFlagFindsNothing();
};

void TestAuthorPosts::authorPositions_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QList<AuthorPost>>("found");
    const QString link = u"<a href=\"/t/1.html\">"_s + title + u"</a>"_s;
    const qsizetype afterLink = gbk(link + u"<td>"_s).size();
    QTest::newRow("each cell with the post before it")
        << u"<td>老张</td>"_s + link + u"<td>老张</td><td>老张</td>"_s << u"老张"_s
        << QList<AuthorPost>{{4, {}, {}},
                             {13 + afterLink, prefix + u"/t/1.html"_s, title},
                             {13 + afterLink + 13, prefix + u"/t/1.html"_s, title}};
    QTest::newRow("the ID as stored must be on the page")
        << link + u"<td>老张</td>"_s << u" 老张"_s << QList<AuthorPost>{};
    QTest::newRow("the trimmed ID is looked for") << link + u"<td> 老张</td>"_s << u" 老张"_s
                                                  << QList<AuthorPost>{{afterLink + 1, prefix + u"/t/1.html"_s, title}};
    QTest::newRow("no tag after the ID") << link + u">老张"_s << u"老张"_s << QList<AuthorPost>{};
    QTest::newRow("blanks only") << link + u"<td> </td>"_s << u" "_s << QList<AuthorPost>{};
    const QString httpsLink = u"<a href=\"https://bbs.b.cn/t/2.html\">"_s + title + u"</a><td>"_s;
    QTest::newRow("an https link stays as written")
        << httpsLink + u"老张</td>"_s << u"老张"_s
        << QList<AuthorPost>{{gbk(httpsLink).size(), u"https://bbs.b.cn/t/2.html"_s, title}};
}

void TestAuthorPosts::authorPositions()
{
    QFETCH(QString, page);
    QFETCH(QString, id);
    QFETCH(QList<AuthorPost>, found);
    QCOMPARE(AuthorPosts::find(gbk(page), id, prefix), found);
    QCOMPARE(LiteralAuthorPosts::find(gbk(page), id, prefix), found);
}

// Random pages: the sweep finds what the literal walk finds, position by position.
void TestAuthorPosts::sameAsTheLiteralWalk()
{
    PageGenerator generator;
    int withPost = 0;
    int withoutPost = 0;
    for (int round = 0; round < 400; ++round) {
        const QByteArray page = generator.page();
        const QString id = generator.id();
        const QList<AuthorPost> expected = LiteralAuthorPosts::find(page, id, prefix);
        QCOMPARE(AuthorPosts::find(page, id, prefix), expected);
        for (const AuthorPost& found : expected)
            ++(found.hasPost() ? withPost : withoutPost);
    }
    // Both answers must be common, or the comparison would prove little.
    QVERIFY2(withPost > 200, qPrintable(QString::number(withPost)));
    QVERIFY2(withoutPost > 200, qPrintable(QString::number(withoutPost)));
}

// Every ">" of the link text leaves the same words to be a title: the words are read once, not once for each tag.
void TestAuthorPosts::linkTextOfManyTags_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("postTitle");
    QTest::newRow("words too short for a title") << u"中文中文中"_s << QString();
    QTest::newRow("a title") << title << title;
    QTest::newRow("a title after a short text between the tags") << u"中文<b>"_s + title << u"中文"_s + title;
}

void TestAuthorPosts::linkTextOfManyTags()
{
    QFETCH(QString, words);
    QFETCH(QString, postTitle);
    const QByteArray page = manyTagsLink(words);
    const AuthorPost expected{page.indexOf("zhang"), postTitle.isEmpty() ? QString() : prefix + u"/t/1.html"_s,
                              postTitle};
    QCOMPARE(AuthorPosts::find(page, u"zhang"_s, prefix), QList<AuthorPost>{expected});
}

// A worker that is to end gets nothing from its walk, on an ordinary page as on one of many tags.
void TestAuthorPosts::raisedStopFlagFindsNothing()
{
    const QByteArray board = gbk(u"<a href=\"/t/1.html\">"_s + title + u"</a><td>zhang</td>"_s);
    QCOMPARE(AuthorPosts::find(board, u"zhang"_s, prefix).size(), 1);
    const std::atomic<bool> stop{true};
    QCOMPARE(AuthorPosts::find(board, u"zhang"_s, prefix, stop), QList<AuthorPost>{});
    QCOMPARE(AuthorPosts::find(manyTagsLink(u"中文中文中"_s), u"zhang"_s, prefix, stop), QList<AuthorPost>{});
}

QTEST_GUILESS_MAIN(TestAuthorPosts)
#include "TestAuthorPosts.moc"
