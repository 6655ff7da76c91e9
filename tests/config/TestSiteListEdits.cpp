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
}

void TestSiteListEdits::newLine()
{
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QFETCH(QString, title);
    QFETCH(QString, line);
    QCOMPARE(newSiteLine({name, u" http://bbs.a.cn/list.asp"_s, prefix, title}), line);
}

void TestSiteListEdits::deletionQuestionNamesTheRow()
{
    QCOMPARE(deletionQuestion({3, u"天涯"_s, u"http://bbs.tianya.cn/"_s, u"天涯杂谈"_s}),
             u"确实要删除正在监控的《天涯》\"天涯杂谈\" 页面吗？"_s);
}

QTEST_GUILESS_MAIN(TestSiteListEdits)
#include "TestSiteListEdits.moc"
