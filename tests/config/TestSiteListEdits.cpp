/*
 * Table-driven tests for the site-list helpers shared by the forum-board and microblog lists. They
 * cover turning stored lines into table rows, proposing a link prefix, and building a new line.
 * They also cover choosing the refusal or question text. A stored line is the name, then the page
 * address, then "&&&2" and the link prefix, then "&&&1" and the title. The PageList value selects
 * each list's messages and, for prefixes, its rule. newLine also parses and reformats the built
 * line with the SiteRecord functions to check that it reads back unchanged.
 */
#include "base/text/Text.h"
#include "config/SiteListEdits.h"
#include "config/SiteRecord.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets QTest carry these types in data columns.
Q_DECLARE_METATYPE(SiteListRow)
Q_DECLARE_METATYPE(PageList)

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
    void deletionQuestionNamesTheRow_data();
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
    // Each row keeps the index of its own line. The first line, lacking "&&&1", yields no row. The
    // second yields a row of empty fields. The site on the third line is index 2.
    QTest::newRow("lines without a row still count")
        << QStringList{u"凯迪"_s, u"&&&1"_s, tianya}
        << QList<SiteListRow>{{1, QString(), QString(), QString()},
                              {2, u"天涯"_s, u"http://bbs.tianya.cn/list.shtml"_s, u"天涯杂谈"_s}};
    // Without the "&&&1" title mark the line gives no row, even though it has an address and a
    // prefix.
    QTest::newRow("no title mark") << QStringList{u"天涯http://bbs.tianya.cn/list.shtml&&&2http://bbs.tianya.cn"_s}
                                   << QList<SiteListRow>();
    // The name is whatever precedes the address, so a line that starts with the address has an
    // empty name.
    QTest::newRow("a line without a name") << QStringList{u"http://a.cn/c&&&2http://a.cn&&&1C"_s}
                                           << QList<SiteListRow>{{0, QString(), u"http://a.cn/c"_s, u"C"_s}};
    // The https and http lines of one host stay separate rows.
    QTest::newRow("https and http sites")
        << QStringList{u"天涯https://bbs.tianya.cn/list.shtml&&&2https://bbs.tianya.cn&&&1天涯杂谈"_s, tianya}
        << QList<SiteListRow>{{0, u"天涯"_s, u"https://bbs.tianya.cn/list.shtml"_s, u"天涯杂谈"_s},
                              {1, u"天涯"_s, u"http://bbs.tianya.cn/list.shtml"_s, u"天涯杂谈"_s}};
}

void TestSiteListEdits::rowsOfTheLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QList<SiteListRow>, rows);
    QCOMPARE(siteListRows(lines), rows);
}

void TestSiteListEdits::proposedPrefix_data()
{
    QTest::addColumn<PageList>("list");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("prefix");
    const auto boards = PageList::ForumBoards;
    const auto microblogs = PageList::Microblogs;
    QTest::newRow("nothing after the host") << boards << u"http://bbs.a.cn"_s << u"http://bbs.a.cn"_s;
    QTest::newRow("ends in /") << boards << u"http://bbs.a.cn/"_s << u"http://bbs.a.cn"_s;
    QTest::newRow("with a path") << boards << u"http://bbs.a.cn/board/list.asp?id=3"_s << u"http://bbs.a.cn/board"_s;
    QTest::newRow("microblog, nothing after the host") << microblogs << u"http://t.qq.com"_s << u"http://t.qq.com"_s;
    QTest::newRow("microblog, ends in /") << microblogs << u"http://weibo.com/"_s << u"http://weibo.com"_s;
    // For microblogs only the scheme and host remain, whatever the path.
    QTest::newRow("microblog, with a path: scheme and host")
        << microblogs << u"http://weibo.com/u/1642909335/home?wvr=5"_s << u"http://weibo.com"_s;
    QTest::newRow("https, nothing after the host") << boards << u"https://bbs.a.cn"_s << u"https://bbs.a.cn"_s;
    QTest::newRow("https, ends in /") << boards << u"https://bbs.a.cn/"_s << u"https://bbs.a.cn"_s;
    QTest::newRow("https, with a path") << boards << u"https://bbs.a.cn/board/list.asp?id=3"_s
                                        << u"https://bbs.a.cn/board"_s;
    QTest::newRow("microblog, https, nothing after the host")
        << microblogs << u"https://weibo.com"_s << u"https://weibo.com"_s;
    QTest::newRow("microblog, https, with a path: scheme and host")
        << microblogs << u"https://weibo.com/u/1642909335/home?wvr=5"_s << u"https://weibo.com"_s;
}

void TestSiteListEdits::proposedPrefix()
{
    QFETCH(PageList, list);
    QFETCH(QString, address);
    QFETCH(QString, prefix);
    QCOMPARE(proposedLinkPrefix(address, list), prefix);
}

void TestSiteListEdits::newLine_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");

    // The leading blank in every row's address is expected to be gone from the line.
    const QString address = u" http://bbs.a.cn/list.asp"_s;
    QTest::newRow("as typed") << address << u"论坛"_s << u"http://bbs.a.cn"_s << u"论坛首页"_s
                              << u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1论坛首页"_s;
    // Each field is trimmed, and one final "/" of the prefix is dropped.
    QTest::newRow("trimmed, one final / dropped")
        << address << u" 论坛 "_s << u" http://bbs.a.cn/ "_s << u" 论坛首页 "_s
        << u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1论坛首页"_s;
    // A title that is empty after trimming is replaced by the name.
    QTest::newRow("blank title: the name") << address << u"论坛"_s << u"http://bbs.a.cn"_s << u"  "_s
                                           << u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1论坛"_s;
    // Line breaks and runs of blanks inside the title collapse to single spaces, so the record
    // stays on one line.
    QTest::newRow("a title over lines stays on one")
        << address << u"论坛"_s << u"http://bbs.a.cn"_s << u"\r\n论坛\r\n  首页\t"_s
        << u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1论坛 首页"_s;
    // Only ASCII blanks and controls are trimmed; U+3000 and U+00A0 stay in the name and title.
    QTest::newRow("full-width and no-break spaces stay")
        << address << u"\u3000论坛\u00A0"_s << u"http://bbs.a.cn"_s << u" \u3000\u3000论坛\u3000首页\u00A0 "_s
        << u"\u3000论坛\u00A0http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1\u3000\u3000论坛\u3000首页\u00A0"_s;
    QTest::newRow("a full-width blank title is a title")
        << address << u"论坛"_s << u"http://bbs.a.cn"_s << u"\u3000"_s
        << u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1\u3000"_s;
    QTest::newRow("https") << u" https://bbs.a.cn/list.asp "_s << u"论坛"_s << u"https://bbs.a.cn/"_s << u"论坛首页"_s
                           << u"论坛https://bbs.a.cn/list.asp&&&2https://bbs.a.cn&&&1论坛首页"_s;
    // The prefix keeps its own scheme whatever the address's scheme. A name starting with "https"
    // still reads back whole.
    QTest::newRow("https page, http prefix")
        << u"https://bbs.a.cn/list.asp"_s << u"https论坛"_s << u"http://bbs.a.cn"_s << u"论坛首页"_s
        << u"https论坛https://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1论坛首页"_s;
}

// The line reads back as it was written: the name, then the address the user typed.
void TestSiteListEdits::newLine()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QFETCH(QString, title);
    QFETCH(QString, line);
    QCOMPARE(newSiteLine({name, address, prefix, title}), line);
    // Parsing must give back the trimmed name and address, and formatting the parsed record must
    // reproduce the line exactly.
    const SiteRecord readBack = parseSiteRecord(line);
    QCOMPARE(readBack.name, Text::trimBlanks(name));
    QCOMPARE(readBack.url, Text::trimBlanks(address));
    QCOMPARE(formatSiteRecord(readBack), line);
}

void TestSiteListEdits::refusedSites_data()
{
    QTest::addColumn<PageList>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("refusal"); // empty: the site may be added
    QTest::addColumn<QString>("caption");
    const auto boards = PageList::ForumBoards;
    const auto microblogs = PageList::Microblogs;
    const QString noPrefix = u"必须输入要监控的网站地址的前缀!"_s;
    const QString noName = u"必须输入要监控的网站的中文名称！"_s;
    const QString error = u"错误"_s;
    // Only the name and prefix vary by row; the address is fixed in refusedSites and the title is
    // empty.
    QTest::newRow("both given") << boards << u"论坛"_s << u"http://bbs.a.cn"_s << QString() << QString();
    QTest::newRow("blank prefix") << boards << u"论坛"_s << u" \t"_s << noPrefix << error;
    QTest::newRow("blank name") << boards << u"\r\n "_s << u"http://bbs.a.cn"_s << noName << error;
    // U+3000 and U+00A0 are not blank, so each counts as a given name.
    QTest::newRow("full-width blank name is a name")
        << boards << u"\u3000"_s << u"http://bbs.a.cn"_s << QString() << QString();
    QTest::newRow("no-break space name is a name")
        << boards << u"\u00A0"_s << u"http://bbs.a.cn"_s << QString() << QString();
    // Microblog refusals carry their own texts and captions.
    QTest::newRow("microblog, blank prefix")
        << microblogs << u"新浪微博"_s << u" "_s << u"必须输入要监控的微博地址的前缀!"_s << u"设置微博错误"_s;
    QTest::newRow("microblog, blank name")
        << microblogs << u" "_s << u"http://weibo.com"_s << u"必须输入要监控的微博中文名称！"_s << u"设置微博错误"_s;
}

void TestSiteListEdits::refusedSites()
{
    QFETCH(PageList, list);
    QFETCH(QString, name);
    QFETCH(QString, prefix);
    QFETCH(QString, refusal);
    QFETCH(QString, caption);
    const std::optional<SiteRefusal> refused =
        refusalOfNewSite({name, u"http://bbs.a.cn/list.asp"_s, prefix, {}}, list);
    // No refusal maps to an empty text and caption, matching the rows that allow the site. The
    // icon is checked only when there is a refusal.
    QCOMPARE(refused ? refused->message.text : QString(), refusal);
    QCOMPARE(refused ? refused->message.caption : QString(), caption);
    if (refused)
        QCOMPARE(refused->message.icon, Dialogs::Icon::Error);
}

void TestSiteListEdits::refusedAddresses_data()
{
    QTest::addColumn<PageList>("list");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("refusal"); // empty: the address may be checked
    QTest::addColumn<QString>("caption");
    const auto boards = PageList::ForumBoards;
    const auto microblogs = PageList::Microblogs;
    const QString notAnAddress = u"您输入的不是网址，网址应以http://或https://打头,请重新输入！"_s;
    const QString known = u"输入的网址已存在,请重新输入!"_s;
    const QString error = u"错误"_s;
    QTest::newRow("new address, blanks around") << boards << u" http://bbs.b.cn/list.asp\t"_s << QString() << QString();
    QTest::newRow("blanks only") << boards << u"  "_s << u"必须输入要监控的网站地址!"_s << error;
    // The leading U+3000 is not trimmed, so the text no longer starts with a scheme.
    QTest::newRow("full-width indent is no address")
        << boards << u"\u3000http://bbs.b.cn/list.asp"_s << notAnAddress << error;
    QTest::newRow("known address") << boards << u" http://bbs.a.cn/list.asp "_s << known << error;
    QTest::newRow("new https address") << boards << u"https://bbs.b.cn/list.asp"_s << QString() << QString();
    QTest::newRow("upper-case scheme") << boards << u"HTTPS://bbs.b.cn/list.asp"_s << notAnAddress << error;
    QTest::newRow("scheme without its slashes") << boards << u"https:bbs.b.cn/list.asp"_s << notAnAddress << error;
    QTest::newRow("known https address") << boards << u"https://bbs.c.cn/list.asp"_s << known << error;
    QTest::newRow("known under http, typed with https") << boards << u"https://bbs.a.cn/list.asp"_s << known << error;
    // Expected to be refused as known, though it differs from the stored page address in both
    // scheme and path.
    QTest::newRow("known under https, typed with http") << boards << u"http://bbs.c.cn"_s << known << error;
    QTest::newRow("microblog, new address") << microblogs << u"http://weibo.com/"_s << QString() << QString();
    QTest::newRow("microblog, new https address")
        << microblogs << u"https://weibo.com/pub/"_s << QString() << QString();
    QTest::newRow("microblog, blanks only")
        << microblogs << u" "_s << u"必须输入要监控的微博地址!"_s << u"微博设置错误"_s;
    QTest::newRow("microblog, no address") << microblogs << u"weibo.com"_s << notAnAddress << u"博大厅设置错误"_s;
    // Microblog rows check against the same stored lines, so a forum address counts as known here
    // too.
    QTest::newRow("microblog, known address") << microblogs << u"http://bbs.a.cn"_s << known << u"微博设置错误"_s;
}

void TestSiteListEdits::refusedAddresses()
{
    QFETCH(PageList, list);
    QFETCH(QString, address);
    QFETCH(QString, refusal);
    QFETCH(QString, caption);
    // One http line and one https line form the known list in every row.
    const QStringList lines{u"论坛http://bbs.a.cn/list.asp&&&2http://bbs.a.cn&&&1论坛首页"_s,
                            u"另一论坛https://bbs.c.cn/list.asp&&&2https://bbs.c.cn&&&1另一论坛首页"_s};
    // Unlike refusalOfNewSite, this returns the message itself rather than a SiteRefusal.
    const std::optional<Dialogs::Message> refused = refusalOfNewAddress(address, lines, list);
    QCOMPARE(refused ? refused->text : QString(), refusal);
    QCOMPARE(refused ? refused->caption : QString(), caption);
    if (refused)
        QCOMPARE(refused->icon, Dialogs::Icon::Error);
}

void TestSiteListEdits::deletionQuestionNamesTheRow_data()
{
    QTest::addColumn<PageList>("list");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("question");
    // The microblog question differs only in its caption and in calling the page a microblog page.
    QTest::newRow("forum board") << PageList::ForumBoards << u"提示"_s
                                 << u"确实要删除正在监控的《天涯》\"天涯杂谈\" 页面吗？"_s;
    QTest::newRow("microblog page") << PageList::Microblogs << u"微博操作提示"_s
                                    << u"确实要删除正在监控的《天涯》\"天涯杂谈\" 微博页面吗？"_s;
}

void TestSiteListEdits::deletionQuestionNamesTheRow()
{
    QFETCH(PageList, list);
    QFETCH(QString, caption);
    QFETCH(QString, question);
    // The question shows the name in 《》 and the title in quotes; the row index and address do not
    // appear in it.
    const Dialogs::Message asked = deletionQuestion({3, u"天涯"_s, u"http://bbs.tianya.cn/"_s, u"天涯杂谈"_s}, list);
    QCOMPARE(asked.caption, caption);
    QCOMPARE(asked.text, question);
    QCOMPARE(asked.icon, Dialogs::Icon::Question);
}

QTEST_GUILESS_MAIN(TestSiteListEdits)
#include "TestSiteListEdits.moc"
