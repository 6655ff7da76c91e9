/*
 * Drives the keyword editor window through a whole program run. Each test writes rule, site and
 * parameter files into a scratch directory, starts a Monitor and a MainWindow on them, opens the
 * editor by clicking the main window, and then works through the editor's widgets. Results are
 * checked in three places: the widgets, the rules file read back as GBK lines, and the Monitor's
 * current configuration. A rule line holds its terms, then either '&1' for all sites or one or
 * more site names, each ending in '&'. The last test holds a board fetch at the fixture server to
 * show that the editor opens only after that fetch has returned.
 */
#include "app/Monitor.h"
#include "config/ConfigFiles.h"
#include "fakeweb/FakeWeb.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/BoardScanner.h"
#include "search/title/TitleSearch.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"
#include "windows/KeywordEditor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {
using Switches = std::array<int, 4>; // title, content, microblog, forum user

// Three rules. The first and third search every site. The second is limited to the second entry of
// sites.
const QStringList startRules{u"市长&1"_s, u"城管&天涯论坛&"_s, u"拆迁 补偿&1"_s};
// StringGrid1 shows these names on rows 1 to 3, below its caption row. So a grid row N picks the
// N-th name here, and addSite(2) picks the second.
const QStringList sites{u"人民网强国论坛"_s, u"天涯论坛"_s, u"西祠胡同"_s};

// Builds one site record per name with formatSiteRecord. The name fills both the first and the
// last field, so the grids show the names exactly as given.
QStringList siteLinesOf(const QStringList& names)
{
    QStringList lines;
    for (const QString& name : names)
        lines << formatSiteRecord({name, u"http://127.0.0.1:9/"_s, u"http://127.0.0.1:9"_s, name});
    return lines;
}

// Five fixed lines come first, then the four switches in Switches order, one number per line. With
// {1,0,1,0} the file ends 1, 0, 1, 0.
QStringList parameterLines(const Switches& switches)
{
    QStringList lines{u"http://a.cn/yq"_s, u"xx"_s, u"yy"_s, u"1"_s, u"1"_s};
    for (const int value : switches)
        lines << QString::number(value);
    return lines;
}

// A run of the program whose keyword editor the test works with, on a scratch data directory.
struct Editing {
    // Scratch data directory. Every config file of the run lives here and is removed with it.
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    // Declared before window, so the window, which is given *monitor, is destroyed first.
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<MainWindow> window;
    KeywordEditor* editor = nullptr;

    // Writes the rules and sites files before anything starts, so that start() reads them. The
    // parameters file is written only by writeSwitches.
    explicit Editing(const QStringList& ruleLines = startRules, const QStringList& siteLines = siteLinesOf(sites))
    {
        const ConfigFiles files(dir.path());
        files.writeRules(ruleLines);
        files.writeSites(siteLines);
    }
    void writeSwitches(const Switches& switches) { ConfigFiles(dir.path()).writeParameters(parameterLines(switches)); }
    void start()
    {
        // Built on the default settings for the same directory, so it reads the files written by
        // the constructor.
        monitor = std::make_unique<Monitor>(dir.path(), BuiltinSettings::defaults(dir.path()), dialogs);
        monitor->start();
        window = std::make_unique<MainWindow>(*monitor, dialogs);
        window->show();
        // The editor is found among the top-level widgets by its object name. If no widget
        // matches, editor stays null and the QVERIFY below reports it.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == u"TForm2")
                editor = qobject_cast<KeywordEditor*>(widget);
        }
        QVERIFY(editor);
    }
    void open()
    {
        // Clicking Label19 is how every test opens the editor. In the last test this click returns
        // only after the editor has been shown, which the releaser timer there relies on.
        QTest::mouseClick(window->findChild<QWidget*>(u"Label19"_s), Qt::LeftButton);
        QVERIFY(editor->isVisible());
    }
    template <typename T> T* child(const char* name) const { return editor->findChild<T*>(QLatin1String(name)); }
    // Return in Edit1 and the bitbtn1 button run different checks. As the data rows show, only the
    // button refuses '(', and the two refuse '&' with different texts.
    void enter(const QString& text, KeywordEntry entry)
    {
        auto* edit = child<QLineEdit>("Edit1");
        edit->setText(text);
        if (entry == KeywordEntry::EnterKey)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            child<QPushButton>("bitbtn1")->click();
    }
    QListWidget* list() const { return child<QListWidget>("listbox1"); }
    // Centre of the row's rectangle in viewport coordinates, which is where the mouse helpers
    // below click.
    QPoint ruleCentre(int row) const { return list()->visualItemRect(list()->item(row)).center(); }
    void selectRule(int row) { QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, ruleCentre(row)); }
    void doubleClickRule(int row)
    {
        // Selects the row with a single click first, so the double click lands on a rule that is
        // already current.
        selectRule(row);
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, ruleCentre(row));
    }
    void addSite(int siteRow)
    {
        // Row 0 is the caption, so siteRow N adds the N-th site of the sites file. Column 1 holds
        // the name.
        child<QTableWidget>("StringGrid1")->setCurrentCell(siteRow, 1);
        child<QPushButton>("DxSpeedButton1")->click();
    }
    void removeSite(int gridRow)
    {
        // Also accepts the caption row and the blank row below the last site;
        // restrictingARuleToSites shows that clicking those changes nothing.
        child<QTableWidget>("StringGrid2")->setCurrentCell(gridRow, 1);
        child<QPushButton>("DxSpeedButton2")->click();
    }
    QStringList listed() const
    {
        QStringList items;
        for (int row = 0; row < list()->count(); ++row)
            items << list()->item(row)->text();
        return items;
    }
    // Column 1 of every row below the caption row.
    QStringList gridNames(const char* name) const
    {
        auto* grid = child<QTableWidget>(name);
        QStringList names;
        for (int row = 1; row < grid->rowCount(); ++row)
            names << (grid->item(row, 1) ? grid->item(row, 1)->text() : QString());
        return names;
    }
    // Panel1 is visible only while the current rule covers every site. With no rule selected it is
    // hidden.
    bool allSitesShown() const { return child<QLabel>("Panel1")->isVisible(); }
    QStringList fileLines() const
    {
        // A missing or unreadable file yields the one-line list {"-"}. No expected list here
        // equals it, so a lost file shows up as a mismatch instead of an empty list.
        return readGbkLines(ConfigFiles(dir.path()).path(ConfigFiles::rulesFile())).value_or(QStringList{u"-"_s});
    }
    QString status(const char* name) const { return window->findChild<QLabel*>(QLatin1String(name))->text(); }
    Switches switches() const
    {
        // Reads the Monitor's live switches, so the result reflects any pause made while a window
        // is open.
        SearchSwitches& now = monitor->switches();
        return {now.title, now.content, now.microblog, now.forumUser};
    }
};

// Holds an answer of the fixture server back until the test lets it go.
class Gate final {
public:
    // Runs on the fixture server's thread. It records that the request arrived, then blocks until
    // open() is called or 30 seconds pass, so a test that never opens the gate cannot block the
    // server for good.
    void passThrough()
    {
        std::unique_lock lock(m_mutex);
        m_entered = true;
        m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_open; });
    }
    // Polled from the test thread. The mutex makes the flag set on the server thread visible here.
    bool entered()
    {
        std::lock_guard lock(m_mutex);
        return m_entered;
    }
    // Sets the flag under the lock before notifying, so a waiter checking its predicate cannot
    // miss the change. A second call has no further effect.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

// Calls back when the watched widget is shown.
class ShowWatcher final : public QObject {
public:
    explicit ShowWatcher(std::function<void()> onShow)
        : m_onShow(std::move(onShow))
    {}

protected:
    // Returns false so the Show event still reaches the editor. The callback runs while the widget
    // is being shown, before open() returns to the test.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_onShow();
        return false;
    }

private:
    std::function<void()> m_onShow;
};
} // namespace

// Lets KeywordEntry serve as a QTest data column.
Q_DECLARE_METATYPE(KeywordEntry)

class TestKeywordEditor final : public QObject {
    Q_OBJECT

private slots:
    void opensNarrowWithTheRulesAndSites();
    void addingChecksTheKeyword_data();
    void addingChecksTheKeyword();
    void restrictingARuleToSites();
    void siteButtonsNeedASelectedRule_data();
    void siteButtonsNeedASelectedRule();
    void doubleClickDeletesAfterTheQuestion_data();
    void doubleClickDeletesAfterTheQuestion();
    void pausesTheIntakeWhileOpen();
    void closingWithoutChangesRewritesTheFile();
    void failedWriteIsReportedAndTheEditHolds();
    void widensForTheSiteGrids();
    void opensOnlyAfterTheBoardFetchReturns();
};

void TestKeywordEditor::opensNarrowWithTheRulesAndSites()
{
    Editing editing;
    editing.start();
    // The editor window exists from start() on, but it stays hidden until the label is clicked.
    QVERIFY(!editing.editor->isVisible());
    editing.open();
    QCOMPARE(editing.editor->windowTitle(), u"新增、修改关键字"_s);
    // 269 is the narrow width. widensForTheSiteGrids shows 538 once the grids are opened.
    QCOMPARE(editing.editor->size(), QSize(269, 493));
    QCOMPARE(editing.listed(), (QStringList{u"市长"_s, u"城管"_s, u"拆迁 补偿"_s}));
    QCOMPARE(editing.child<QTableWidget>("StringGrid1")->item(0, 1)->text(), u"网站名称"_s);
    QCOMPARE(editing.gridNames("StringGrid1"), sites);
    // Column 0 numbers the rows, so row 3 holds the third site and the number 3.
    QCOMPARE(editing.child<QTableWidget>("StringGrid1")->item(3, 0)->text(), u"3"_s);
    QCOMPARE(editing.child<QTableWidget>("StringGrid2")->item(0, 1)->text(), u"仅在下列网站搜索显示"_s);
    // No rule is selected yet, so StringGrid2 holds only its blank row.
    QCOMPARE(editing.gridNames("StringGrid2"), QStringList{QString()});
    QCOMPARE(editing.child<QLabel>("Label3")->text(), u"当前关键字:"_s);
    QVERIFY(!editing.allSitesShown());
}

void TestKeywordEditor::addingChecksTheKeyword_data()
{
    QTest::addColumn<KeywordEntry>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // empty: added

    const auto enter = KeywordEntry::EnterKey;
    const auto button = KeywordEntry::Button;
    QTest::newRow("empty, Enter") << enter << QString() << u"必须输入关键字!"_s;
    QTest::newRow("blanks, button") << button << u"   "_s << u"必须输入关键字!"_s;
    // Both entry paths refuse '&', but Enter shows the short text and the button shows the one
    // that also names '('.
    QTest::newRow("&, Enter") << enter << u"城管&执法"_s << u"不能包含特殊符号"_s;
    QTest::newRow("&, button") << button << u"城管&执法"_s << u"不能包含特殊符号&、(...等"_s;
    // '(' passes through Enter and is added, while the button refuses it.
    QTest::newRow("(, Enter") << enter << u"城管(执法)"_s << QString();
    QTest::newRow("(, button") << button << u"城管(执法)"_s << u"不能包含特殊符号&、(...等"_s;
    QTest::newRow("two blanks") << button << u"城管  执法"_s << u"多个关键子之间请用一个空格隔开"_s;
    QTest::newRow("known") << enter << u"城管"_s << u"这个关键字已存在，勿重复输入！"_s;
    // The duplicate check ignores leading blanks, yet the last row shows a new rule is stored with
    // its leading blank kept.
    QTest::newRow("known, blank in front") << button << u" 拆迁 补偿"_s << u"这个关键字已存在，勿重复输入！"_s;
    QTest::newRow("new, kept as typed") << button << u" 违章 建筑"_s << QString();
}

void TestKeywordEditor::addingChecksTheKeyword()
{
    QFETCH(KeywordEntry, entry);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    Editing editing;
    editing.start();
    editing.open();
    editing.enter(typed, entry);

    const auto* edit = editing.child<QLineEdit>("Edit1");
    // On refusal there is exactly one error box, Edit1 keeps the typed text, the list keeps its
    // three rules, and closing writes the unchanged rules back.
    if (!refusal.isEmpty()) {
        QCOMPARE(editing.dialogs.shown.size(), 1);
        QCOMPARE(editing.dialogs.shown[0].caption, u"错误"_s);
        QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Error);
        QCOMPARE(editing.dialogs.shown[0].text, refusal);
        QCOMPARE(edit->text(), typed);
        QCOMPARE(editing.listed().size(), startRules.size());
        editing.editor->close();
        QCOMPARE(editing.fileLines(), startRules);
        return;
    }
    QVERIFY(editing.dialogs.shown.isEmpty());
    QVERIFY(edit->text().isEmpty());
    QCOMPARE(editing.listed().last(), typed);
    QCOMPARE(editing.fileLines(), startRules); // written only at the close
    editing.editor->close();
    // The new rule gets the all-sites ending, so the line is the typed text, leading blank
    // included, followed by '&1'.
    QCOMPARE(editing.fileLines(), startRules + QStringList{typed + u"&1"_s});
    // After the close the Monitor's configuration holds the same rule, with '1' as its
    // restriction.
    QCOMPARE(editing.monitor->config().current()->rules.last(), (KeywordRule{typed, u"1"_s}));
}

void TestKeywordEditor::restrictingARuleToSites()
{
    Editing editing;
    editing.start();
    editing.open();
    // Rule 0 ends in '&1', so selecting it shows Panel1 and an empty StringGrid2.
    editing.selectRule(0);
    QCOMPARE(editing.child<QLabel>("Label3")->text(), u"当前关键字:市长"_s);
    QVERIFY(editing.allSitesShown());

    // Row 2 of StringGrid1 is the second site. Adding any site hides Panel1.
    editing.addSite(2);
    QVERIFY(!editing.allSitesShown());
    editing.addSite(3);
    QCOMPARE(editing.gridNames("StringGrid2"), (QStringList{u"天涯论坛"_s, u"西祠胡同"_s, QString()}));
    // Adding a site already in StringGrid2 is refused with one message, and the grid stays as it
    // was.
    editing.addSite(2);
    QCOMPARE(editing.dialogs.texts(), QStringList{u"天涯论坛网站已选择，请重新选择！"_s});
    // Row 1 of StringGrid2 is the first restriction, so the third site is left, followed by the
    // blank row.
    editing.removeSite(1);
    QCOMPARE(editing.gridNames("StringGrid2"), (QStringList{u"西祠胡同"_s, QString()}));
    editing.removeSite(2); // the empty row below the last site
    editing.removeSite(0); // the caption row
    QCOMPARE(editing.gridNames("StringGrid2"), (QStringList{u"西祠胡同"_s, QString()}));

    // Switching rules keeps rule 0's edits in memory and loads rule 1's restriction, which the
    // file gave as the second site.
    editing.selectRule(1);
    QVERIFY(!editing.allSitesShown());
    QCOMPARE(editing.gridNames("StringGrid2"), (QStringList{u"天涯论坛"_s, QString()}));
    // Removing its only site leaves rule 1 unrestricted; the file below records that as '&1'.
    editing.removeSite(1);
    QCOMPARE(editing.gridNames("StringGrid2"), QStringList{QString()});
    QVERIFY(!editing.allSitesShown()); // shown again only when the rule is selected next
    editing.selectRule(1);
    QVERIFY(editing.allSitesShown());

    editing.editor->close();
    // Rule 0 is written as its one site name plus '&'. Rule 1, with no sites left, is written with
    // '&1'.
    QCOMPARE(editing.fileLines(), (QStringList{u"市长&西祠胡同&"_s, u"城管&1"_s, u"拆迁 补偿&1"_s}));
    QCOMPARE(editing.monitor->config().current()->rules.first().restriction, u"西祠胡同&"_s);
    // After the close the Monitor's raw rule lines equal the file line for line.
    QCOMPARE(editing.monitor->config().current()->ruleLines, editing.fileLines());
}

void TestKeywordEditor::siteButtonsNeedASelectedRule_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("+") << u"DxSpeedButton1"_s;
    QTest::newRow("-") << u"DxSpeedButton2"_s;
}

void TestKeywordEditor::siteButtonsNeedASelectedRule()
{
    QFETCH(QString, button);
    Editing editing;
    editing.start();
    editing.open();
    // With no rule selected, either site button shows only the error and changes nothing.
    editing.editor->findChild<QPushButton*>(button)->click();
    QCOMPARE(editing.dialogs.texts(), QStringList{u"请先选定当前关键字关键字!"_s});
    QCOMPARE(editing.dialogs.shown[0].caption, u"错误"_s);
}

void TestKeywordEditor::doubleClickDeletesAfterTheQuestion_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("lines");
    // OK leads to the question and then a notice, and rule 1 is gone after the close. Cancel shows
    // only the question.
    QTest::newRow("OK") << true << QStringList{u" 确实要删除当前关键字吗？"_s, u"数据已保存。"_s}
                        << QStringList{u"市长&1"_s, u"拆迁 补偿&1"_s};
    QTest::newRow("Cancel") << false << QStringList{u" 确实要删除当前关键字吗？"_s} << startRules;
}

void TestKeywordEditor::doubleClickDeletesAfterTheQuestion()
{
    QFETCH(bool, ok);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, lines);
    Editing editing;
    editing.start();
    editing.open();
    // This single scripted answer answers the delete question.
    editing.dialogs.answers = {ok};
    editing.doubleClickRule(1);
    QCOMPARE(editing.dialogs.texts(), messages);
    QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Question);
    QCOMPARE(editing.dialogs.shown.last().caption, u"提示"_s);
    if (ok) {
        // After a delete there is no current rule: Label3 is blank, StringGrid2 is empty, and the
        // + button again asks for a selection.
        QCOMPARE(editing.child<QLabel>("Label3")->text(), u"当前关键字:"_s);
        QCOMPARE(editing.gridNames("StringGrid2"), QStringList{QString()});
        editing.child<QPushButton>("DxSpeedButton1")->click();
        QCOMPARE(editing.dialogs.texts().last(), u"请先选定当前关键字关键字!"_s);
    }
    editing.editor->close();
    QCOMPARE(editing.fileLines(), lines);
}

void TestKeywordEditor::pausesTheIntakeWhileOpen()
{
    Editing editing;
    editing.start();
    // Timer1 and Timer3 are found on the Monitor by object name. Both run once start() has
    // returned.
    QTimer* titleIntake = editing.monitor->findChild<QTimer*>(u"Timer1"_s);
    QTimer* contentIntake = editing.monitor->findChild<QTimer*>(u"Timer3"_s);
    QVERIFY(titleIntake->isActive() && contentIntake->isActive());
    // Opening stops both timers and disables the main window while the editor stays enabled.
    // Closing reverses each of these.
    editing.open();
    QVERIFY(!titleIntake->isActive());
    QVERIFY(!contentIntake->isActive());
    QVERIFY(!editing.window->isEnabled());
    QVERIFY(editing.editor->isEnabled());
    QCOMPARE(editing.status("Label32"), u"暂停搜索..."_s);
    QCOMPARE(editing.status("Label33"), u"暂停搜索..."_s);
    editing.editor->close();
    QVERIFY(titleIntake->isActive());
    QVERIFY(contentIntake->isActive());
    QVERIFY(editing.window->isEnabled());
    QCOMPARE(editing.status("Label32"), u"开始搜索..."_s);
    QCOMPARE(editing.status("Label33"), u"开始搜索..."_s);
}

void TestKeywordEditor::closingWithoutChangesRewritesTheFile()
{
    // The second line has no '&' and so no restriction part.
    Editing editing({u"市长&1"_s, u"城管"_s, u"拆迁&西祠胡同&"_s});
    editing.start();
    const QString path = ConfigFiles(editing.dir.path()).path(ConfigFiles::rulesFile());
    // The editor was never opened, so closing it must leave the file exactly as written.
    editing.editor->close(); // never opened: nothing to write
    QCOMPARE(editing.fileLines(), (QStringList{u"市长&1"_s, u"城管"_s, u"拆迁&西祠胡同&"_s}));

    editing.open();
    editing.editor->close();
    // Opening and then closing drops the line without '&' and rewrites the rest.
    QCOMPARE(editing.fileLines(), (QStringList{u"市长&1"_s, u"拆迁&西祠胡同&"_s}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Comparing raw bytes checks the GBK encoding and the CRLF after every line, the last one
    // included.
    QCOMPARE(file.readAll(),
             QByteArray("\xCA\xD0\xB3\xA4&1\r\n\xB2\xF0\xC7\xA8&\xCE\xF7\xEC\xF4\xBA\xFA\xCD\xAC&\r\n"));
}

void TestKeywordEditor::failedWriteIsReportedAndTheEditHolds()
{
    Editing editing;
    editing.start();
    editing.open();
    // Until the close, the new rule exists only in the editor.
    editing.enter(u"违章"_s, KeywordEntry::Button);
    // A directory where the file should be: it cannot be replaced, whoever runs the test.
    const QString path = ConfigFiles(editing.dir.path()).path(ConfigFiles::rulesFile());
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    // The write fails at the close. The editor still hides, one error box appears, the Monitor
    // keeps the new rule for this run, and the main window is enabled again.
    editing.editor->close();
    QVERIFY(!editing.editor->isVisible());
    QCOMPARE(editing.dialogs.texts(), QStringList{u"保存关键字文件出错，修改只在本次运行中有效！"_s});
    QCOMPARE(editing.dialogs.shown[0].caption, u"错误"_s);
    QCOMPARE(editing.monitor->config().current()->rules.last().terms, u"违章"_s);
    QVERIFY(editing.window->isEnabled());
}

void TestKeywordEditor::widensForTheSiteGrids()
{
    Editing editing;
    editing.start();
    editing.open();
    // button11 doubles the width to show the site grids, and button22 returns it to 269.
    editing.child<QPushButton>("button11")->click();
    QCOMPARE(editing.editor->width(), 538);
    editing.child<QPushButton>("button22")->click();
    QCOMPARE(editing.editor->width(), 269);
    editing.child<QPushButton>("button11")->click();
    editing.editor->close();
    // Reopening after closing while wide starts narrow again.
    editing.open();
    QCOMPARE(editing.editor->width(), 269);
}

// The scanner is inside a board fetch that the fixture server holds back: the editor shows only after it returned.
void TestKeywordEditor::opensOnlyAfterTheBoardFetchReturns()
{
    FakeWeb web;
    Gate gate;
    // The page the scanner gets once the gate opens. Reading it yields the 4 candidates checked
    // below.
    const QByteArray board = fixture("board_gbk.html");
    // The handler runs on the server's thread and blocks in the gate, which keeps the scanner
    // inside its fetch.
    web.serve("/board", [&gate, board](const FakeRequest&) {
        gate.passThrough();
        return FakeReply::page(board);
    });
    // A single site whose board address is the gated route, so the scanner's first fetch hangs
    // there.
    Editing editing(startRules, {formatSiteRecord({u"城市杂谈"_s, web.url(u"/board"), web.baseUrl(), u"城市杂谈"_s})});
    const auto releaseOnFailure = qScopeGuard([&gate] { gate.open(); }); // before the workers are joined
    // Title and microblog searching on. The editor turns all four off while open and brings these
    // values back on close.
    const Switches before{1, 0, 1, 0};
    editing.writeSwitches(before);
    editing.start();
    BoardScanner& scanner = editing.monitor->titles().scanner();
    editing.monitor->startWorkers();
    // Waits until the request has reached the server. The scanner's busy flag is then 1.
    QTRY_VERIFY(gate.entered());
    QCOMPARE(scanner.busy().load(), 1);

    // Runs while the editor waits: the main window is already disabled.
    bool waitedWhileFetching = false;
    QTimer releaser;
    // Fires every 5 ms while open() runs. It does nothing until the main window is disabled. Then
    // it records whether the editor was still hidden with the fetch in progress, stops itself and
    // releases the gate, once.
    connect(&releaser, &QTimer::timeout, this, [&] {
        if (editing.window->isEnabled())
            return;
        waitedWhileFetching = !editing.editor->isVisible() && scanner.busy() == 1;
        releaser.stop();
        gate.open();
    });
    releaser.start(5);
    std::size_t candidatesWhenShown = 0;
    int flagWhenShown = -1;
    // Captures the scanner's state at the moment the editor is shown, before open() returns.
    ShowWatcher watcher([&] {
        candidatesWhenShown = scanner.candidates().size();
        flagWhenShown = scanner.busy();
    });
    editing.editor->installEventFilter(&watcher);

    editing.open();
    QVERIFY(waitedWhileFetching);
    QCOMPARE(flagWhenShown, 0);
    QCOMPARE(candidatesWhenShown, std::size_t(4)); // the page came back and was read
    QCOMPARE(editing.switches(), (Switches{0, 0, 0, 0}));

    // After the wait the editor accepts an entry as usual.
    editing.enter(u"违章 建筑"_s, KeywordEntry::EnterKey);
    editing.editor->close();
    QCOMPARE(editing.fileLines(), startRules + QStringList{u"违章 建筑&1"_s});
    // Closing brings back the switches that were written before start.
    QCOMPARE(editing.switches(), before);
    editing.editor->removeEventFilter(&watcher);
}

QTEST_MAIN(TestKeywordEditor)
#include "TestKeywordEditor.moc"
