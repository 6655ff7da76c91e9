/*
 * Tests the site editor, the window that edits the list of monitored forum pages, inside a
 * complete monitor run on a scratch data directory. SiteEditing first writes a sites file and
 * points the service base at the fixture server. start() then creates and starts the monitor, and
 * builds the editor from the monitor's configuration, search pause, database, service client and
 * forum directory. Tests cover checking an address: a page fetch off the UI thread whose title and
 * link prefix make a line addable. They also cover adding and deleting lines, which rewrite the
 * file, reload the configuration and put the title scanner back at the first site. The remaining
 * tests cover the forum directory tree, stored or downloaded, the popular forum picker and the
 * support link.
 */
#include "app/Monitor.h"
#include "base/text/Text.h"
#include "config/ConfigFiles.h"
#include "config/PopularForumList.h"
#include "config/SiteListEdits.h"
#include "fakeweb/FakeWeb.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/BoardScanner.h"
#include "search/title/TitleSearch.h"
#include "store/StoredForumDirectory.h"
#include "support/RecordingLinkOpener.h"
#include "support/ScriptedDialogs.h"
#include "support/SiteListGridProbe.h"
#include "ui/MainWindow.h"
#include "windows/PopularForums.h"
#include "windows/SiteEditor.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// A site line is the name, the monitored page, &&&2, the link prefix, &&&1 and the page title, as
// the added line built in addingRewritesTheFileAndRestartsTheWalk shows.
const QString tianya = u"天涯论坛http://bbs.tianya.cn/list-free-1.shtml&&&2http://bbs.tianya.cn&&&1天涯杂谈"_s;
const QString kdnet = u"凯迪社区http://club.kdnet.net/list.asp?boardid=1&&&2http://club.kdnet.net&&&1猫眼看人"_s;
const QString xici = u"西祠胡同http://www.xici.net/b39583/board.asp&&&2http://www.xici.net&&&1南京零距离"_s;
const QStringList startLines{tianya, kdnet, xici};
const QString boardTitle = u"城市论坛-杂谈"_s;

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
    // Up gives the live fixture; the other two give the closed port over http or https.
    return server == Server::Up ? web.baseUrl() : closedServerUrl(server == Server::Down ? u"http" : u"https");
}

FakeReply boardPage(const QString& title)
{
    const QString page = u"<html><head><title>"_s + title + u"</title></head><body></body></html>"_s;
    // The page is GBK-encoded, so the check must decode it to find the title.
    return FakeReply::page(Text::toGbk(page));
}

// The answer held back long enough for the UI thread to have its turn first, and short of the read time-out.
FakeReply stalled(FakeReply reply)
{
    // A one-second stall leaves a page check or directory download pending long enough for
    // UI-thread timers to run first.
    reply.stallMs = 1000;
    return reply;
}

const QByteArray directoryPath = "/yq/yqgetadress.asp";
FakeReply directoryPage()
{
    // The directory body in the service's format; it gives downloadedTree and one stored forum, as
    // updatingTheDirectory checks.
    return FakeReply::page(Text::toGbk(u"@#$0|广州@#$1@#$2@#$a|民生@#$b@#$c"
                                       u"@#$8|奥一网@#$3http://www.oeeee.com/@#$4广州@#$5民生@#$6@#$7"_s));
}
const QStringList downloadedTree{u"广州"_s, u"广州/民生"_s, u"广州/民生/奥一网"_s};

// A run of the program with its site editor on a scratch data directory. The fixture server plays the boards
// and the service, which has no directory until a test serves one.
struct SiteEditing {
    FakeWeb web;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingLinkOpener links;
    // builtin is declared after dir, so its defaults are made under the scratch directory that
    // already exists.
    BuiltinSettings builtin;
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<SiteEditor> editor;

    explicit SiteEditing(const QStringList& siteLines = startLines)
        : builtin(BuiltinSettings::defaults(dir.path()))
    {
        // The sites file is written before start(), so the monitor reads these lines when it
        // starts.
        ConfigFiles(dir.path()).writeSites(siteLines);
        // The service base is on the fixture, so the directory download asks for directoryPath
        // there; tests may change builtin before start() takes it.
        builtin.serviceBase = web.url(u"/yq");
    }
    void start()
    {
        // The monitor must exist and be started before the editor, which is built on references
        // into it.
        monitor = std::make_unique<Monitor>(dir.path(), builtin, dialogs);
        monitor->start();
        editor =
            std::make_unique<SiteEditor>(monitor->config(), monitor->siteEditingPause(), builtin,
                                         SiteEditor::Directory{StoredForumDirectory(monitor->database()),
                                                               monitor->serviceClient(), monitor->forumDirectory()},
                                         dialogs, links);
    }
    void open()
    {
        editor->open();
        // Waiting until the editor is active lets focus checks and clicks work.
        QVERIFY(QTest::qWaitForWindowActive(editor.get()));
    }
    template <typename T> T* child(const char* name) const { return editor->findChild<T*>(QLatin1String(name)); }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    bool addEnabled() const { return child<QPushButton>("bitbtn2")->isEnabled(); }
    QLabel* checkStatus() const { return child<QLabel>("Label12"); }
    QPushButton* checkButton() const { return child<QPushButton>("bitbtn1"); }
    QPushButton* updateButton() const { return child<QPushButton>("DxSpeedButton1"); }
    void check(const QString& address)
    {
        edit("Edit1")->setText(address);
        checkButton()->click();
    }
    // The check button comes back when the answer does.
    void checkAndWait(const QString& address)
    {
        check(address);
        // The check button is disabled while a check runs, so polling until it is enabled again
        // waits for the answer.
        QTRY_VERIFY(checkButton()->isEnabled());
    }
    QString boardUrl() const { return web.url(u"/board/list.html"); }
    void checkBoard()
    {
        // Every path on the fixture answers with a board page titled boardTitle; checkBoard()
        // expects that check to succeed.
        web.servePrefix("/", [](const FakeRequest&) { return boardPage(boardTitle); });
        checkAndWait(boardUrl());
        QCOMPARE(checkStatus()->text(), u"验证成功!"_s);
    }
    QTableWidget* grid() const { return child<QTableWidget>("StringGrid1"); }
    QStringList gridColumn(int column) const { return SiteListGridProbe::column(grid(), column); }
    void clickRow(int row) { SiteListGridProbe::clickRow(grid(), row); }
    QStringList fileLines() const
    {
        // An unreadable file gives the single line -, so a comparison fails rather than matching
        // an empty list.
        return readGbkLines(ConfigFiles(dir.path()).path(ConfigFiles::sitesFile())).value_or(QStringList{u"-"_s});
    }
    QTreeWidget* tree() const { return child<QTreeWidget>("TreeView1"); }
    QTreeWidgetItem* treeItem(const QString& text) const
    {
        const QList<QTreeWidgetItem*> found = tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Every node as its path from the top, in tree order.
    QStringList treePaths() const
    {
        QStringList paths;
        // A std::function lets the lambda call itself for each child.
        const std::function<void(const QTreeWidgetItem*, const QString&)> walk = [&](const QTreeWidgetItem* item,
                                                                                     const QString& above) {
            // A path joins the texts from the top with slashes. For example, a category 综合 under
            // 北京 gives 北京/综合.
            const QString path = above.isEmpty() ? item->text(0) : above + u'/' + item->text(0);
            paths << path;
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), path);
        };
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            walk(tree()->topLevelItem(i), QString());
        return paths;
    }
    void storeDirectory(const QStringList& cities, const QStringList& categories, const QList<DirectoryForum>& forums)
    {
        ResultsDatabase& database = monitor->database();
        for (const QString& city : cities)
            StoredForumDirectory(database).insertCity(city);
        for (const QString& category : categories)
            StoredForumDirectory(database).insertForumCategory(category);
        for (const DirectoryForum& forum : forums)
            StoredForumDirectory(database).insertDirectoryForum(forum);
    }
    int storedForums() const
    {
        QSqlQuery query(monitor->database().connection());
        // The count of stored directory forums; -1 when the query yields no row.
        query.exec(u"select count(*) from citybase"_s);
        return query.next() ? query.value(0).toInt() : -1;
    }
    PopularForums* popular() const { return child<PopularForums>("TForm18"); }
    void choosePopular(int row)
    {
        popular()->findChild<QListWidget*>(u"ListBox1"_s)->setCurrentRow(row);
        popular()->findChild<QPushButton*>(u"DxSpeedButton1"_s)->click();
    }
    QStringList chosenPopular() const
    {
        QStringList names;
        const auto* list = popular()->findChild<QListWidget*>(u"ListBox2"_s);
        for (int row = 0; row < list->count(); ++row)
            names << list->item(row)->text();
        return names;
    }
    // The title scanner's current site index. moveScannerTo() skips ahead so tests can see whether
    // an edit resets it to 0.
    int scannerSite() const { return monitor->titles().scanner().progress().siteIndex; }
    void moveScannerTo(int site)
    {
        for (int i = 0; i < site; ++i)
            monitor->titles().scanner().skipSite();
    }
};

const QStringList storedCities{u"北京"_s, u"上海"_s};
const QStringList storedCategories{u"综合"_s, u"时政"_s};
const QList<DirectoryForum> storedForumRows{
    {u"天涯社区"_s, u"http://bbs.tianya.cn/list-free-1.shtml"_s, u"北京"_s, u"综合"_s},
    {u"凯迪社区"_s, u"http://club.kdnet.net/list.asp?boardid=1"_s, u"北京"_s, u"时政"_s},
    {u"东方论坛"_s, u"http://bbs.eastday.com/"_s, u"上海"_s, u"综合"_s},
};
// Every category appears under every city, even with no forum in it. Two cities, two categories
// each and three forums make 2+4+3 = 9 paths, and 上海/时政 is empty.
const QStringList storedTree{u"北京"_s,      u"北京/综合"_s,          u"北京/综合/天涯社区"_s,
                             u"北京/时政"_s, u"北京/时政/凯迪社区"_s, u"上海"_s,
                             u"上海/综合"_s, u"上海/综合/东方论坛"_s, u"上海/时政"_s};
} // namespace

// Registering the enum lets Server serve as a QTest data column.
Q_DECLARE_METATYPE(Server)

class TestSiteEditor final : public QObject {
    Q_OBJECT

private slots:
    void opensFromTheSideMenuWithTheSearchPaused();
    void listsEverySiteLine();
    void checkRefusesTheAddress_data();
    void checkRefusesTheAddress();
    void checkFetchesThePage_data();
    void checkFetchesThePage();
    void aCheckHoldsForTheAddressItTested_data();
    void aCheckHoldsForTheAddressItTested();
    void addingNeedsPrefixAndName_data();
    void addingNeedsPrefixAndName();
    void addingRewritesTheFileAndRestartsTheWalk();
    void aFeedIsAddedUnderItsOwnTitle();
    void clickDeletesTheRowsOwnLine_data();
    void clickDeletesTheRowsOwnLine();
    void directoryTreeIsBuiltOncePerRun();
    void leafOfTheTreeFillsTheBoxes();
    void updatingTheDirectory_data();
    void updatingTheDirectory();
    void theWindowGoesOnWhileAPageCheckStalls();
    void editingTheAddressDropsTheCheckUnderWay();
    void closingTheEditorDuringACheck_data();
    void closingTheEditorDuringACheck();
    void theWindowGoesOnWhileTheDirectoryDownloadStalls();
    void popularForumsAreWellFormedBoards();
    void choosingPopularForums();
    void popularWindowClosedWithoutChoiceRewritesTheFile();
    void closingTheEditorTakesThePopularChoice();
    void supportLinkOpensOnlyWebPages_data();
    void supportLinkOpensOnlyWebPages();
};

void TestSiteEditor::opensFromTheSideMenuWithTheSearchPaused()
{
    SiteEditing editing;
    // The monitor is built here without start(), because the main window creates its own editor;
    // that editor is then found among the top-level widgets by object name.
    editing.monitor = std::make_unique<Monitor>(editing.dir.path(), editing.builtin, editing.dialogs);
    editing.monitor->start();
    MainWindow window(*editing.monitor, editing.dialogs);
    window.show();
    SiteEditor* editor = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"TForm4")
            editor = qobject_cast<SiteEditor*>(widget);
    }
    QVERIFY(editor);
    const auto status = [&window](const char* name) { return window.findChild<QLabel*>(QLatin1String(name))->text(); };
    const auto switches = [&editing] {
        const SearchSwitches& now = editing.monitor->switches();
        return std::array<int, 4>{now.title, now.content, now.microblog, now.forumUser};
    };
    // The four search switches are saved so closing the editor can be shown to restore exactly
    // them.
    const std::array<int, 4> before = switches();
    QTimer* titleIntake = editing.monitor->findChild<QTimer*>(u"Timer1"_s);

    // The side-menu label opens the editor. The main window is disabled, both status labels show
    // the pause and every switch is 0.
    QTest::mouseClick(window.findChild<QWidget*>(u"Label18"_s), Qt::LeftButton);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->windowTitle(), u"设置要监控的网址"_s);
    QCOMPARE(editor->size(), QSize(968, 486));
    QVERIFY(!window.isEnabled());
    QCOMPARE(status("Label32"), u"暂停搜索..."_s);
    QCOMPARE(status("Label33"), u"暂停搜索..."_s);
    QCOMPARE(switches(), (std::array<int, 4>{0, 0, 0, 0}));

    // The intake timer is stopped by hand, so finding it active after closing shows that closing
    // restarted it.
    titleIntake->stop();
    editor->close();
    QVERIFY(titleIntake->isActive());
    QVERIFY(window.isEnabled());
    QCOMPARE(status("Label32"), u"开始搜索..."_s);
    QCOMPARE(status("Label33"), u"开始搜索..."_s);
    QCOMPARE(switches(), before);
}

void TestSiteEditor::listsEverySiteLine()
{
    // A note line sits between the sites. It makes no row, and the first column shows each site's
    // position in the file: 1, 3 and 4.
    SiteEditing editing({tianya, u"说明"_s, kdnet, xici});
    editing.start();
    // Boxes filled before opening must be emptied by open().
    editing.edit("Edit1")->setText(u"http://old.cn/"_s);
    editing.edit("EDIT2")->setText(u"http://old.cn"_s);
    editing.open();
    QCOMPARE(editing.grid()->item(0, 1)->text(), u"监控的网站"_s);
    QCOMPARE(editing.grid()->item(0, 2)->text(), u"监控的论坛页面"_s);
    QCOMPARE(editing.grid()->item(0, 3)->text(), u"监控页面的标题"_s);
    QCOMPARE(editing.gridColumn(0), (QStringList{u"1"_s, u"3"_s, u"4"_s}));
    QCOMPARE(editing.gridColumn(1), (QStringList{u"天涯论坛"_s, u"凯迪社区"_s, u"西祠胡同"_s}));
    QCOMPARE(editing.gridColumn(2),
             (QStringList{u"http://bbs.tianya.cn/list-free-1.shtml"_s, u"http://club.kdnet.net/list.asp?boardid=1"_s,
                          u"http://www.xici.net/b39583/board.asp"_s}));
    QCOMPARE(editing.gridColumn(3), (QStringList{u"天涯杂谈"_s, u"猫眼看人"_s, u"南京零距离"_s}));
    QVERIFY(editing.edit("Edit1")->text().isEmpty());
    QVERIFY(editing.edit("EDIT2")->text().isEmpty());
    QVERIFY(editing.checkStatus()->isHidden());
    QVERIFY(!editing.addEnabled());
}

void TestSiteEditor::checkRefusesTheAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    const QString notAnAddress = u"您输入的不是网址，网址应以http://或https://打头,请重新输入！"_s;
    const QString known = u"输入的网址已存在,请重新输入!"_s;
    QTest::newRow("empty") << QString() << u"必须输入要监控的网站地址!"_s;
    QTest::newRow("blanks") << u"   "_s << u"必须输入要监控的网站地址!"_s;
    QTest::newRow("no scheme") << u"bbs.a.cn/list.asp"_s << notAnAddress;
    QTest::newRow("a monitored page") << u"http://club.kdnet.net/list.asp?boardid=1"_s << known;
    QTest::newRow("a monitored page, typed with https") << u"https://club.kdnet.net/list.asp?boardid=1"_s << known;
    QTest::newRow("a monitored page, blank in front") << u" http://www.xici.net/b39583/board.asp"_s << known;
    QTest::newRow("another site's link prefix") << u"http://bbs.tianya.cn"_s << known;
}

void TestSiteEditor::checkRefusesTheAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    SiteEditing editing;
    editing.start();
    editing.open();
    // Requests made at start are cleared, so an empty request list afterwards proves the refused
    // check fetched nothing.
    editing.web.clearRequests();
    editing.check(typed);
    QCOMPARE(editing.dialogs.texts(), QStringList{refusal});
    QCOMPARE(editing.dialogs.shown[0].caption, u"错误"_s);
    QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Error);
    // The refused text is left selected in the box for retyping.
    QCOMPARE(editing.edit("Edit1")->selectedText(), typed);
    QVERIFY(editing.checkStatus()->isHidden());
    QVERIFY(!editing.addEnabled());
    QVERIFY(editing.web.requests().isEmpty());
}

void TestSiteEditor::checkFetchesThePage_data()
{
    QTest::addColumn<Server>("server");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title"); // empty: the page has none
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("prefixPath"); // after the server's address

    const Server up = Server::Up;
    // The prefix is the server address when nothing or / follows the host, and the page's
    // directory when a path follows. For example, /board/list.html gives base + /board.
    QTest::newRow("nothing after the host") << up << QString() << boardTitle << true << QString();
    QTest::newRow("ends in /") << up << u"/"_s << boardTitle << true << QString();
    QTest::newRow("with a path") << up << u"/board/list.html"_s << boardTitle << true << u"/board"_s;
    // A title with the error text, a page with no title, or no answer all fail quietly: only the
    // status label shows it, and no dialog appears.
    QTest::newRow("the title reports an error") << up << u"/board/list.html"_s << u"错误页面"_s << false << QString();
    QTest::newRow("no title") << up << u"/board/list.html"_s << QString() << false << QString();
    QTest::newRow("server down") << Server::Down << u"/board/list.html"_s << boardTitle << false << QString();
    // The https row uses the closed port over https, so only the unanswered attempt fails the
    // check.
    QTest::newRow("https: asked for, not refused")
        << Server::DownOverHttps << u"/board/list.html"_s << boardTitle << false << QString();
}

void TestSiteEditor::checkFetchesThePage()
{
    QFETCH(Server, server);
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(bool, usable);
    QFETCH(QString, prefixPath);
    SiteEditing editing;
    // An empty title column serves a page that has no title element.
    const FakeReply page =
        title.isEmpty() ? FakeReply::page("<html><body>no title</body></html>"_ba) : boardPage(title);
    editing.web.servePrefix("/", [page](const FakeRequest&) { return page; });
    const QString base = serverUrl(editing.web, server);
    editing.start();
    editing.open();
    editing.checkAndWait(base + path);

    QVERIFY(editing.dialogs.shown.isEmpty());
    QVERIFY(editing.checkStatus()->isVisible());
    QCOMPARE(editing.checkStatus()->text(), usable ? u"验证成功!"_s : u"验证失败!!"_s);
    QCOMPARE(editing.addEnabled(), usable);
    // The prefix box is filled only by a successful check.
    QCOMPARE(editing.edit("EDIT2")->text(), usable ? base + prefixPath : QString());
    QVERIFY(editing.child<QPushButton>("bitbtn1")->isEnabled());
}

void TestSiteEditor::aCheckHoldsForTheAddressItTested_data()
{
    QTest::addColumn<QString>("added");
    QTest::addColumn<bool>("stillChecked");
    // A trailing blank still names the checked address, while any other change drops the check.
    QTest::newRow("blank after it") << u" "_s << true;
    QTest::newRow("another address") << u"?page=2"_s << false;
}

// The line would otherwise carry an address nobody checked, under the title of another page.
void TestSiteEditor::aCheckHoldsForTheAddressItTested()
{
    QFETCH(QString, added);
    QFETCH(bool, stillChecked);
    SiteEditing editing;
    editing.start();
    editing.open();
    editing.checkBoard();
    editing.edit("Edit1")->setText(editing.boardUrl() + added);
    QCOMPARE(editing.addEnabled(), stillChecked);
    QCOMPARE(editing.checkStatus()->isVisible(), stillChecked);
}

void TestSiteEditor::addingNeedsPrefixAndName_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("box");
    // The prefix is checked before the name, so with both missing the prefix refusal comes first
    // and the prefix box gets focus.
    QTest::newRow("no prefix") << u"  "_s << u"城市论坛"_s << u"必须输入要监控的网站地址的前缀!"_s << u"EDIT2"_s;
    QTest::newRow("no name") << u"http://a.cn"_s << u" "_s << u"必须输入要监控的网站的中文名称！"_s << u"Edit3"_s;
    QTest::newRow("neither") << QString() << QString() << u"必须输入要监控的网站地址的前缀!"_s << u"EDIT2"_s;
}

void TestSiteEditor::addingNeedsPrefixAndName()
{
    QFETCH(QString, prefix);
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    QFETCH(QString, box);
    SiteEditing editing;
    editing.start();
    editing.open();
    editing.checkBoard();
    editing.edit("EDIT2")->setText(prefix);
    editing.edit("Edit3")->setText(name);
    editing.child<QPushButton>("bitbtn2")->click();
    QCOMPARE(editing.dialogs.texts(), QStringList{refusal});
    QCOMPARE(editing.dialogs.shown[0].caption, u"错误"_s);
    QVERIFY(editing.editor->findChild<QLineEdit*>(box)->hasFocus());
    // A refused add leaves the file untouched and keeps the add button enabled for a retry.
    QCOMPARE(editing.fileLines(), startLines);
    QVERIFY(editing.addEnabled());
}

void TestSiteEditor::addingRewritesTheFileAndRestartsTheWalk()
{
    SiteEditing editing;
    editing.start();
    // The scanner is moved to site 2 first, so the later 0 shows that adding restarted the walk.
    editing.moveScannerTo(2);
    editing.open();
    editing.checkBoard();
    QCOMPARE(editing.edit("EDIT2")->text(), editing.web.url(u"/board"));
    // The name is typed with blanks around it and stored without them.
    editing.edit("Edit3")->setText(u" 城市论坛 "_s);
    editing.child<QPushButton>("bitbtn2")->click();

    const QString added =
        u"城市论坛"_s + editing.boardUrl() + u"&&&2"_s + editing.web.url(u"/board") + u"&&&1"_s + boardTitle;
    QCOMPARE(editing.fileLines(), startLines + QStringList{added});
    // The running configuration is reloaded from the rewritten file, so its lines and last site
    // match the file.
    QCOMPARE(editing.monitor->config().current()->siteLines, editing.fileLines());
    QCOMPARE(editing.monitor->config().current()->sites.last().name, u"城市论坛"_s);
    QCOMPARE(editing.dialogs.texts(), QStringList{u"   新监视网页添加成功！   "_s});
    QCOMPARE(editing.dialogs.shown[0].caption, u"提示"_s);
    QCOMPARE(editing.scannerSite(), 0);
    QCOMPARE(editing.gridColumn(3).last(), boardTitle);
    // After adding, all three boxes are cleared and the check status is hidden, so the next line
    // needs a new check.
    for (const char* box : {"Edit1", "EDIT2", "Edit3"})
        QVERIFY(editing.edit(box)->text().isEmpty());
    QVERIFY(!editing.addEnabled());
    QVERIFY(editing.checkStatus()->isHidden());
}

void TestSiteEditor::aFeedIsAddedUnderItsOwnTitle()
{
    SiteEditing editing;
    // The feed has a title inside its image element and one on the channel; only the channel title
    // may become the line's title.
    const QByteArray feed = Text::toGbk(u"<?xml version=\"1.0\" encoding=\"GBK\"?>\n<rss version=\"2.0\"><channel>"
                                        "<image><title>标志</title></image><title>城市论坛-最新主题</title>"
                                        "</channel></rss>"_s);
    editing.web.serve("/board/rss.xml", FakeReply::page(feed, "application/rss+xml"));
    editing.start();
    editing.open();
    const QString address = editing.web.url(u"/board/rss.xml");
    editing.checkAndWait(address);
    QCOMPARE(editing.checkStatus()->text(), u"验证成功!"_s);
    editing.edit("Edit3")->setText(u"城市论坛"_s);
    editing.child<QPushButton>("bitbtn2")->click();

    // For the feed, the prefix comes from its directory, /board, just as for a page.
    QCOMPARE(editing.fileLines().last(),
             u"城市论坛"_s + address + u"&&&2"_s + editing.web.url(u"/board") + u"&&&1城市论坛-最新主题"_s);
    QCOMPARE(editing.gridColumn(3).last(), u"城市论坛-最新主题"_s);
}

void TestSiteEditor::clickDeletesTheRowsOwnLine_data()
{
    // Both lines share a name and a title, and a note sits between them. Row 1 is therefore the
    // first line and row 2 the second, so matching by title could not tell them apart.
    const QString first = u"城市论坛http://a.cn/board/1.html&&&2http://a.cn&&&1城市论坛"_s;
    const QString second = u"城市论坛http://a.cn/board/2.html&&&2http://a.cn&&&1城市论坛"_s;
    const QString note = u"说明"_s;
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<int>("scannerSite");

    const QStringList lines{first, note, second, tianya};
    // A confirmed delete removes only the clicked row's line and sets the scanner back to 0.
    // Cancel keeps every line and the scanner at 2.
    QTest::newRow("the second of two lines sharing a title")
        << lines << 2 << true << QStringList{first, note, tianya} << 0;
    QTest::newRow("the first of them") << lines << 1 << true << QStringList{note, second, tianya} << 0;
    QTest::newRow("Cancel") << lines << 2 << false << lines << 2;
}

void TestSiteEditor::clickDeletesTheRowsOwnLine()
{
    QFETCH(QStringList, lines);
    QFETCH(int, row);
    QFETCH(bool, ok);
    QFETCH(QStringList, left);
    QFETCH(int, scannerSite);
    SiteEditing editing(lines);
    editing.start();
    editing.moveScannerTo(2);
    editing.open();
    editing.dialogs.answers = {ok};
    editing.clickRow(row);

    // The question names the site and its title, which are the same for both rows.
    QCOMPARE(editing.dialogs.texts(), QStringList{u"确实要删除正在监控的《城市论坛》\"城市论坛\" 页面吗？"_s});
    QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Question);
    QCOMPARE(editing.fileLines(), left);
    QCOMPARE(editing.monitor->config().current()->siteLines, left);
    // The grid is rebuilt from the remaining lines, so its row count equals the rows those lines
    // make.
    QCOMPARE(editing.gridColumn(2).size(), siteListRows(left).size());
    QCOMPARE(editing.scannerSite(), scannerSite);
}

// The tables change between two openings: the second one shows the tree of the first.
void TestSiteEditor::directoryTreeIsBuiltOncePerRun()
{
    SiteEditing editing;
    editing.start();
    editing.storeDirectory(storedCities, storedCategories, storedForumRows);
    editing.open();
    QCOMPARE(editing.treePaths(), storedTree);
    editing.editor->close();

    // The new rows are stored after the first opening, yet the second opening shows the first tree
    // unchanged.
    editing.storeDirectory({u"广州"_s}, {}, {{u"红网论坛"_s, u"http://bbs.rednet.cn/"_s, u"北京"_s, u"综合"_s}});
    editing.open();
    QCOMPARE(editing.treePaths(), storedTree);
}

void TestSiteEditor::leafOfTheTreeFillsTheBoxes()
{
    SiteEditing editing;
    editing.start();
    editing.storeDirectory(storedCities, storedCategories, storedForumRows);
    editing.open();
    editing.edit("EDIT2")->setText(u"http://old.cn"_s);
    // Selecting a city node, not a leaf, fills nothing.
    editing.tree()->setCurrentItem(editing.treeItem(u"北京"_s));
    QVERIFY(editing.edit("Edit1")->text().isEmpty());
    // Selecting a forum leaf puts its address and name into the boxes and clears the prefix box,
    // which a check will fill.
    editing.tree()->setCurrentItem(editing.treeItem(u"凯迪社区"_s));
    QCOMPARE(editing.edit("Edit1")->text(), u"http://club.kdnet.net/list.asp?boardid=1"_s);
    QCOMPARE(editing.edit("Edit3")->text(), u"凯迪社区"_s);
    QVERIFY(editing.edit("EDIT2")->text().isEmpty());
}

void TestSiteEditor::updatingTheDirectory_data()
{
    QTest::addColumn<bool>("serviceUp");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<int>("forums");
    QTest::newRow("downloaded") << true << u"数据更新成功。"_s << downloadedTree << 1;
    QTest::newRow("service down, the stored directory stays")
        << false << u"数据更新失败，请稍候重试！"_s << storedTree << int(storedForumRows.size());
}

void TestSiteEditor::updatingTheDirectory()
{
    QFETCH(bool, serviceUp);
    QFETCH(QString, message);
    QFETCH(QStringList, tree);
    QFETCH(int, forums);
    SiteEditing editing;
    // For the failing case, the service base is moved to a closed port before start() hands
    // builtin to the monitor.
    if (!serviceUp)
        editing.builtin.serviceBase = closedServerUrl() + u"/yq"_s;
    editing.start();
    editing.storeDirectory(storedCities, storedCategories, storedForumRows);
    editing.open();
    // The directory is served only after opening, so the opening shows the stored tree.
    editing.web.serve(directoryPath, directoryPage());
    editing.updateButton()->click();
    QTRY_COMPARE(editing.dialogs.texts(), QStringList{message});
    QCOMPARE(editing.dialogs.shown[0].caption, u"提示"_s);
    QCOMPARE(editing.treePaths(), tree);
    // A download replaces the stored forums with the single downloaded one. A failure keeps the
    // three stored rows and the stored tree.
    QCOMPARE(editing.storedForums(), forums);
    QVERIFY(editing.updateButton()->isEnabled());
}

void TestSiteEditor::theWindowGoesOnWhileAPageCheckStalls()
{
    SiteEditing editing;
    editing.web.serve("/board/list.html", stalled(boardPage(boardTitle)));
    editing.start();
    editing.open();
    editing.check(editing.boardUrl());
    // Right after the click the check is pending: the status shows checking, and both check and
    // add are disabled.
    QCOMPARE(editing.checkStatus()->text(), u"验证中..."_s);
    QVERIFY(!editing.checkButton()->isEnabled());
    QVERIFY(!editing.addEnabled());

    QString statusOnTimer;
    // A zero-delay timer runs only when the UI event loop turns. Seeing the checking status there
    // shows the stalled fetch does not block the UI thread.
    QTimer::singleShot(0, editing.editor.get(), [&] { statusOnTimer = editing.checkStatus()->text(); });
    QTRY_COMPARE(statusOnTimer, u"验证中..."_s);

    QTRY_COMPARE(editing.checkStatus()->text(), u"验证成功!"_s);
    QVERIFY(editing.checkButton()->isEnabled());
    QVERIFY(editing.addEnabled());
    QCOMPARE(editing.edit("EDIT2")->text(), editing.web.url(u"/board"));
    // The stalled page was asked for once, with no retry.
    QCOMPARE(editing.web.requestsTo("/board/list.html").size(), 1);
}

// An address typed while the check is under way waits for a check of its own.
void TestSiteEditor::editingTheAddressDropsTheCheckUnderWay()
{
    SiteEditing editing;
    editing.web.serve("/board/list.html", stalled(boardPage(boardTitle)));
    editing.start();
    editing.open();
    editing.check(editing.boardUrl());
    // Typing a new address mid-check makes the check button usable again and hides the status.
    editing.edit("Edit1")->setText(editing.boardUrl() + u"?page=2"_s);
    QVERIFY(editing.checkButton()->isEnabled());
    QVERIFY(editing.checkStatus()->isHidden());

    // Background work is finished and its queued answer delivered, and that late answer must
    // change nothing.
    QVERIFY(QThreadPool::globalInstance()->waitForDone());
    QCoreApplication::processEvents();
    QVERIFY(editing.checkStatus()->isHidden());
    QVERIFY(!editing.addEnabled());
    QVERIFY(editing.edit("EDIT2")->text().isEmpty());
}

void TestSiteEditor::closingTheEditorDuringACheck_data()
{
    QTest::addColumn<bool>("destroyed");
    QTest::newRow("closed") << false;
    QTest::newRow("closed and destroyed") << true;
}

// The late answer finds no check to finish: it is dropped, whether the window is only hidden or gone.
void TestSiteEditor::closingTheEditorDuringACheck()
{
    QFETCH(bool, destroyed);
    SiteEditing editing;
    editing.web.serve("/board/list.html", stalled(boardPage(boardTitle)));
    editing.start();
    editing.open();
    editing.check(editing.boardUrl());
    // The test waits until the request reached the server, so the answer arrives only after the
    // editor is closed.
    QTRY_COMPARE(editing.web.requestsTo("/board/list.html").size(), 1);
    editing.editor->close();
    // In the second case the editor is destroyed, so the late answer must not touch a window that
    // no longer exists.
    if (destroyed)
        editing.editor.reset();

    QVERIFY(QThreadPool::globalInstance()->waitForDone());
    QCoreApplication::processEvents();
    QVERIFY(editing.dialogs.shown.isEmpty());
    QCOMPARE(editing.monitor->config().current()->siteLines, startLines);
    if (destroyed)
        return;
    QVERIFY(editing.checkStatus()->text() != u"验证成功!"_s);
    QVERIFY(!editing.addEnabled());
    QVERIFY(editing.edit("EDIT2")->text().isEmpty());
    // Reopening starts with no check under way.
    editing.open();
    QVERIFY(editing.checkStatus()->isHidden());
    QVERIFY(editing.checkButton()->isEnabled());
}

void TestSiteEditor::theWindowGoesOnWhileTheDirectoryDownloadStalls()
{
    SiteEditing editing;
    editing.start();
    editing.storeDirectory(storedCities, storedCategories, storedForumRows);
    editing.open();
    editing.web.serve(directoryPath, stalled(directoryPage()));
    editing.web.clearRequests();
    editing.updateButton()->click();
    // The update button stays disabled while the download is pending, and no dialog is shown yet.
    QVERIFY(!editing.updateButton()->isEnabled());
    QVERIFY(editing.dialogs.shown.isEmpty());

    QStringList treeOnTimer;
    // On a UI-thread timer mid-download, the tree and the stored forums are still the stored ones.
    QTimer::singleShot(0, editing.editor.get(), [&] { treeOnTimer = editing.treePaths(); });
    QTRY_COMPARE(treeOnTimer, storedTree);
    QCOMPARE(editing.storedForums(), storedForumRows.size());

    QTRY_COMPARE(editing.dialogs.texts(), QStringList{u"数据更新成功。"_s});
    QCOMPARE(editing.treePaths(), downloadedTree);
    QCOMPARE(editing.storedForums(), 1);
    QVERIFY(editing.updateButton()->isEnabled());
    QCOMPARE(editing.web.requestsTo(directoryPath).size(), 1);
}

void TestSiteEditor::popularForumsAreWellFormedBoards()
{
    // The built-in list holds ten forums. Each line must parse to its own name, an address under
    // its prefix plus /, a title, and exactly one grid row.
    const QList<PopularForum> forums = popularForums();
    QCOMPARE(forums.size(), 10);
    QStringList addresses;
    for (const PopularForum& forum : forums) {
        const SiteRecord site = parseSiteRecord(forum.line);
        QCOMPARE(site.name, forum.name);
        QVERIFY2(site.url.startsWith(site.prefix + u'/'), qPrintable(forum.line));
        QVERIFY(!site.title.isEmpty());
        QCOMPARE(siteListRows({forum.line}).size(), 1);
        addresses << site.url;
    }
    // Dropping duplicates must leave ten addresses, so no two popular forums share a page.
    addresses.removeDuplicates();
    QCOMPARE(addresses.size(), forums.size());
}

void TestSiteEditor::choosingPopularForums()
{
    SiteEditing editing;
    editing.start();
    editing.moveScannerTo(2);
    editing.open();
    editing.child<QPushButton>("DxSpeedButton2")->click();
    QVERIFY(editing.popular()->isVisible());
    QCOMPARE(editing.popular()->windowTitle(), u"添加热门论坛"_s);
    const QList<PopularForum> forums = popularForums();
    const auto* offered = editing.popular()->findChild<QListWidget*>(u"ListBox1"_s);
    QCOMPARE(offered->count(), forums.size());
    QCOMPARE(offered->item(5)->text(), u"凯迪社区"_s);

    // Choosing entry 0 twice gives the already-chosen message; entry 5 gives the already-monitored
    // message. Only 0, 2 and 9 join the chosen list.
    editing.choosePopular(0);
    editing.choosePopular(0);
    editing.choosePopular(5); // monitored under this name already
    editing.choosePopular(2);
    editing.choosePopular(9);
    QCOMPARE(editing.dialogs.texts(), (QStringList{u"您选择的网站刚才已选过了"_s, u"您选择的网站已在监控中"_s}));
    QCOMPARE(editing.dialogs.shown[0].caption, u"提示"_s);
    QCOMPARE(editing.chosenPopular(), (QStringList{forums[0].name, forums[2].name, forums[9].name}));
    // Removing the second chosen entry drops forum 2 and leaves 0 and 9.
    editing.popular()->findChild<QListWidget*>(u"ListBox2"_s)->setCurrentRow(1);
    editing.popular()->findChild<QPushButton*>(u"DxSpeedButton3"_s)->click();
    QCOMPARE(editing.chosenPopular(), (QStringList{forums[0].name, forums[9].name}));

    // Closing the picker appends the chosen lines to the file. Unlike a single add, it leaves the
    // scanner at site 2.
    editing.popular()->close();
    QCOMPARE(editing.fileLines(), startLines + (QStringList{forums[0].line, forums[9].line}));
    QCOMPARE(editing.gridColumn(1).last(), forums[9].name);
    QCOMPARE(editing.scannerSite(), 2);

    // Reopening the picker starts with an empty choice.
    editing.child<QPushButton>("DxSpeedButton2")->click();
    QVERIFY(editing.chosenPopular().isEmpty());
}

void TestSiteEditor::popularWindowClosedWithoutChoiceRewritesTheFile()
{
    SiteEditing editing;
    const QString path = ConfigFiles(editing.dir.path()).path(ConfigFiles::sitesFile());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is written with bare line feeds and no final one, in GBK.
        file.write(Text::toGbk(startLines.join(u'\n')));
    }
    editing.start();
    editing.open();
    editing.child<QPushButton>("DxSpeedButton2")->click();
    editing.popular()->close();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString rewritten = startLines.join(u"\r\n") + u"\r\n";
    // Closing the picker with no choice still rewrites the file, ending every line, the last
    // included, with CR LF.
    QCOMPARE(file.readAll(), Text::toGbk(rewritten));
}

// The choice joins the list before the search reads it again.
void TestSiteEditor::closingTheEditorTakesThePopularChoice()
{
    SiteEditing editing;
    editing.start();
    editing.open();
    editing.child<QPushButton>("DxSpeedButton2")->click();
    editing.choosePopular(3);
    // Closing the editor also closes an open picker and writes its choice before the search reads
    // the list again.
    editing.editor->close();
    QVERIFY(!editing.popular()->isVisible());
    QCOMPARE(editing.fileLines(), startLines + QStringList{popularForums()[3].line});
    QCOMPARE(editing.monitor->config().current()->siteLines, editing.fileLines());
}

void TestSiteEditor::supportLinkOpensOnlyWebPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << u"http://yq.a.cn/support.htm"_s << true;
    QTest::newRow("https") << u"https://yq.a.cn/support.htm"_s << true;
    // Only http and https pages reach the link opener; file and script addresses are dropped
    // without opening.
    QTest::newRow("file") << u"file:///etc/passwd"_s << false;
    QTest::newRow("script") << u"javascript:alert(1)"_s << false;
}

void TestSiteEditor::supportLinkOpensOnlyWebPages()
{
    QFETCH(QString, page);
    QFETCH(bool, opened);
    SiteEditing editing;
    editing.builtin.supportPage = page;
    editing.start();
    editing.open();
    auto* link = editing.child<QLabel>("Label8");
    QCOMPARE(link->text(), u"如果对监控网站设置不清楚的，请点这里联系我。"_s);
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(editing.links.opened, opened ? QStringList{page} : QStringList());
}

QTEST_MAIN(TestSiteEditor)
#include "TestSiteEditor.moc"
