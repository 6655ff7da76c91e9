/*
 * Tests the watched-users window from start to finish. Each test builds a scratch data directory
 * with board and parameter files and a seeded results database, starts a Monitor on it, and drives
 * the window through its named child widgets. The fixture struct handles widget lookup and mouse
 * clicks, and reads grids back as text. Free helpers turn users, parameters and bar charts into
 * string lists that can be compared. Dialogs are answered from a script and opened links are
 * recorded, so messages and URLs are checked without real dialogs or a browser. The clock is fixed
 * before each test and released after it, so every period and default date follows from one
 * Sunday.
 */
#include "app/Monitor.h"
#include "base/platform/Clock.h"
#include "config/ConfigFiles.h"
#include "search/watchedusers/WatchedUserSearch.h"
#include "store/StoredWatchedUsers.h"
#include "support/RecordingLinkOpener.h"
#include "support/ScriptedDialogs.h"
#include "support/SeededPostings.h"
#include "support/XlsxSheet.h"
#include "ui/MainWindow.h"
#include "windows/UserPostsWindow.h"
#include "windows/WatchedUsersWindow.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
using Switches = std::array<int, 4>; // title, content, microblog, forum user

// The fixed now set by init. The date pickers default to the day before it and to its own day, and
// the week, month and today periods are counted from it.
const QDateTime sundayNoon(QDate(2024, 5, 19), QTime(12, 0, 0));
// The first board's name ends with a blank, which the site choice leaves out; the last one's with a full-width
// blank, which is part of the name.
const QStringList boardLines{
    u"天涯论坛 http://bbs.tianya.cn/list-free-1.shtml&&&2http://bbs.tianya.cn&&&1天涯杂谈"_s,
    u"凯迪社区http://club.kdnet.net/list.asp?boardid=1&&&2http://club.kdnet.net&&&1猫眼看人"_s,
    u"西祠胡同http://www.xici.net/b39583/board.asp&&&2http://www.xici.net&&&1南京零距离"_s,
    u"大河论坛　http://bbs.dahe.cn/list-1.html&&&2http://bbs.dahe.cn&&&1大河杂谈"_s,
};
// Stored before each test in this order, so they get IDs 1 to 4 and fill grid rows 1 to 4. A key
// of "1" marks a key person and "0" an ordinary one.
const QList<WatchedUser> startUsers{
    {u"张三"_s, u"天涯论坛"_s, u"1"_s},
    {u"李四"_s, u"凯迪社区"_s, u"0"_s},
    {u"王五"_s, u"凯迪社区"_s, u"0"_s},
    {u"孙七"_s, u"凯迪社区"_s, u"0"_s},
};
// Each user is shown as "user(site)" followed by the list separator, which is also written after
// the last one.
const QString startSummary = u"张三(天涯论坛)、李四(凯迪社区)、王五(凯迪社区)、孙七(凯迪社区)、"_s;
// The users grid always ends with one blank row. Its cells have no items, so rows() reads them as
// null strings.
const QStringList emptyRow{QString(), QString(), QString(), QString()};

// Five fixed leading lines, then the four switches in the order title, content, microblog, forum
// user. The monitor reads each switch from its place in this order.
QStringList parameterLines(const Switches& switches)
{
    QStringList lines{u"http://a.cn/yq"_s, u"xx"_s, u"yy"_s, u"1"_s, u"1"_s};
    for (const int value : switches)
        lines << QString::number(value);
    return lines;
}

// Same "user|site|key" shape as personLines and finderLines, so the database, the finder and the
// expected list compare directly.
QStringList userLines(const QList<WatchedUser>& users)
{
    QStringList lines;
    for (const WatchedUser& user : users)
        lines << user.user + u'|' + user.site + u'|' + user.key;
    return lines;
}

// Reads only the first series and the first horizontal axis. Anything other than a one-set bar
// series yields the single line "no bar chart", so a comparison fails readably instead of
// crashing.
QStringList barTexts(const QChart* chart)
{
    QStringList texts;
    const auto* series = qobject_cast<QBarSeries*>(chart->series().value(0));
    const auto axes = chart->axes(Qt::Horizontal);
    const auto* categories = qobject_cast<QBarCategoryAxis*>(axes.value(0));
    if (!series || series->count() != 1 || !categories)
        return {u"no bar chart"_s};
    const QBarSet* bars = series->barSets().value(0);
    // Each bar becomes "category value", for example "1月 4" for four posts in the first month.
    for (int i = 0; i < bars->count(); ++i)
        texts << categories->at(i) + u' ' + QString::number(bars->at(i));
    return texts;
}

// A run of the program on a scratch data directory with its watched users, their posts and three boards.
struct WatchedUsersEditing {
    // Removed together with the fixture. The export test also writes its sheet here.
    QTemporaryDir dir;
    // Shared by the monitor and the window: records each message shown and each file choice, and
    // answers questions from its scripted list.
    ScriptedDialogs dialogs;
    RecordingLinkOpener links;
    std::unique_ptr<Monitor> monitor;
    // Declared after monitor, so it is destroyed first, before the monitor whose database and
    // pause it was built from.
    std::unique_ptr<WatchedUsersWindow> window;

    // Writes the files and seeds the database before any Monitor exists, so the monitor finds them
    // when it starts. By default all four switches are on.
    explicit WatchedUsersEditing(const Switches& switches = {1, 1, 1, 1})
    {
        const ConfigFiles files(dir.path());
        files.writeSites(boardLines);
        files.writeParameters(parameterLines(switches));
        // A separate connection named "seed" creates the database file under the name the monitor
        // will open later.
        ResultsDatabase seeding(u"seed"_s);
        seeding.openOrCreate(QDir(dir.path()).filePath(ResultsDatabase::fileName()));
        for (const WatchedUser& user : startUsers)
            StoredWatchedUsers(seeding).insertWatchedUser(user);
        // The seeded posts give every count expected by the ranking, chart and posts tests below.
        SeededPostings::seed(seeding);
    }
    void startMonitor()
    {
        // Used on its own when MainWindow is to build its own watched-users window.
        monitor = std::make_unique<Monitor>(dir.path(), BuiltinSettings::defaults(dir.path()), dialogs);
        monitor->start();
    }
    void start()
    {
        startMonitor();
        // The window gets the monitor's database, its live watched-user list, a config snapshot
        // and the editing pause. Adds and deletes therefore reach the monitor's list, which
        // finderLines reads.
        window = std::make_unique<WatchedUsersWindow>(
            WatchedUsersWindow::Sources{monitor->database(), monitor->watchedUsers().watchedUsers(),
                                        monitor->config().snapshot()},
            monitor->watchedUsersEditingPause(), dialogs, links);
    }
    void open()
    {
        window->open();
        // Waits for activation so that focus checks and mouse clicks land on this window.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    // Looks up a child by object name. The result is null when no child of that type has that
    // name.
    template <typename T> T* child(const char* name) const { return window->findChild<T*>(QLatin1String(name)); }
    QTableWidget* users() const { return child<QTableWidget>("StringGrid1"); }
    QTableWidget* ranking() const { return child<QTableWidget>("StringGrid2"); }
    // The posts window is a child of the watched-users window and is found by its object name.
    UserPostsWindow* posts() const { return child<UserPostsWindow>("TForm17"); }
    // Searches inside the posts window. Its grid shares the object name of the ranking grid, so
    // the search must start there.
    QTableWidget* postGrid() const { return posts()->findChild<QTableWidget*>(u"StringGrid2"_s); }
    QChartView* chart(const char* name) const { return child<QChartView>(name); }
    // click() emits clicked without mouse events, unlike the mouse clicks used for the radio
    // buttons and grids.
    void press(const char* name) const { child<QPushButton>(name)->click(); }
    void choosePeriod(int button) const
    {
        // The radio buttons are named RadioButton1 to RadioButton5. A mouse click sends the choice
        // through real event handling.
        QTest::mouseClick(child<QRadioButton>(qPrintable(u"RadioButton"_s + QString::number(button))), Qt::LeftButton);
    }

    // Reads every cell including header row 0. A cell without an item reads as a null string.
    static QList<QStringList> rows(const QTableWidget* grid)
    {
        QList<QStringList> texts;
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid->columnCount(); ++column)
                cells << (grid->item(row, column) ? grid->item(row, column)->text() : QString());
            texts << cells;
        }
        return texts;
    }
    // The ranked users as "rank user count", below the header row.
    QStringList ranked() const
    {
        QStringList lines;
        // mid(1) drops the header row.
        for (const QStringList& row : rows(ranking()).mid(1))
            lines << row.join(u' ');
        return lines;
    }
    static QPoint cellCentre(const QTableWidget* grid, int row, int column)
    {
        // visualRect is in viewport coordinates, which is why every click goes to the viewport.
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    static void click(QTableWidget* grid, int row, int column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, column));
    }
    // As the mouse does it: a click, then the second press that makes it a double click.
    static void doubleClick(QTableWidget* grid, int row)
    {
        // Column 1 is the user ID column.
        const QPoint centre = cellCentre(grid, row, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centre);
    }
    // siteIndex -1 leaves the combo box with no item selected, which the "no site" refusal needs.
    void add(const QString& user, int siteIndex, bool keyPerson)
    {
        child<QLineEdit>("Edit1")->setText(user);
        child<QComboBox>("Combobox1")->setCurrentIndex(siteIndex);
        child<QCheckBox>("CheckBox1")->setChecked(keyPerson);
        QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    }

    QStringList personLines() const
    {
        // Reads the person table through the monitor's own connection, ordered by ID, so rows come
        // in insertion order.
        QSqlQuery query(monitor->database().connection());
        query.exec(u"select 用户,所在网站,重点 from person order by ID"_s);
        QStringList lines;
        while (query.next())
            lines << query.value(0).toString() + u'|' + query.value(1).toString() + u'|' + query.value(2).toString();
        return lines;
    }
    // The monitor's in-memory list, which shows whether an edit reached the searching as well as
    // the table.
    QStringList finderLines() const { return userLines(*monitor->watchedUsers().watchedUsers().get()); }
    Switches switches() const
    {
        const SearchSwitches& now = monitor->switches();
        // Same order as Switches, so it compares against parameterLines input.
        return {now.title, now.content, now.microblog, now.forumUser};
    }
};
} // namespace

class TestWatchedUsersWindow final : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test. cleanup gives the real clock back so later tests are unaffected.
    void init() { Clock::setFixedNow(sundayNoon); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void opensWithTheWatchedUsersAndTheBoardSites();
    void mainWindowOpensItAndClosingSwitchesTheSearchesOn();
    void addRefusals_data();
    void addRefusals();
    void addingReachesPersonTheFinderAndTheSummary();
    void userOfABoardNamedWithAFullWidthBlankBelongsToIt();
    void doubleClickDeletesTheRowsUserAfterTheQuestion();
    void rankingFollowsThePeriodAndTheDays();
    void chartsShowOneUsersPostsPerMonthAndPerDay();
    void rankedUserOpensTheirPosts();
    void postsExportWithTheirLinks();
};

void TestWatchedUsersWindow::opensWithTheWatchedUsersAndTheBoardSites()
{
    WatchedUsersEditing editing;
    editing.start();
    // Typed before opening, to show that open clears the ID box and the key box.
    editing.child<QLineEdit>("Edit1")->setText(u"上次的"_s);
    editing.child<QCheckBox>("CheckBox1")->setChecked(true);
    editing.open();

    QCOMPARE(editing.window->windowTitle(), u"设置在论坛要关注的ID"_s);
    QCOMPARE(editing.window->size(), QSize(782, 412));
    QVERIFY(editing.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Opening turns the title and forum-user searches off. Content and microblog keep their
    // parameter values.
    QCOMPARE(editing.switches(), (Switches{0, 1, 1, 0}));
    QCOMPARE(WatchedUsersEditing::rows(editing.users()), (QList<QStringList>{
                                                             {QString(), u"ID"_s, u"所在网站"_s, u"重点关注"_s},
                                                             {u"1"_s, u"张三"_s, u"天涯论坛"_s, u"√"_s},
                                                             {u"2"_s, u"李四"_s, u"凯迪社区"_s, QString()},
                                                             {u"3"_s, u"王五"_s, u"凯迪社区"_s, QString()},
                                                             {u"4"_s, u"孙七"_s, u"凯迪社区"_s, QString()},
                                                             emptyRow,
                                                         }));
    for (const auto& [column, width] : {std::pair{0, 52}, {1, 101}, {2, 156}, {3, 66}})
        QCOMPARE(editing.users()->columnWidth(column), width);
    const auto* sites = editing.child<QComboBox>("Combobox1");
    QVERIFY(!sites->isEditable());
    // Four boards, named as the site choice derives them. The first loses its trailing blank and
    // the last keeps its full-width blank.
    QCOMPARE(sites->count(), 4);
    QCOMPARE((QStringList{sites->itemText(0), sites->itemText(1), sites->itemText(2), sites->itemText(3)}),
             (QStringList{u"天涯论坛"_s, u"凯迪社区"_s, u"西祠胡同"_s, u"大河论坛　"_s}));
    QVERIFY(editing.child<QLineEdit>("Edit1")->text().isEmpty());
    QVERIFY(!editing.child<QCheckBox>("CheckBox1")->isChecked());
    // The day before the fixed Sunday, and the Sunday itself.
    QCOMPARE(editing.child<QDateEdit>("DateTimePicker1")->date(), QDate(2024, 5, 18));
    QCOMPARE(editing.child<QDateEdit>("DateTimePicker2")->date(), QDate(2024, 5, 19));
    // Setting the days is no choice of the user: nothing is ranked yet.
    QCOMPARE(WatchedUsersEditing::rows(editing.ranking()), (QList<QStringList>{{u"排名"_s, u"用户ID"_s, u"数量"_s}}));
    // The first period button is selected by default.
    QVERIFY(editing.child<QRadioButton>("RadioButton1")->isChecked());
    QVERIFY(editing.dialogs.shown.isEmpty());
}

// Title search switched off in the parameters is on after the window closes, and so is the user finder.
void TestWatchedUsersWindow::mainWindowOpensItAndClosingSwitchesTheSearchesOn()
{
    WatchedUsersEditing editing({0, 1, 0, 1});
    editing.startMonitor();
    MainWindow main(*editing.monitor, editing.dialogs);
    main.show();
    const auto* summary = main.findChild<QLabel*>(u"Label47"_s);
    QCOMPARE(summary->text(), startSummary);
    WatchedUsersWindow* window = nullptr;
    // MainWindow makes the watched-users window a top-level widget named TForm15, so it is found
    // among the top-level widgets. If several match, the last one wins.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == u"TForm15")
            window = qobject_cast<WatchedUsersWindow*>(widget);
    }
    QVERIFY(window);
    QVERIFY(!window->isVisible());

    main.openWatchedUsersWindow();
    QVERIFY(window->isVisible());
    // The main window stays disabled for as long as the watched-users window is open.
    QVERIFY(!main.isEnabled());
    QVERIFY(window->isEnabled());
    // Forum user goes from 1 to 0 and title stays 0, as the parameters set it.
    QCOMPARE(editing.switches(), (Switches{0, 1, 0, 0}));

    window->findChild<QLineEdit*>(u"Edit1"_s)->setText(u"新人"_s);
    window->findChild<QComboBox*>(u"Combobox1"_s)->setCurrentIndex(2);
    window->findChild<QPushButton*>(u"Button1"_s)->click();
    // The add reaches the main window's summary label while the window is still open.
    QCOMPARE(summary->text(), startSummary + u"新人(西祠胡同)、"_s);

    window->close();
    QVERIFY(main.isEnabled());
    // Title and forum user are both switched on, even though the parameters had title off.
    QCOMPARE(editing.switches(), (Switches{1, 1, 0, 1}));
}

void TestWatchedUsersWindow::addRefusals_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("siteIndex");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // The ID is trimmed, so blanks alone count as no ID. Focus returns to the ID box.
    QTest::newRow("no ID, only blanks") << u"   "_s << 0 << u"必须输入要关注人物的论坛ID!"_s << u"Edit1"_s;
    QTest::newRow("no site") << u"新人"_s << -1 << u"必须选择对应的网站！"_s << u"Combobox1"_s;
    // The duplicate check compares the trimmed ID and the site. Focus goes to the site box.
    QTest::newRow("same ID on the same site, typed with blanks")
        << u" 张三 "_s << 0 << u"您输入的数据已存在！"_s << u"Combobox1"_s;
}

void TestWatchedUsersWindow::addRefusals()
{
    QFETCH(QString, typed);
    QFETCH(int, siteIndex);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    WatchedUsersEditing editing;
    editing.start();
    editing.open();
    QSignalSpy summaries(editing.window.get(), &WatchedUsersWindow::summaryChanged);
    // A snapshot of the person table, to show that a refused add writes nothing.
    const QStringList person = editing.personLines();

    editing.add(typed, siteIndex, true);

    QCOMPARE(editing.dialogs.shown.size(), 1);
    QCOMPARE(editing.dialogs.shown[0].caption, u"错误"_s);
    QCOMPARE(editing.dialogs.shown[0].text, message);
    QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Error);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QCOMPARE(editing.personLines(), person);
    QCOMPARE(editing.finderLines(), userLines(startUsers));
    // Header, four users and the blank row: six rows, unchanged.
    QCOMPARE(editing.users()->rowCount(), 6);
    QVERIFY(summaries.isEmpty());
}

void TestWatchedUsersWindow::addingReachesPersonTheFinderAndTheSummary()
{
    WatchedUsersEditing editing;
    editing.start();
    editing.open();
    QSignalSpy summaries(editing.window.get(), &WatchedUsersWindow::summaryChanged);

    // Stored trimmed, with key "1" because the box is checked.
    editing.add(u" 新人 "_s, 2, true);
    QVERIFY(editing.dialogs.shown.isEmpty());
    QCOMPARE(editing.personLines().last(), u"新人|西祠胡同|1"_s);
    QCOMPARE(editing.finderLines(), userLines(startUsers) + QStringList{u"新人|西祠胡同|1"_s});
    const QList<QStringList> grid = WatchedUsersEditing::rows(editing.users());
    QCOMPARE(grid.size(), 7);
    // The new user gets the next number, 5, and takes the row just before the blank row.
    QCOMPARE(grid[5], (QStringList{u"5"_s, u"新人"_s, u"西祠胡同"_s, u"√"_s}));
    QCOMPARE(grid[6], emptyRow);
    QCOMPARE(summaries.size(), 1);
    QCOMPARE(summaries[0][0].toString(), startSummary + u"新人(西祠胡同)、"_s);
    // What was typed and chosen stays for the next user.
    QCOMPARE(editing.child<QLineEdit>("Edit1")->text(), u" 新人 "_s);
    QCOMPARE(editing.child<QComboBox>("Combobox1")->currentIndex(), 2);

    // The same ID on another site is another watched user.
    editing.add(u"新人"_s, 0, false);
    QVERIFY(editing.dialogs.shown.isEmpty());
    // mid(4) skips the four starting users.
    QCOMPARE(editing.personLines().mid(4), (QStringList{u"新人|西祠胡同|1"_s, u"新人|天涯论坛|0"_s}));
    QCOMPARE(editing.finderLines().mid(4), (QStringList{u"新人|西祠胡同|1"_s, u"新人|天涯论坛|0"_s}));
    QCOMPARE(WatchedUsersEditing::rows(editing.users())[6], (QStringList{u"6"_s, u"新人"_s, u"天涯论坛"_s, QString()}));
}

// The finder searches a board for the users whose site is the board's name exactly.
void TestWatchedUsersWindow::userOfABoardNamedWithAFullWidthBlankBelongsToIt()
{
    WatchedUsersEditing editing;
    editing.start();
    editing.open();
    // The config snapshot keeps the full-width blank as part of the fourth board's name.
    const QString boardName = editing.monitor->config().snapshot().get()->sites.at(3).name;
    QCOMPARE(boardName, u"大河论坛　"_s);

    editing.add(u"新人"_s, 3, false);
    QVERIFY(editing.dialogs.shown.isEmpty());
    QCOMPARE(editing.personLines().last(), u"新人|"_s + boardName + u"|0"_s);
    QCOMPARE(editing.finderLines().last(), u"新人|"_s + boardName + u"|0"_s);
}

void TestWatchedUsersWindow::doubleClickDeletesTheRowsUserAfterTheQuestion()
{
    WatchedUsersEditing editing;
    editing.start();
    editing.open();
    editing.add(u"李四"_s, 0, false); // 李四 of 天涯论坛 as well as of 凯迪社区
    QSignalSpy summaries(editing.window.get(), &WatchedUsersWindow::summaryChanged);

    WatchedUsersEditing::doubleClick(editing.users(), 6); // the empty row: no question
    WatchedUsersEditing::doubleClick(editing.users(), 0); // the header
    QVERIFY(editing.dialogs.shown.isEmpty());

    // The first question is answered no, so all five person rows stay.
    editing.dialogs.answers = {false};
    // Row 5 holds the user added above on the first board. The same ID on another board is a
    // separate entry.
    WatchedUsersEditing::doubleClick(editing.users(), 5);
    QCOMPARE(editing.dialogs.shown.size(), 1);
    QCOMPARE(editing.dialogs.shown[0].caption, u"提示"_s);
    QCOMPARE(editing.dialogs.shown[0].text, u" 确实要删除当前数据吗？"_s);
    QCOMPARE(editing.dialogs.shown[0].icon, Dialogs::Icon::Question);
    QCOMPARE(editing.personLines().size(), 5);

    editing.dialogs.shown.clear();
    // No scripted answer is left, and the deletion that follows shows the question was taken as
    // yes.
    WatchedUsersEditing::doubleClick(editing.users(), 5);
    QCOMPARE(editing.dialogs.texts(), (QStringList{u" 确实要删除当前数据吗？"_s, u"数据已保存。"_s}));
    QCOMPARE(editing.dialogs.shown[1].icon, Dialogs::Icon::Information);
    // Only the entry of that row's site goes. The same ID on its original site stays, so deletion
    // is by user and site together.
    QCOMPARE(editing.personLines(), userLines(startUsers));
    QCOMPARE(editing.finderLines(), userLines(startUsers));
    QCOMPARE(summaries.last()[0].toString(), startSummary);

    editing.dialogs.shown.clear();
    // Row 2 is an original user. The remaining rows are renumbered 1 to 3.
    WatchedUsersEditing::doubleClick(editing.users(), 2);
    const QStringList left{u"张三|天涯论坛|1"_s, u"王五|凯迪社区|0"_s, u"孙七|凯迪社区|0"_s};
    QCOMPARE(editing.personLines(), left);
    QCOMPARE(editing.finderLines(), left);
    QCOMPARE(WatchedUsersEditing::rows(editing.users()), (QList<QStringList>{
                                                             {QString(), u"ID"_s, u"所在网站"_s, u"重点关注"_s},
                                                             {u"1"_s, u"张三"_s, u"天涯论坛"_s, u"√"_s},
                                                             {u"2"_s, u"王五"_s, u"凯迪社区"_s, QString()},
                                                             {u"3"_s, u"孙七"_s, u"凯迪社区"_s, QString()},
                                                             emptyRow,
                                                         }));
    QCOMPARE(summaries.last()[0].toString(), u"张三(天涯论坛)、王五(凯迪社区)、孙七(凯迪社区)、"_s);

    // The posts found for a user no longer watched stay and still count.
    editing.press("DxSpeedButton1");
    QVERIFY(editing.ranked().contains(u"2 李四 6"_s));
}

void TestWatchedUsersWindow::rankingFollowsThePeriodAndTheDays()
{
    WatchedUsersEditing editing;
    editing.start();
    editing.open();
    // All posts in the results, ranked by count. An unwatched user appears too, so the ranking is
    // not limited to watched users.
    const QStringList all{u"1 王五 8"_s, u"2 李四 6"_s, u"3 孙七 5"_s, u"4 张三 4"_s, u"5 赵六 2"_s};
    const QStringList thisWeek{u"1 李四 5"_s, u"2 张三 4"_s, u"3 赵六 2"_s};

    editing.press("DxSpeedButton2"); // a chart first, so that the button brings the ranking back
    editing.press("DxSpeedButton1");
    QVERIFY(editing.ranking()->isVisible());
    QVERIFY(!editing.chart("Chart1")->isVisible());
    QCOMPARE(WatchedUsersEditing::rows(editing.ranking()).value(0), (QStringList{u"排名"_s, u"用户ID"_s, u"数量"_s}));
    QCOMPARE(editing.ranked(), all);

    editing.choosePeriod(3); // 本周
    QCOMPARE(editing.ranked(), thisWeek);
    editing.choosePeriod(4); // 今天
    QCOMPARE(editing.ranked(), QStringList{u"1 张三 3"_s});
    editing.choosePeriod(2); // 本月
    QCOMPARE(editing.ranked(), (QStringList{u"1 李四 6"_s, u"2 张三 4"_s, u"3 赵六 2"_s, u"4 王五 1"_s}));

    // A day chosen ranks by the two days and leaves the period selected.
    editing.child<QDateEdit>("DateTimePicker1")->setDate(QDate(2024, 5, 12));
    // From 05-12 to 05-19, the end date still being the Sunday.
    QCOMPARE(editing.ranked(), (QStringList{u"1 李四 6"_s, u"2 张三 4"_s, u"3 赵六 2"_s}));
    editing.child<QDateEdit>("DateTimePicker2")->setDate(QDate(2024, 5, 13));
    // 05-12 to 05-13 leaves four posts: three for one user and one for another.
    QCOMPARE(editing.ranked(), (QStringList{u"1 李四 3"_s, u"2 张三 1"_s}));
    // The month button stays checked even though the ranking now follows the dates.
    QVERIFY(editing.child<QRadioButton>("RadioButton2")->isChecked());

    // A click on a watched user ranks again by the period selected.
    WatchedUsersEditing::click(editing.users(), 1, 1);
    // The four lines of the month ranking come back, not the date-range result.
    QCOMPARE(editing.ranked().size(), 4);
    // The custom period ranks by the two pickers, 05-12 to 05-13, giving the same two lines as
    // before.
    editing.choosePeriod(5); // 自选
    QCOMPARE(editing.ranked(), (QStringList{u"1 李四 3"_s, u"2 张三 1"_s}));
    // A start date after the end date matches no post.
    editing.child<QDateEdit>("DateTimePicker1")->setDate(QDate(2024, 5, 14));
    QVERIFY(editing.ranked().isEmpty());
    editing.choosePeriod(1); // 全部
    QCOMPARE(editing.ranked(), all);
}

void TestWatchedUsersWindow::chartsShowOneUsersPostsPerMonthAndPerDay()
{
    WatchedUsersEditing editing;
    editing.start();
    editing.open();
    QChartView* months = editing.chart("Chart1");
    QChartView* days = editing.chart("Chart2");

    // Selecting a row in the users grid chooses the user whose posts the charts show.
    WatchedUsersEditing::click(editing.users(), 4, 1); // 孙七
    editing.press("DxSpeedButton2");
    QVERIFY(months->isVisible());
    QVERIFY(!days->isVisible());
    QVERIFY(!editing.ranking()->isVisible());
    const QChart* chart = months->chart();
    QCOMPARE(chart->title(), u"孙七-月发帖/回帖分布图"_s);
    // Only months that have posts get a bar, labelled as month number plus "月".
    QCOMPARE(barTexts(chart), (QStringList{u"1月 4"_s, u"3月 1"_s}));
    const auto* series = qobject_cast<QBarSeries*>(chart->series().value(0));
    QVERIFY(!series->isLabelsVisible());
    QCOMPARE(series->barSets().value(0)->color(), QColor(0x00, 0x40, 0x80));
    QVERIFY(!chart->legend()->isVisible());
    QVERIFY(chart->titleFont().bold());
    QCOMPARE(chart->titleFont().pixelSize(), 14);
    QCOMPARE(chart->titleBrush().color(), QColor(0x00, 0x80, 0x00));

    // A click on another watched user while the month chart is in view charts that user.
    WatchedUsersEditing::click(editing.users(), 3, 2); // 王五
    QCOMPARE(chart->title(), u"王五-月发帖/回帖分布图"_s);
    QCOMPARE(barTexts(chart), (QStringList{u"4月 6"_s, u"5月 2"_s}));
    // The chart is rebuilt with one series for the new user rather than gaining a second one.
    QCOMPARE(chart->series().size(), 1);

    editing.press("DxSpeedButton3");
    QVERIFY(days->isVisible());
    QVERIFY(!months->isVisible());
    QCOMPARE(days->chart()->title(), u"王五-日发帖/回帖分布图"_s);
    // Days of the month are summed across all months. This user's 6 + 2 posts by month become 1 +
    // 1 + 6 by day, still 8.
    QCOMPARE(barTexts(days->chart()), (QStringList{u"1日 1"_s, u"15日 1"_s, u"30日 6"_s}));
    WatchedUsersEditing::click(editing.users(), 4, 1);
    // The day chart also follows a click on a user. Month counts 4 + 1 become day counts 1 + 2 + 1
    // + 1, still 5.
    QCOMPARE(barTexts(days->chart()), (QStringList{u"5日 1"_s, u"20日 2"_s, u"21日 1"_s, u"31日 1"_s}));
}

void TestWatchedUsersWindow::rankedUserOpensTheirPosts()
{
    using SeededPostings::link;
    WatchedUsersEditing editing;
    editing.start();
    // A single post by an unwatched user whose link is not a web page, so that user ranks last
    // with one post.
    editing.monitor->database().exec(
        u"insert into personr(用户,帖子标题,帖子链接,所在网站,发现时间,发现日期) values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6)"_s,
        {u"钱八"_s, u"不是网页的链接"_s, u"javascript:alert(1)"_s, u"西祠胡同"_s, QTime(8, 0, 0), QDate(2024, 5, 2)});
    editing.open();
    editing.press("DxSpeedButton1");

    // A click on the header row opens no posts window.
    WatchedUsersEditing::click(editing.ranking(), 0, 1); // the header
    QVERIFY(!editing.posts()->isVisible());
    // Any column of a ranked row opens that user's posts. Here it is the count column.
    WatchedUsersEditing::click(editing.ranking(), 2, 2); // 李四's count
    UserPostsWindow* posts = editing.posts();
    QVERIFY(posts->isVisible());
    QCOMPARE(posts->windowTitle(), u"个人发帖/回帖数据查询"_s);
    QCOMPARE(posts->size(), QSize(793, 506));
    // The label repeats the six-post count shown in the ranking.
    QCOMPARE(posts->findChild<QLabel*>(u"Label1"_s)->text(), u"网民ID: \"李四\" 共有：6条记录"_s);
    const QList<QStringList> rows = WatchedUsersEditing::rows(editing.postGrid());
    QCOMPARE(rows.size(), 6);
    // Newest first. The title is shown with a leading blank.
    QCOMPARE(rows[0], (QStringList{u"1"_s, u" 李四的帖子 05-16 21:30:05"_s, u"李四"_s, u"2024/5/16"_s, u"凯迪社区"_s}));
    QCOMPARE(rows[5], (QStringList{u"6"_s, u" 李四的帖子 05-12 23:59:59"_s, u"李四"_s, u"2024/5/12"_s, u"凯迪社区"_s}));

    // Row 1 is the second-newest post, from 09:15, so its seeded link is the one opened.
    WatchedUsersEditing::click(editing.postGrid(), 1, 3);
    QCOMPARE(editing.links.opened, QStringList{link(u"李四"_s, QDate(2024, 5, 16), QTime(9, 15, 0), 0)});

    // The next user's list replaces the rows and their links; a link that is no web page stays closed.
    const int lastRank = editing.ranking()->rowCount() - 1;
    QCOMPARE(editing.ranking()->item(lastRank, 1)->text(), u"钱八"_s);
    WatchedUsersEditing::click(editing.ranking(), lastRank, 0);
    QCOMPARE(WatchedUsersEditing::rows(editing.postGrid()).size(), 1);
    // The non-web link is not opened, so the list of opened links stays at one.
    WatchedUsersEditing::click(editing.postGrid(), 0, 1);
    QCOMPARE(editing.links.opened.size(), 1);
}

void TestWatchedUsersWindow::postsExportWithTheirLinks()
{
    using SeededPostings::link;
    using SeededPostings::title;
    WatchedUsersEditing editing;
    editing.start();
    editing.open();
    editing.press("DxSpeedButton1");
    WatchedUsersEditing::click(editing.ranking(), 2, 1); // 李四
    // Chosen without an extension. The export adds ".xlsx", as the path read back below shows.
    const QString chosen = QDir(editing.dir.path()).filePath(u"个人发帖"_s);
    editing.dialogs.fileNames = {chosen};

    // The posts window's own export button, which shares its name with the ranking button of the
    // watched-users window.
    editing.posts()->findChild<QPushButton*>(u"DxSpeedButton1"_s)->click();

    QCOMPARE(editing.dialogs.choices.size(), 1);
    // The proposed name ends with the fixed date, written without zero padding.
    QCOMPARE(editing.dialogs.choices[0].proposedName, u"网络舆情监控数据-个人发帖-回帖数据2024-5-19"_s);
    QVERIFY(editing.dialogs.choices[0].filter.isEmpty());
    QCOMPARE(editing.dialogs.texts(), QStringList{u"成功地导出数据到电子表格！"_s});
    const QString user = u"李四"_s;
    const QDate may16(2024, 5, 16);
    // Newest first, the same order the posts grid shows.
    const QList<std::pair<QDate, QTime>> order{
        {may16, QTime(21, 30, 5)},
        {may16, QTime(9, 15, 0)},
        {may16, QTime(8, 0, 0)},
        {QDate(2024, 5, 13), QTime(7, 30, 0)},
        {QDate(2024, 5, 13), QTime(7, 0, 0)},
        {QDate(2024, 5, 12), QTime(23, 59, 59)},
    };
    QList<QStringList> sheet{{u"序号"_s, u"帖子标题"_s, u"发帖人"_s, u"发现日期"_s, u"所在网站"_s, u"帖子链接"_s}};
    for (int i = 0; i < order.size(); ++i) {
        const auto& [day, time] = order[i];
        // The sheet adds a link column that the grid lacks. Dates are written as year/month/day
        // without padding.
        sheet << QStringList{QString::number(i + 1), u' ' + title(user, day, time), user, day.toString(u"yyyy/M/d"),
                             u"凯迪社区"_s,          link(user, day, time, 0)};
    }
    QCOMPARE(XlsxSheet::rows(chosen + u".xlsx"_s), sheet);
}

// Creates the QApplication the widgets need and runs each test slot between init and cleanup.
QTEST_MAIN(TestWatchedUsersWindow)
#include "TestWatchedUsersWindow.moc"
