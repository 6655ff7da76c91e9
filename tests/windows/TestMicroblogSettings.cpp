/*
 * Tests the microblog settings window on a scratch data directory. Its files hold two microblog
 * page lines, two keywords, the forum rules and sites, and the search switches. A FakeWeb server
 * stands in for the checked pages and the service base, so each address check and its request
 * headers can be observed. Keywords reach their file only when the window closes, while page lines
 * are written as soon as a page is added or deleted. Most tests build the window directly on a
 * running Monitor; the first one opens it from the main window's side menu.
 */
#include "app/Monitor.h"
#include "base/text/Text.h"
#include "config/ConfigFiles.h"
#include "fakeweb/FakeWeb.h"
#include "support/Fixtures.h"
#include "support/RecordingLinkOpener.h"
#include "support/ScriptedDialogs.h"
#include "support/SiteListGridProbe.h"
#include "ui/MainWindow.h"
#include "windows/MicroblogSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
using Switches = std::array<int, 4>; // title, content, microblog, forum user

// A page line: name, page address, '&&&2', the link prefix, '&&&1', then the title.
const QString sina = u"新浪微博http://weibo.com/pub/&&&2http://weibo.com&&&1新浪微博-随时随地分享身边的新鲜事儿"_s;
const QString tencent = u"腾讯微博http://t.qq.com/&&&2http://t.qq.com&&&1腾讯微博-大家在说"_s;
const QStringList startPages{sina, tencent};
const QStringList startKeywords{u"市长"_s, u"公安"_s};
// The third rule is limited to two sites, but its terms still count when importing.
const QStringList forumRules{u"城管&1"_s, u"市长&1"_s, u"拆迁 补偿&天涯论坛&西祠胡同&"_s};
const QStringList forumSites{u"天涯论坛http://bbs.tianya.cn/list-free-1.shtml&&&2http://bbs.tianya.cn&&&1天涯杂谈"_s};
// Title, microblog and forum-user searching on. Opening the window must turn all of them off, and
// closing must bring these values back.
const Switches startSwitches{1, 0, 1, 1};
const QString pageTitle = u"微博广场-随便看看"_s;

// Starts a fixture server only to take its base address, keeps the text from the first ':' onward
// and puts the given scheme in front. The server is destroyed on return, so nothing listens at the
// address when it is used.
QString closedServerUrl(QStringView scheme = u"http")
{
    const FakeWeb gone;
    return scheme + gone.baseUrl().sliced(gone.baseUrl().indexOf(u':'));
}

// Where the page is asked for: the fixture server, or a port where nothing listens, over http or over https (the
// fixture serves no TLS).
enum class Server { Up, Down, DownOverHttps };

QString serverUrl(const FakeWeb& web, Server server)
{
    // Up uses the live fixture server. Both Down cases use a closed address and differ only in
    // scheme.
    return server == Server::Up ? web.baseUrl() : closedServerUrl(server == Server::Down ? u"http" : u"https");
}

QStringList parameterLines(const Switches& switches)
{
    QStringList lines{u"http://a.cn/yq"_s, u"xx"_s, u"yy"_s, u"1"_s, u"1"_s};
    for (const int value : switches)
        lines << QString::number(value);
    return lines;
}

// A GBK-encoded page holding only the given title. An empty title gives an empty title element.
FakeReply titledPage(const QString& title)
{
    return FakeReply::page(
        Text::toGbk(QString(u"<html><head><title>"_s + title + u"</title></head><body></body></html>"_s)));
}

// A run of the program with its microblog settings on a scratch data directory. The fixture server plays the
// microblog pages and the service.
struct MicroblogEditing {
    // Declared before builtin, as dir is, so the initializer of builtin can use dir.path().
    FakeWeb web;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingLinkOpener links;
    BuiltinSettings builtin;
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<MicroblogSettings> settings;

    // Writes every data file, the parameters with startSwitches included, before the Monitor
    // starts, and points the builtin service base at the fixture server.
    explicit MicroblogEditing(const QStringList& pageLines = startPages)
        : builtin(BuiltinSettings::defaults(dir.path()))
    {
        const ConfigFiles files(dir.path());
        files.writeMicroblogPages(pageLines);
        files.writeMicroblogKeywords(startKeywords);
        files.writeRules(forumRules);
        files.writeSites(forumSites);
        files.writeParameters(parameterLines(startSwitches));
        builtin.serviceBase = web.url(u"/yq");
    }
    // Starts only the Monitor. The side-menu test builds its own MainWindow on it.
    void startMonitor()
    {
        monitor = std::make_unique<Monitor>(dir.path(), builtin, dialogs);
        monitor->start();
    }
    void start()
    {
        startMonitor();
        // Built directly on the Monitor's configuration and microblog pause, with no main window.
        settings = std::make_unique<MicroblogSettings>(monitor->config(), monitor->microblogEditingPause(), builtin,
                                                       dialogs, links);
    }
    void open()
    {
        settings->open();
        // Waits until the window is active, since the focus checks in the tests need keyboard
        // focus inside it.
        QVERIFY(QTest::qWaitForWindowActive(settings.get()));
    }
    template <typename T> T* child(const char* name) const { return settings->findChild<T*>(QLatin1String(name)); }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    QLabel* checkStatus() const { return child<QLabel>("Label12"); }
    // bitbtn3 adds a page. The tests find it enabled only after a successful check.
    bool addEnabled() const { return button("bitbtn3")->isEnabled(); }

    QListWidget* keywordList() const { return child<QListWidget>("ListBox1"); }
    QStringList listed() const
    {
        QStringList items;
        for (int row = 0; row < keywordList()->count(); ++row)
            items << keywordList()->item(row)->text();
        return items;
    }
    void typeKeyword(const QString& text) { edit("Edit1")->setText(text); }
    void clickKeyword(int row)
    {
        const QRect item = keywordList()->visualItemRect(keywordList()->item(row));
        QTest::mouseClick(keywordList()->viewport(), Qt::LeftButton, {}, item.center());
    }

    QString pageUrl(const QString& path = u"/pub/topic"_s) const { return web.url(path); }
    void check(const QString& address)
    {
        edit("Edit2")->setText(address);
        button("bitbtn2")->click();
    }
    // The check button comes back when the answer does.
    void checkAndWait(const QString& address)
    {
        check(address);
        // bitbtn2 is disabled while a check runs, so waiting for it to come back waits for the
        // answer.
        QTRY_VERIFY(button("bitbtn2")->isEnabled());
    }
    void checkPage(const QString& title = pageTitle)
    {
        // Every path answers with the same titled page.
        web.servePrefix("/", [title](const FakeRequest&) { return titledPage(title); });
        checkAndWait(pageUrl());
        QCOMPARE(checkStatus()->text(), u"验证成功!"_s);
    }

    QTableWidget* grid() const { return child<QTableWidget>("StringGrid1"); }
    // The column's texts for the rows below the caption row.
    QStringList gridColumn(int column) const { return SiteListGridProbe::column(grid(), column); }
    void clickRow(int row) { SiteListGridProbe::clickRow(grid(), row); }

    QString path(const QString& fileName) const { return ConfigFiles(dir.path()).path(fileName); }
    QStringList fileLines(const QString& fileName) const
    {
        // A missing file yields {"-"}, which no expected list matches.
        return readGbkLines(path(fileName)).value_or(QStringList{u"-"_s});
    }
    QByteArray fileBytes(const QString& fileName) const
    {
        QFile file(path(fileName));
        // An unreadable file yields "-", which no expected content matches.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("-");
    }
    Switches switches() const
    {
        // The Monitor's live switches, so the pause made while the window is open can be seen.
        const SearchSwitches& now = monitor->switches();
        return {now.title, now.content, now.microblog, now.forumUser};
    }
};
} // namespace

// Lets Server serve as a QTest data column.
Q_DECLARE_METATYPE(Server)

class TestMicroblogSettings final : public QObject {
    Q_OBJECT

private slots:
    void opensFromTheSideMenuAndClosesWithTheKeywordsWritten();
    void showsTheKeywordsAndEveryTitledPageLine();
    void addingAKeyword_data();
    void addingAKeyword();
    void enterDoesNotAdd();
    void clickDeletesAKeywordAfterTheQuestion_data();
    void clickDeletesAKeywordAfterTheQuestion();
    void importingTheForumKeywordsTwiceAddsEachOnce();
    void checkRefusesTheAddress_data();
    void checkRefusesTheAddress();
    void checkReadsThePagePlain_data();
    void checkReadsThePagePlain();
    void addingNeedsPrefixAndName_data();
    void addingNeedsPrefixAndName();
    void pageWithAnEmptyTitleIsAddedUnderItsNameAndDeletable();
    void feedIsAddedUnderItsOwnTitle();
    void clickDeletesTheRowsOwnLine_data();
    void clickDeletesTheRowsOwnLine();
    void forumListsStayAsTheyWere();
    void unwritableKeywordFileIsLoggedAndTheKeywordsHold();
    void supportLinkOpensTheSupportPage();
};

void TestMicroblogSettings::opensFromTheSideMenuAndClosesWithTheKeywordsWritten()
{
    MicroblogEditing editing;
    editing.startMonitor();
    MainWindow window(*editing.monitor, editing.dialogs);
    window.show();
    MicroblogSettings* settings = nullptr;
    // The settings window exists as a top-level widget as soon as the main window does, and is
    // found by its object name.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"TForm14")
            settings = qobject_cast<MicroblogSettings*>(widget);
    }
    QVERIFY(settings);
    const auto status = [&window](const char* name) { return window.findChild<QLabel*>(QLatin1String(name))->text(); };
    QCOMPARE(editing.switches(), startSwitches);

    // Label17 on the side menu opens it: the main window is disabled, both status labels show the
    // pause, and every switch is off.
    QTest::mouseClick(window.findChild<QWidget*>(u"Label17"_s), Qt::LeftButton);
    QVERIFY(settings->isVisible());
    QCOMPARE(settings->windowTitle(), u"微博监控设置"_s);
    QCOMPARE(settings->size(), QSize(921, 500));
    QVERIFY(!window.isEnabled());
    QVERIFY(settings->isEnabled());
    QCOMPARE(status("Label32"), u"暂停搜索..."_s);
    QCOMPARE(status("Label33"), u"暂停搜索..."_s);
    QCOMPARE(editing.switches(), (Switches{0, 0, 0, 0}));

    settings->findChild<QLineEdit*>(u"Edit1"_s)->setText(u"违章 建筑"_s);
    settings->findChild<QPushButton*>(u"bitbtn1"_s)->click();
    QCOMPARE(editing.fileLines(ConfigFiles::microblogKeywordsFile()), startKeywords); // written only at the close
    // Closing enables the main window again and brings the switches back, but both status labels
    // keep the pause text.
    settings->close();
    QVERIFY(window.isEnabled());
    QCOMPARE(status("Label32"), u"暂停搜索..."_s);
    QCOMPARE(status("Label33"), u"暂停搜索..."_s);
    QCOMPARE(editing.switches(), startSwitches);
    const QStringList keywords = startKeywords + QStringList{u"违章 建筑"_s};
    // GBK text with each keyword on its own CRLF-ended line, the added one last.
    QCOMPARE(editing.fileBytes(ConfigFiles::microblogKeywordsFile()),
             Text::toGbk(QString(keywords.join(u"\r\n") + u"\r\n")));
    QCOMPARE(editing.monitor->config().current()->microblogKeywords, keywords);
}

void TestMicroblogSettings::showsTheKeywordsAndEveryTitledPageLine()
{
    // The middle line is not a page line and gets no row. Rows keep the file's line numbers, so
    // column 0 reads 1 and 3.
    MicroblogEditing editing({sina, u"说明"_s, tencent});
    editing.start();
    editing.open();
    QCOMPARE(editing.listed(), startKeywords);
    QCOMPARE(editing.grid()->columnCount(), 4);
    const std::array<int, 4> widths{18, 112, 239, 321};
    for (int column = 0; column < 3; ++column) // the last one fills the grid
        QCOMPARE(editing.grid()->columnWidth(column), widths[column]);
    QVERIFY(editing.grid()->item(0, 0)->text().isEmpty());
    QCOMPARE(editing.grid()->item(0, 1)->text(), u"监控的微博"_s);
    QCOMPARE(editing.grid()->item(0, 2)->text(), u"监控的微博地址"_s);
    QCOMPARE(editing.grid()->item(0, 3)->text(), u"监控的微博标题"_s);
    QCOMPARE(editing.gridColumn(0), (QStringList{u"1"_s, u"3"_s}));
    QCOMPARE(editing.gridColumn(1), (QStringList{u"新浪微博"_s, u"腾讯微博"_s}));
    QCOMPARE(editing.gridColumn(2), (QStringList{u"http://weibo.com/pub/"_s, u"http://t.qq.com/"_s}));
    QCOMPARE(editing.gridColumn(3), (QStringList{u"新浪微博-随时随地分享身边的新鲜事儿"_s, u"腾讯微博-大家在说"_s}));
    // Before any check the status label is hidden and adding is disabled.
    QVERIFY(editing.checkStatus()->isHidden());
    QVERIFY(!editing.addEnabled());
}

void TestMicroblogSettings::addingAKeyword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // empty: added as typed
    QTest::newRow("empty") << QString() << u"必须输入关键字!"_s;
    QTest::newRow("blanks") << u"  "_s << u"必须输入关键字!"_s;
    QTest::newRow("&") << u"城管&执法"_s << u"不能包含特殊符号&、(...等"_s;
    // Unlike Enter in the keyword editor, '(' is refused here, with the same text as '&'.
    QTest::newRow("(") << u"城管(执法)"_s << u"不能包含特殊符号&、(...等"_s;
    QTest::newRow("two blanks") << u"城管  执法"_s << u"多个关键子之间请用一个空格隔开"_s;
    QTest::newRow("known") << u"公安"_s << u"这个关键字已存在，勿重复输入！"_s;
    // The duplicate check ignores the leading blank, yet the last row shows a new keyword is kept
    // as typed.
    QTest::newRow("known, blank in front") << u" 市长"_s << u"这个关键字已存在，勿重复输入！"_s;
    QTest::newRow("new, kept as typed") << u" 违章 建筑"_s << QString();
}

void TestMicroblogSettings::addingAKeyword()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    MicroblogEditing editing;
    editing.start();
    editing.open();
    editing.typeKeyword(typed);
    editing.button("bitbtn1")->click();

    // On refusal: one error box, the text kept in Edit1 with focus back in it, and the list
    // unchanged.
    if (!refusal.isEmpty()) {
        QCOMPARE(editing.dialogs.texts(), QStringList{refusal});
        QCOMPARE(editing.dialogs.shown[0].caption, u"错误"_s);
        QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Error);
        QCOMPARE(editing.edit("Edit1")->text(), typed);
        QVERIFY(editing.edit("Edit1")->hasFocus());
        QCOMPARE(editing.listed(), startKeywords);
        return;
    }
    QVERIFY(editing.dialogs.shown.isEmpty());
    QVERIFY(editing.edit("Edit1")->text().isEmpty());
    QCOMPARE(editing.listed(), startKeywords + QStringList{typed});
    editing.settings->close();
    // Written only at the close, exactly as typed.
    QCOMPARE(editing.fileLines(ConfigFiles::microblogKeywordsFile()), startKeywords + QStringList{typed});
}

void TestMicroblogSettings::enterDoesNotAdd()
{
    MicroblogEditing editing;
    editing.start();
    editing.open();
    editing.typeKeyword(u"违章"_s);
    // Return in Edit1 neither adds nor shows a message; only bitbtn1 adds.
    QTest::keyClick(editing.edit("Edit1"), Qt::Key_Return);
    QVERIFY(editing.dialogs.shown.isEmpty());
    QCOMPARE(editing.listed(), startKeywords);
    QCOMPARE(editing.edit("Edit1")->text(), u"违章"_s);
}

void TestMicroblogSettings::clickDeletesAKeywordAfterTheQuestion_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("left");
    // OK removes the second keyword from the list at once and then shows a notice. Cancel shows
    // only the question.
    QTest::newRow("OK") << true << QStringList{u" 确实要删除当前关键字吗？"_s, u"数据已保存。"_s}
                        << QStringList{u"市长"_s};
    QTest::newRow("Cancel") << false << QStringList{u" 确实要删除当前关键字吗？"_s} << startKeywords;
}

void TestMicroblogSettings::clickDeletesAKeywordAfterTheQuestion()
{
    QFETCH(bool, ok);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, left);
    MicroblogEditing editing;
    editing.start();
    editing.open();
    editing.dialogs.answers = {ok};
    // A single click on row 1 asks the question at once, with no separate selection step.
    editing.clickKeyword(1);
    QCOMPARE(editing.dialogs.texts(), messages);
    QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Question);
    for (const Dialogs::Message& shown : std::as_const(editing.dialogs.shown))
        QCOMPARE(shown.caption, u"提示"_s);
    QCOMPARE(editing.listed(), left);
    // The file still holds the start keywords, because the deletion reaches it only at the close.
    QCOMPARE(editing.fileLines(ConfigFiles::microblogKeywordsFile()), startKeywords);
    editing.settings->close();
    QCOMPARE(editing.fileLines(ConfigFiles::microblogKeywordsFile()), left);
}

// A rule limited to some sites gives its term text all the same.
void TestMicroblogSettings::importingTheForumKeywordsTwiceAddsEachOnce()
{
    MicroblogEditing editing;
    editing.start();
    editing.open();
    const QString question = u"确实要导入监控论坛，博客等的关键字吗？"_s;
    // Import adds, in rule order, the rule terms not yet listed. The second rule's terms are
    // already present.
    const QStringList imported = startKeywords + QStringList{u"城管"_s, u"拆迁 补偿"_s};

    // Only the first question is answered no. The lists after the later clicks show that the next
    // two questions went ahead.
    editing.dialogs.answers = {false};
    editing.button("button1")->click();
    QCOMPARE(editing.listed(), startKeywords);
    editing.button("button1")->click();
    QCOMPARE(editing.listed(), imported);
    // A second import finds every term already present and adds nothing.
    editing.button("button1")->click();
    QCOMPARE(editing.listed(), imported);
    QCOMPARE(editing.dialogs.texts(), (QStringList{question, question, question}));
    QCOMPARE(editing.dialogs.shown[0].caption, u"提示"_s);
    QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Question);

    editing.settings->close();
    QCOMPARE(editing.fileLines(ConfigFiles::microblogKeywordsFile()), imported);
    // The rules file itself is left as it was.
    QCOMPARE(editing.fileLines(ConfigFiles::rulesFile()), forumRules);
}

void TestMicroblogSettings::checkRefusesTheAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("caption");
    const QString settingError = u"微博设置错误"_s;
    const QString notAnAddress = u"您输入的不是网址，网址应以http://或https://打头,请重新输入！"_s;
    const QString known = u"输入的网址已存在,请重新输入!"_s;
    // Blank input is refused in the same way as empty input.
    QTest::newRow("empty") << QString() << u"必须输入要监控的微博地址!"_s << settingError;
    QTest::newRow("blanks") << u"   "_s << u"必须输入要监控的微博地址!"_s << settingError;
    // A missing scheme is reported under its own caption.
    QTest::newRow("no scheme") << u"weibo.com/pub/"_s << notAnAddress << u"博大厅设置错误"_s;
    // Known addresses match whatever the scheme and despite leading blanks, against both page
    // addresses and link prefixes.
    QTest::newRow("https, a monitored page") << u"https://weibo.com/pub/"_s << known << settingError;
    QTest::newRow("the address of a monitored page") << u"http://t.qq.com/"_s << known << settingError;
    QTest::newRow("a monitored page's link prefix") << u" http://weibo.com"_s << known << settingError;
}

void TestMicroblogSettings::checkRefusesTheAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, caption);
    MicroblogEditing editing;
    editing.start();
    editing.open();
    // Clears the requests made during start-up, so only the check's own requests are counted.
    editing.web.clearRequests();
    editing.check(typed);
    QCOMPARE(editing.dialogs.texts(), QStringList{refusal});
    QCOMPARE(editing.dialogs.shown[0].caption, caption);
    QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Error);
    // The refused text is selected in Edit2, which has focus, and no request reaches the server.
    QCOMPARE(editing.edit("Edit2")->selectedText(), typed);
    QVERIFY(editing.edit("Edit2")->hasFocus());
    QVERIFY(editing.checkStatus()->isHidden());
    QVERIFY(!editing.addEnabled());
    QVERIFY(editing.web.requests().isEmpty());
}

void TestMicroblogSettings::checkReadsThePagePlain_data()
{
    QTest::addColumn<Server>("server");
    QTest::addColumn<QString>("path");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("usable");

    const FakeReply page = titledPage(pageTitle);
    const Server up = Server::Up;
    // Success fills Edit3 with the scheme and host only, whatever path follows them.
    QTest::newRow("nothing after the host") << up << QString() << page << true;
    QTest::newRow("a path: the prefix is scheme and host") << up << u"/pub/topic/1642909335?page=2"_s << page << true;
    // The reply is gzip-compressed. The check does not inflate it, finds no title and fails.
    QTest::newRow("gzipped: not inflated, so no title")
        << up << u"/pub/"_s << FakeReply::gzipped(Text::toGbk(QString(u"<title>"_s + pageTitle + u"</title>"_s)))
        << false;
    // A page whose title reports an error fails the check.
    QTest::newRow("the title reports an error") << up << u"/pub/"_s << titledPage(u"错误页面"_s) << false;
    // Nothing listens there. The check fails without a message box.
    QTest::newRow("server down") << Server::Down << u"/pub/"_s << page << false;
    QTest::newRow("https: asked for, not refused") << Server::DownOverHttps << u"/pub/"_s << page << false;
}

// verifydata1 sends neither a User-Agent nor Accept-Encoding.
void TestMicroblogSettings::checkReadsThePagePlain()
{
    QFETCH(Server, server);
    QFETCH(QString, path);
    QFETCH(FakeReply, reply);
    QFETCH(bool, usable);
    MicroblogEditing editing;
    editing.web.servePrefix("/", [reply](const FakeRequest&) { return reply; });
    const QString base = serverUrl(editing.web, server);
    editing.start();
    editing.open();
    editing.web.clearRequests();
    editing.checkAndWait(base + path);

    // No case opens a message box; the outcome shows only in Label12, the add button and Edit3.
    QVERIFY(editing.dialogs.shown.isEmpty());
    QVERIFY(editing.checkStatus()->isVisible());
    QCOMPARE(editing.checkStatus()->text(), usable ? u"验证成功!"_s : u"验证失败!!"_s);
    QCOMPARE(editing.addEnabled(), usable);
    QCOMPARE(editing.edit("Edit3")->text(), usable ? base : QString());
    if (server != Server::Up)
        return;
    // A bare host gives an empty path, which the server records as '/'.
    const QString requestPath = QUrl(base + path).path();
    const QList<FakeRequest> requests = editing.web.requestsTo(requestPath.isEmpty() ? "/" : requestPath.toUtf8());
    QCOMPARE(requests.size(), 1);
    // Exactly one request, carrying neither a User-Agent nor an Accept-Encoding header.
    QVERIFY(!requests[0].hasHeader("User-Agent"));
    QVERIFY(!requests[0].hasHeader("Accept-Encoding"));
}

void TestMicroblogSettings::addingNeedsPrefixAndName_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("box");
    // Blanks count as empty.
    QTest::newRow("no prefix") << u"  "_s << u"微博广场"_s << u"必须输入要监控的微博地址的前缀!"_s << u"Edit3"_s;
    QTest::newRow("no name") << u"http://weibo.com"_s << u" "_s << u"必须输入要监控的微博中文名称！"_s << u"Edit4"_s;
    // With both boxes empty, the prefix is reported first.
    QTest::newRow("neither") << QString() << QString() << u"必须输入要监控的微博地址的前缀!"_s << u"Edit3"_s;
}

void TestMicroblogSettings::addingNeedsPrefixAndName()
{
    QFETCH(QString, prefix);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QFETCH(QString, box);
    MicroblogEditing editing;
    editing.start();
    editing.open();
    editing.checkPage();
    editing.edit("Edit3")->setText(prefix);
    editing.edit("Edit4")->setText(name);
    editing.button("bitbtn3")->click();
    QCOMPARE(editing.dialogs.texts(), QStringList{refusal});
    QCOMPARE(editing.dialogs.shown[0].caption, u"设置微博错误"_s);
    QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Error);
    auto* refusedBox = editing.settings->findChild<QLineEdit*>(box);
    QVERIFY(refusedBox->hasFocus());
    // Edit4 is refused with its text selected, while Edit3 gets focus with nothing selected.
    QCOMPARE(refusedBox->selectedText(), box == u"Edit4" ? name : QString());
    // A refused add leaves the file as it was and the add button enabled.
    QCOMPARE(editing.fileLines(ConfigFiles::microblogPagesFile()), startPages);
    QVERIFY(editing.addEnabled());
}

void TestMicroblogSettings::pageWithAnEmptyTitleIsAddedUnderItsNameAndDeletable()
{
    MicroblogEditing editing;
    editing.start();
    editing.open();
    // An empty page title still passes the check.
    editing.checkPage(QString());
    QCOMPARE(editing.edit("Edit3")->text(), editing.web.baseUrl());
    // The prefix is typed with a trailing '/ ' and the name with blanks around it. Both are stored
    // cleaned, as the expected line below shows.
    editing.edit("Edit3")->setText(editing.web.baseUrl() + u"/ "_s);
    editing.edit("Edit4")->setText(u" 微博广场 "_s);
    editing.button("bitbtn3")->click();

    // The added line uses the checked address, the base address as prefix, and the name as title
    // because the page had none.
    const QString added = u"微博广场"_s + editing.pageUrl() + u"&&&2"_s + editing.web.baseUrl() + u"&&&1微博广场"_s;
    // Page lines reach the file and the Monitor at once, not at the close.
    QCOMPARE(editing.fileLines(ConfigFiles::microblogPagesFile()), startPages + QStringList{added});
    QCOMPARE(editing.monitor->config().current()->microblogPageLines, startPages + QStringList{added});
    QCOMPARE(editing.monitor->config().current()->microblogPages.last().title, u"微博广场"_s);
    QCOMPARE(editing.dialogs.texts(), QStringList{u"   新监控微博监控地址添加成功！   "_s});
    QCOMPARE(editing.dialogs.shown[0].caption, u"提示"_s);
    // The new row shows its file line number, 3.
    QCOMPARE(editing.gridColumn(0).last(), u"3"_s);
    QCOMPARE(editing.gridColumn(3).last(), u"微博广场"_s);
    for (const char* box : {"Edit2", "Edit3", "Edit4"})
        QVERIFY(editing.edit(box)->text().isEmpty());
    QVERIFY(!editing.addEnabled());
    QVERIFY(editing.checkStatus()->isHidden());

    // Clears the shown messages. No answer is scripted for the delete question, and the file
    // afterwards shows that the delete went ahead.
    editing.dialogs.shown.clear();
    editing.clickRow(3);
    // The question names the row's name and title.
    QCOMPARE(editing.dialogs.texts(), QStringList{u"确实要删除正在监控的《微博广场》\"微博广场\" 微博页面吗？"_s});
    QCOMPARE(editing.dialogs.shown[0].caption, u"微博操作提示"_s);
    QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Question);
    QCOMPARE(editing.fileLines(ConfigFiles::microblogPagesFile()), startPages);
    QCOMPARE(editing.gridColumn(1), (QStringList{u"新浪微博"_s, u"腾讯微博"_s}));
}

// An RSSHub route is checked and added like any page, under the feed's own title, with the feed server's root as
// its prefix.
void TestMicroblogSettings::feedIsAddedUnderItsOwnTitle()
{
    MicroblogEditing editing;
    // The RSS fixture is served at the feed route with an XML content type.
    editing.web.serve("/weibo/user/6279793937",
                      FakeReply::page(fixture("feeds/weibo_user_rsshub.rss"), "application/xml; charset=utf-8"));
    editing.start();
    editing.open();
    const QString address = editing.web.url(u"/weibo/user/6279793937"_s);
    editing.checkAndWait(address);
    QCOMPARE(editing.checkStatus()->text(), u"验证成功!"_s);
    // As with pages, the prefix is the fixture server's root.
    QCOMPARE(editing.edit("Edit3")->text(), editing.web.baseUrl());
    editing.edit("Edit4")->setText(u"明日方舟微博"_s);
    editing.button("bitbtn3")->click();

    const QString added =
        u"明日方舟微博"_s + address + u"&&&2"_s + editing.web.baseUrl() + u"&&&1明日方舟Arknights的微博"_s;
    QCOMPARE(editing.fileLines(ConfigFiles::microblogPagesFile()), startPages + QStringList{added});
    QCOMPARE(editing.monitor->config().current()->microblogPages.last().url, address);
    QCOMPARE(editing.gridColumn(3).last(), u"明日方舟Arknights的微博"_s);
}

void TestMicroblogSettings::clickDeletesTheRowsOwnLine_data()
{
    const QString first = u"微博广场http://weibo.com/pub/1&&&2http://weibo.com&&&1微博广场"_s;
    const QString second = u"微博广场http://weibo.com/pub/2&&&2http://weibo.com&&&1微博广场"_s;
    const QString note = u"说明"_s;
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("left");

    // Two lines share name and title and differ only in address, with a non-page line between
    // them. Grid rows 1, 2 and 3 stand for the first twin, the second twin and the last page line.
    const QStringList lines{first, note, second, tencent};
    // Row 2 must delete the second twin, not the first line with the same title.
    QTest::newRow("the second of two lines sharing a title") << lines << 2 << true << QStringList{first, note, tencent};
    QTest::newRow("the first of them") << lines << 1 << true << QStringList{note, second, tencent};
    QTest::newRow("Cancel") << lines << 2 << false << lines;
}

void TestMicroblogSettings::clickDeletesTheRowsOwnLine()
{
    QFETCH(QStringList, lines);
    QFETCH(int, row);
    QFETCH(bool, ok);
    QFETCH(QStringList, left);
    MicroblogEditing editing(lines);
    editing.start();
    editing.open();
    editing.dialogs.answers = {ok};
    editing.clickRow(row);

    // The same question appears for either twin.
    QCOMPARE(editing.dialogs.texts(), QStringList{u"确实要删除正在监控的《微博广场》\"微博广场\" 微博页面吗？"_s});
    QCOMPARE(editing.fileLines(ConfigFiles::microblogPagesFile()), left);
    QCOMPARE(editing.monitor->config().current()->microblogPageLines, left);
    // The non-page line has no row, so the grid shows one row fewer than the lines left.
    QCOMPARE(editing.gridColumn(2).size(), left.size() - 1);
}

void TestMicroblogSettings::forumListsStayAsTheyWere()
{
    MicroblogEditing editing;
    editing.start();
    // Byte snapshots of the forum files, and the configuration, taken before any edit.
    const QByteArray sitesBefore = editing.fileBytes(ConfigFiles::sitesFile());
    const QByteArray rulesBefore = editing.fileBytes(ConfigFiles::rulesFile());
    const std::shared_ptr<const Configuration> before = editing.monitor->config().current();
    editing.open();
    // Adds a page, deletes row 1, imports the forum keywords and closes; only microblog data may
    // change.
    editing.checkPage();
    editing.edit("Edit4")->setText(u"微博广场"_s);
    editing.button("bitbtn3")->click();
    editing.clickRow(1);
    editing.button("button1")->click();
    editing.settings->close();

    // One page added and one deleted leaves the count where it began.
    QCOMPARE(editing.fileLines(ConfigFiles::microblogPagesFile()).size(), startPages.size());
    QCOMPARE(editing.fileBytes(ConfigFiles::sitesFile()), sitesBefore);
    QCOMPARE(editing.fileBytes(ConfigFiles::rulesFile()), rulesBefore);
    const std::shared_ptr<const Configuration> after = editing.monitor->config().current();
    // The new configuration keeps the forum lists of the old one.
    QCOMPARE(after->siteLines, before->siteLines);
    QCOMPARE(after->sites.size(), before->sites.size());
    QCOMPARE(after->ruleLines, before->ruleLines);
}

// The keywords change for every reader even so; no box is shown.
void TestMicroblogSettings::unwritableKeywordFileIsLoggedAndTheKeywordsHold()
{
    MicroblogEditing editing;
    editing.start();
    editing.open();
    editing.typeKeyword(u"违章"_s);
    editing.button("bitbtn1")->click();
    // A directory where the file should be: it cannot be replaced, whoever runs the test.
    const QString path = editing.path(ConfigFiles::microblogKeywordsFile());
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    // Requires the warning that names the keyword file; QTest fails the test if an ignored message
    // never appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^cannot write .*wbgjz\\.dat"_s));
    editing.settings->close();
    // No message box opens, yet the Monitor holds the new keyword and the switches are back to
    // their start values.
    QVERIFY(editing.dialogs.shown.isEmpty());
    QCOMPARE(editing.monitor->config().current()->microblogKeywords, startKeywords + QStringList{u"违章"_s});
    QCOMPARE(editing.switches(), startSwitches);
}

void TestMicroblogSettings::supportLinkOpensTheSupportPage()
{
    MicroblogEditing editing;
    // Set before start(), since the window receives builtin when it is built.
    editing.builtin.supportPage = u"http://yq.a.cn/support.htm"_s;
    editing.start();
    editing.open();
    auto* link = editing.child<QLabel>("Label8");
    QCOMPARE(link->text(), u"如果对监控设置不清楚的，请点这里联系我。"_s);
    // Clicking the label hands the support page to the link opener exactly once.
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(editing.links.opened, QStringList{editing.builtin.supportPage});
}

QTEST_MAIN(TestMicroblogSettings)
#include "TestMicroblogSettings.moc"
