#include "config/SiteListEdits.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(SiteListRow)

class TestSiteListEdits final : public QObject {
    Q_OBJECT

private slots:
    void rowsOfTheLines_data();
    void rowsOfTheLines();
    void proposedPrefix_data();
    void proposedPrefix();
    void newLine_data();
    void newLine();
    void refusedSites_data();
    void refusedSites();
    void refusedAddresses_data();
    void refusedAddresses();
    void deletionQuestionNamesTheRow();
};

void TestSiteListEdits::rowsOfTheLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<SiteListRow>>("rows");

    const QString tianya = u"天涯http://bbs.tianya.cn/list.shtml&&&2http://bbs.tianya.cn&&&1天涯杂谈"_s;
    QTest::newRow("one site") << QStringList{tianya}
                              << QList<SiteListRow>{
                                     {0, u"天涯"_s, u"http://bbs.tianya.cn/list.shtml"_s, u"天涯杂谈"_s}};
    QTest::newRow("lines without a row still count")
        << QStringList{u"凯迪"_s, u"&&&1"_s, tianya}
        << QList<SiteListRow>{{1, QString(), QString(), QString()},
                              {2, u"天涯"_s, u"http://bbs.tianya.cn/list.shtml"_s, u"天涯杂谈"_s}};
    QTest::newRow("no title mark") << QStringList{u"天涯http://bbs.tianya.cn/list.shtml&&&2http://bbs.tianya.cn"_s}
                                   << QList<SiteListRow>();
    QTest::newRow("a line without a name") << QStringList{u"http://a.cn/c&&&2http://a.cn&&&1C"_s}
                                           << QList<SiteListRow>{{0, QString(), u"http://a.cn/c"_s, u"C"_s}};
}

void TestSiteListEdits::rowsOfTheLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<SiteListRow>, rows);
    QCOMPARE(siteListRows(lines), rows);
}

void TestSiteListEdits::proposedPrefix_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("nothing after the host") << u"http://bbs.a.cn"_s << u"http://bbs.a.cn"_s;
    QTest::newRow("ends in /") << u"http://bbs.a.cn/"_s << u"http://bbs.a.cn"_s;
    QTest::newRow("with a path") << u"http://bbs.a.cn/board/list.asp?id=3"_s << u"http://bbs.a.cn/board"_s;
}

void TestSiteListEdits::proposedPrefix()
{
    QFETCH(QString, address);
    QFETCH(QString, prefix);
    QCOMPARE(proposedLinkPrefix(address), prefix);
}

void TestSiteListEdits::newLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");

    const QString address = u"http://bbs.a.cn/list.asp"_s;
    QTest::newRow("as typed") << u"论坛"_s << u"http://bbs.a.cn"_s << u"论坛首页"_s
                              << u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1论坛首页"_s;
    QTest::newRow("trimmed, one final / dropped") << u" 论坛 "_s << u" http://bbs.a.cn/ "_s << u" 论坛首页 "_s
                                                  << u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1论坛首页"_s;
    QTest::newRow("blank title: the name")
        << u"论坛"_s << u"http://bbs.a.cn"_s << u"  "_s << u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1论坛"_s;
    QTest::newRow("a title over lines stays on one")
        << u"论坛"_s << u"http://bbs.a.cn"_s << u"\r\n论坛\r\n  首页\t"_s
        << u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1论坛 首页"_s;
    QTest::newRow("full-width and no-break spaces stay")
        << u"\u3000论坛\u00A0"_s << u"http://bbs.a.cn"_s << u" \u3000\u3000论坛\u3000首页\u00A0 "_s
        << u"\u3000论坛\u00A0http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1\u3000\u3000论坛\u3000首页\u00A0"_s;
    QTest::newRow("a full-width blank title is a title")
        << u"论坛"_s << u"http://bbs.a.cn"_s << u"\u3000"_s
        << u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1\u3000"_s;
}

void TestSiteListEdits::newLine()
{
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QFETCH(QString, title);
    QFETCH(QString, line);
    QCOMPARE(newSiteLine({name, u" http://bbs.a.cn/list.asp"_s, prefix, title}), line);
}

void TestSiteListEdits::refusedSites_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("refusal"); // empty: the site may be added
    const QString noPrefix = u"必须输入要监控的网站地址的前缀!"_s;
    const QString noName = u"必须输入要监控的网站的中文名称！"_s;
    QTest::newRow("both given") << u"论坛"_s << u"http://bbs.a.cn"_s << QString();
    QTest::newRow("blank prefix") << u"论坛"_s << u" \t"_s << noPrefix;
    QTest::newRow("blank name") << u"\r\n "_s << u"http://bbs.a.cn"_s << noName;
    QTest::newRow("full-width blank name is a name") << u"\u3000"_s << u"http://bbs.a.cn"_s << QString();
    QTest::newRow("no-break space name is a name") << u"\u00A0"_s << u"http://bbs.a.cn"_s << QString();
}

void TestSiteListEdits::refusedSites()
{
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QFETCH(QString, refusal);
    const std::optional<SiteRefusal> refused = refusalOfNewSite({name, u"http://bbs.a.cn/list.asp"_s, prefix, {}});
    QCOMPARE(refused ? refused->message : QString(), refusal);
}

void TestSiteListEdits::refusedAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("refusal"); // empty: the address may be checked
    QTest::newRow("new address, blanks around") << u" http://bbs.b.cn/list.asp\t"_s << QString();
    QTest::newRow("blanks only") << u"  "_s << u"必须输入要监控的网站地址!"_s;
    QTest::newRow("full-width indent is no address")
        << u"\u3000http://bbs.b.cn/list.asp"_s << u"您输入的不是网址，网址应以http://打头,请重新输入！"_s;
    QTest::newRow("known address") << u" http://bbs.a.cn/list.asp "_s << u"输入的网址已存在,请重新输入!"_s;
}

void TestSiteListEdits::refusedAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, refusal);
    const QStringList lines{u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1论坛首页"_s};
    QCOMPARE(refusalOfNewAddress(address, lines).value_or(QString()), refusal);
}

void TestSiteListEdits::deletionQuestionNamesTheRow()
{
    QCOMPARE(deletionQuestion({3, u"天涯"_s, u"http://bbs.tianya.cn/"_s, u"天涯杂谈"_s}),
             u"确实要删除正在监控的《天涯》\"天涯杂谈\" 页面吗？"_s);
}

QTEST_GUILESS_MAIN(TestSiteListEdits)
#include "TestSiteListEdits.moc"
