#include "app/Monitor.h"
#include "base/platform/Clock.h"
#include "config/ConfigFiles.h"
#include "fakeweb/FakeWeb.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/TitleSearch.h"
#include "search/watchedusers/WatchedUserIntake.h"
#include "search/watchedusers/WatchedUserSearch.h"
#include "store/ResultsDatabase.h"
#include "store/StoredWatchedUsers.h"
#include "support/PicturePosts.h"
#include "support/ScriptedDialogs.h"
#include "ui/MainWindow.h"
#include "ui/RowStateDelegate.h"
#include "ui/SideMenu.h"
#include "ui/TrayIcon.h"
#include "windows/CategoryView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QDateTime pinnedNow(QDate(2024, 5, 10), QTime(9, 30, 0));
const QString watchedPostLink = u"http://bbs.a.cn/t/1"_s;
const QString storedWatchedPost =
    u"insert into personr(用户,帖子标题,帖子链接,所在网站,发现时间,发现日期,读取否,重点) values "
    u"('老张','拆迁补偿何时到位','http://bbs.a.cn/t/1','天涯论坛','08:15:00','2024-05-10','0','0')"_s;

// Stands in for the browser: records the web links the desktop is asked to open.
class BrowserStandIn final : public QObject {
    Q_OBJECT

public:
    QStringList opened;

    BrowserStandIn()
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~BrowserStandIn() override
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    Q_INVOKABLE void open(const QUrl& url) { opened.append(url.toString()); }

private:
    const QStringList schemes{u"http"_s, u"https"_s};
};

// One run of the program on a scratch data directory.
struct Run {
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Monitor> monitor;
    std::unique_ptr<MainWindow> window;

    // The maker's service is on the address given, or nowhere.
    void start(const QString& serviceBase = {})
    {
        BuiltinSettings builtin = BuiltinSettings::defaults(dir.path());
        if (!serviceBase.isEmpty())
            builtin.serviceBase = serviceBase;
        monitor = std::make_unique<Monitor>(dir.path(), builtin, dialogs);
        monitor->start();
        window = std::make_unique<MainWindow>(*monitor, dialogs);
    }
    void writeSettings(const QStringList& lines) { QVERIFY(ConfigFiles(dir.path()).writeParameters(lines)); }
    void seedDatabase(const QStringList& statements)
    {
        ResultsDatabase db(QStringLiteral("seed"));
        db.openOrCreate(QDir(dir.path()).filePath(ResultsDatabase::fileName()));
        for (const QString& statement : statements)
            db.exec(statement);
    }
    QString text(const char* name) const { return window->findChild<QLabel*>(QLatin1String(name))->text(); }
    QTimer* timer(const char* name) const { return monitor->findChild<QTimer*>(QLatin1String(name)); }
    // The watched-user tab, shown.
    QTableView* showWatchedUserGrid() const
    {
        window->show();
        window->showTab(3);
        return window->findChild<QTableView*>(u"StringGrid4"_s);
    }
    QString storedReadMark() const
    {
        return StoredWatchedUsers(monitor->database()).findWatchedUserPost(u"老张"_s, watchedPostLink)->readMark;
    }
};

QWidget* topLevelWindow(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name)
            return widget;
    return nullptr;
}

void clickRow(QTableView* grid, int row, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(grid->viewport(), button, {}, grid->visualRect(grid->model()->index(row, 1)).center());
}

const QStringList allSearchesOff{QStringLiteral("http://a.cn/yq"),
                                 QStringLiteral("xx"),
                                 QStringLiteral("yy"),
                                 QStringLiteral("1"),
                                 QStringLiteral("1"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0")};
} // namespace

class TestMainWindow final : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixedNow(pinnedNow); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void withoutAnSmsNumberTheTrayItemsRefuse();
    void anApprovedSmsNumberLetsTheTrayItemsSendQueuedTexts();

    void controlsCarryTheirNames();
    void timersHaveTheirIntervals_data();
    void timersHaveTheirIntervals();
    void firstShowStartsTimersOnce();
    void pausedSearchesShowRedHeaders();
    void runningSearchesLeaveHeadersAlone();
    void parametersWindowSwitchesSearchesAtOnce();
    void savedPushSettingsSendFromNowOn();
    void recordsEntryOpensTheBrowser();
    void wipingTheResultsEndsTheRun();
    void keywordViewHoldsTheRankingWhileOpen();
    void storedHitsAndSettingsReachTheWindow();
    void loadWarningsAreShown();
    void tabsSwitchPanels();
    void quitQuestion_data();
    void quitQuestion();
    void unattendedRestartEndsTheRunWithoutAsking();
    void minimiseWithoutTrayCountsAsHidden();
    void rowColours_data();
    void rowColours();
    void releasingTheMouseOpensTheGridMenu();
    void sideMenuLightsUpUnderThePointer();
    void watchedUserHitLeavesTheCurrentRow();
    void clickOnAnEmptyWatchedUserRowDoesNothing();
    void clickOnAWatchedUserRowMarksItReadAndOpensIt_data();
    void clickOnAWatchedUserRowMarksItReadAndOpensIt();
    void clickOnAWatchedUserRowWithoutRecordOpensIt();
    void watchedUserLabelsRequestTheirWindow();
    void releasingTheMouseOverAHitPreviewsItsPictures_data();
    void releasingTheMouseOverAHitPreviewsItsPictures();
    void imagePreviewSwitchFollowsTheTrayItem();
};

void TestMainWindow::controlsCarryTheirNames()
{
    Run run;
    run.start();
    for (const char* name : {"Label7", "Label8", "Label9", "Label10", "Label11", "Label22", "Label40", "Label49",
                             "Label12", "Label47", "Label13", "Label14", "Label32", "Label33", "Label34"})
        QVERIFY2(run.window->findChild<QLabel*>(QLatin1String(name)), name);
    for (const char* name : {"Panel15", "Panel16", "Panel17", "Panel18", "Panel19", "Panel2"})
        QVERIFY2(run.window->findChild<QWidget*>(QLatin1String(name)), name);
    for (const char* name : {"StringGrid1", "StringGrid2", "StringGrid3", "StringGrid4"}) {
        auto* grid = run.window->findChild<QTableView*>(QLatin1String(name));
        QVERIFY2(grid, name);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE(grid->model()->columnCount(), 5);
        QVERIFY2(qobject_cast<RowStateDelegate*>(grid->itemDelegate()), name);
    }
    QCOMPARE(run.window->objectName(), QStringLiteral("TForm1"));
    QCOMPARE(run.window->windowTitle(), QStringLiteral("VestrelV4.1"));
    QCOMPARE(run.window->size(), QSize(888, 691));
    // Status lines carry crawled titles, which must never be read as markup.
    for (const char* name : {"Label11", "Label22", "Label32", "Label33"})
        QCOMPARE(run.window->findChild<QLabel*>(QLatin1String(name))->textFormat(), Qt::PlainText);
    QCOMPARE(run.text("Label14"), QStringLiteral("短信服务目前还未申请"));
}

void TestMainWindow::timersHaveTheirIntervals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("activeAtCreation");
    QTest::addColumn<bool>("activeAfterFirstShow");
    QTest::newRow("title intake") << QStringLiteral("Timer1") << 5000 << false << true;
    QTest::newRow("watched users") << QStringLiteral("Timer2") << 1000 << false << true;
    QTest::newRow("content intake") << QStringLiteral("Timer3") << 1000 << false << true;
    QTest::newRow("restart countdown") << QStringLiteral("Timer5") << 1000 << false << false;
    QTest::newRow("ranking") << QStringLiteral("Timer6") << 30000 << true << true;
    QTest::newRow("sms") << QStringLiteral("Timer7") << 1000 << false << true;
    QTest::newRow("news") << QStringLiteral("Timer8") << 1000 << true << true;
    QTest::newRow("worker start") << QStringLiteral("Timer9") << 1000 << false << true;
    QTest::newRow("microblog intake") << QStringLiteral("Timer10") << 1000 << false << true;
    QTest::newRow("ticker scrolling") << QStringLiteral("Timer11") << 10 << false << false;
}

void TestMainWindow::timersHaveTheirIntervals()
{
    QFETCH(QString, name);
    QFETCH(int, interval);
    QFETCH(bool, activeAtCreation);
    QFETCH(bool, activeAfterFirstShow);
    Run run;
    run.start();
    QTimer* timer = run.monitor->findChild<QTimer*>(name);
    QVERIFY(timer);
    QCOMPARE(timer->interval(), interval);
    QCOMPARE(timer->isActive(), activeAtCreation);
    run.window->show();
    QCOMPARE(timer->isActive(), activeAfterFirstShow);
}

void TestMainWindow::firstShowStartsTimersOnce()
{
    Run run;
    run.start();
    run.window->show();
    QVERIFY(run.timer("Timer9")->isActive());
    run.monitor->startWorkers();
    QVERIFY(!run.timer("Timer9")->isActive());

    run.window->hide();
    run.window->show();
    QVERIFY(!run.timer("Timer9")->isActive());
    QCOMPARE(run.text("Label34"), QStringLiteral("无人值守状态关闭"));
}

void TestMainWindow::pausedSearchesShowRedHeaders()
{
    Run run;
    run.writeSettings(allSearchesOff);
    run.start();
    run.window->show();
    QCOMPARE(run.text("Label49"), QString());
    run.monitor->startWorkers();
    const QList<std::pair<const char*, QString>> expected{
        {"Label40", QStringLiteral("当前搜素微博内容被您暂停，进入《参数设置》恢复")},
        {"Label22", QStringLiteral("帖子“内容”搜索暂停，进入《参数设置》恢复")},
        {"Label11", QStringLiteral("帖子“标题”搜索暂停，进入《参数设置》恢复")},
        {"Label49", QStringLiteral("当前论坛找人功能被您暂停，请进入《参数设置》恢复搜索")},
    };
    for (const auto& [name, text] : expected) {
        auto* label = run.window->findChild<QLabel*>(QLatin1String(name));
        QCOMPARE(label->text(), text);
        QVERIFY2(label->styleSheet().contains(QStringLiteral("#FF0000")), name);
    }
}

void TestMainWindow::runningSearchesLeaveHeadersAlone()
{
    Run run;
    run.start();
    run.window->show();
    run.monitor->startWorkers();
    QCOMPARE(run.text("Label11"), QString());
    QCOMPARE(run.text("Label22"), QString());
    QCOMPARE(run.text("Label40"), QString());
    QCOMPARE(run.text("Label49"), QStringLiteral("论坛找人功能正常启用中"));
}

void TestMainWindow::storedHitsAndSettingsReachTheWindow()
{
    Run run;
    run.seedDatabase({
        QStringLiteral("insert into data(帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字,读取否) values "
                       "('拆迁补偿','http://a.cn/1','天涯论坛','08:15:00','2024-05-10','0','拆迁','0')"),
        QStringLiteral("insert into person(用户,所在网站,重点) values ('老张','天涯论坛','1')"),
        QStringLiteral("insert into run(参数) values ('124')"),
        QStringLiteral("insert into sj(手机号码) values ('13800000000')"),
    });
    run.start();
    run.window->show();

    auto* grid = run.window->findChild<QTableView*>(QStringLiteral("StringGrid1"));
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral(" 拆迁补偿"));
    QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("8:15:00"));
    QCOMPARE(run.text("Label47"), QStringLiteral("老张(天涯论坛)、"));
    QCOMPARE(run.text("Label34"), QStringLiteral("离重启还有24:00:00"));
    QVERIFY(run.timer("Timer5")->isActive());
    QVERIFY(run.text("Label14").startsWith(QStringLiteral("开始运行时间：9:30:00")));
}

void TestMainWindow::loadWarningsAreShown()
{
    Run run;
    QVERIFY(ConfigFiles(run.dir.path()).writeRules({}));
    run.start();
    QVERIFY(run.dialogs.texts().contains(QStringLiteral("注意：监控关键字丢失，请启用备份！")));
    QCOMPARE(run.dialogs.shown.first().caption, QStringLiteral("提示"));
}

void TestMainWindow::tabsSwitchPanels()
{
    Run run;
    run.start();
    run.window->show();
    const char* panels[] = {"Panel16", "Panel17", "Panel18", "Panel19"};
    const char* captions[] = {"Label7", "Label8", "Label9", "Label10"};
    for (int tab : {2, 0, 3, 1}) {
        QTest::mouseClick(run.window->findChild<QLabel*>(QLatin1String(captions[tab])), Qt::LeftButton);
        QCOMPARE(run.window->currentTab(), tab);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(run.window->findChild<QWidget*>(QLatin1String(panels[i]))->isVisible(), i == tab);
    }
}

void TestMainWindow::quitQuestion_data()
{
    QTest::addColumn<bool>("fromTrayMenu");
    QTest::addColumn<bool>("answer");
    QTest::newRow("close, cancel") << false << false;
    QTest::newRow("close, ok") << false << true;
    QTest::newRow("tray, cancel") << true << false;
    QTest::newRow("tray, ok") << true << true;
}

void TestMainWindow::quitQuestion()
{
    QFETCH(bool, fromTrayMenu);
    QFETCH(bool, answer);
    Run run;
    run.start();
    run.window->show();
    run.dialogs.answers = {answer};
    if (fromTrayMenu)
        run.window->trayIcon()->menu()->findChild<QAction*>(QStringLiteral("N2"))->trigger();
    else
        QCOMPARE(run.window->close(), answer);

    QCOMPARE(run.dialogs.shown.size(), 1);
    QCOMPARE(run.dialogs.shown[0].text, QStringLiteral(" 确实要退出吗？"));
    QCOMPARE(run.dialogs.shown[0].caption, QStringLiteral("提示"));
    QCOMPARE(run.dialogs.shown[0].icon, Dialogs::Icon::Question);
    QCOMPARE(run.timer("Timer1")->isActive(), !answer);
    QCOMPARE(run.timer("Timer3")->isActive(), !answer);
    QVERIFY(!run.window->trayIcon()->isShown());
}

void TestMainWindow::unattendedRestartEndsTheRunWithoutAsking()
{
    Run run;
    run.seedDatabase({QStringLiteral("insert into run(参数) values ('11')")});
    run.start();
    run.window->show();
    QWidget* countdown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("TForm21"))
            countdown = window;
    }
    QVERIFY(countdown);
    UnattendedRestart& restart = run.monitor->unattendedRestart();

    for (int tick = 0; tick < 3422; ++tick)
        restart.tick();
    QVERIFY(countdown->isVisible());
    QCOMPARE(run.text("Label34"), QStringLiteral("离重启还有 00:02:58"));
    for (int tick = 0; tick < 180; ++tick)
        restart.tick();

    QVERIFY(restart.restartDue());
    QVERIFY(!countdown->isVisible());
    QVERIFY(run.dialogs.shown.isEmpty());
    QVERIFY(!run.timer("Timer5")->isActive());
    QVERIFY(!run.timer("Timer1")->isActive());
}

void TestMainWindow::minimiseWithoutTrayCountsAsHidden()
{
    QVERIFY(!TrayIcon::isAvailable());
    Run run;
    run.start();
    run.window->show();
    QVERIFY(!run.window->isHiddenForAlerts());
    run.window->showMinimized();
    QCoreApplication::processEvents();
    QVERIFY(run.window->isHiddenForAlerts());
    run.window->showFromTray();
    QVERIFY(!run.window->isHiddenForAlerts());
    QVERIFY(run.window->trayIcon()->menu()->findChild<QAction*>(QStringLiteral("N1")));
}

void TestMainWindow::rowColours_data()
{
    QTest::addColumn<QChar>("code");
    QTest::addColumn<bool>("current");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("text");
    const QColor grey(0x6A, 0x6A, 0x6A);
    QTest::newRow("read") << QChar(u'0') << false << QColor(0xFF, 0xFF, 0x99) << grey;
    QTest::newRow("new") << QChar(u'1') << false << QColor(Qt::white) << grey;
    QTest::newRow("highlighted") << QChar(u'2') << false << QColor(0xF7, 0xC0, 0x9F) << QColor(Qt::white);
    QTest::newRow("history") << QChar(u'3') << false << QColor(0xFF, 0xE1, 0xDF) << grey;
    QTest::newRow("current highlighted row")
        << QChar(u'2') << true << QColor(0xE5, 0xF4, 0xFB) << QColor(0x00, 0x00, 0x80);
}

void TestMainWindow::rowColours()
{
    QFETCH(QChar, code);
    QFETCH(bool, current);
    QFETCH(QColor, fill);
    QFETCH(QColor, text);
    const RowStateDelegate::Colours colours = RowStateDelegate::colours(code, current);
    QCOMPARE(colours.fill, fill);
    QCOMPARE(colours.text, text);
}

void TestMainWindow::releasingTheMouseOpensTheGridMenu()
{
    Run run;
    run.start();
    run.window->show();
    auto* titleGrid = run.window->findChild<QTableView*>(QStringLiteral("StringGrid1"));
    auto* titleMenu = run.window->findChild<QMenu*>(QStringLiteral("PopupMenu3"));
    QTest::mouseClick(titleGrid->viewport(), Qt::LeftButton, {}, QPoint(50, 5));
    QTRY_VERIFY(titleMenu->isVisible());
    titleMenu->hide();

    // The microblog grid opens its menu only on a row that holds a hit.
    run.window->showTab(2);
    auto* microblogGrid = run.window->findChild<QTableView*>(QStringLiteral("StringGrid3"));
    QTest::mouseClick(microblogGrid->viewport(), Qt::LeftButton, {}, QPoint(50, 5));
    QCoreApplication::processEvents();
    QVERIFY(!run.window->findChild<QMenu*>(QStringLiteral("PopupMenu5"))->isVisible());
    QVERIFY(!run.window->findChild<QMenu*>(QStringLiteral("PopupMenu4"))->isVisible());
}

// A channel saved on the push page sends in the running program from now on, without a restart.
void TestMainWindow::savedPushSettingsSendFromNowOn()
{
    Run run;
    run.start();
    QVERIFY(!run.monitor->pushDispatcher());
    run.window->show();
    QTest::mouseClick(run.window->findChild<QLabel*>(u"Label20"_s), Qt::LeftButton);
    QWidget* parameters = topLevelWindow(u"TForm12"_s);
    QVERIFY(parameters && parameters->isVisible());
    parameters->findChild<QTabWidget*>(u"parameterPages"_s)
        ->setCurrentWidget(parameters->findChild<QWidget*>(u"pushPage"_s));
    parameters->findChild<QLineEdit*>(u"pushWebhook"_s)->setText(u"http://127.0.0.1:9/hook?token=t1"_s);

    QTest::mouseClick(parameters->findChild<QPushButton*>(u"pushSave"_s), Qt::LeftButton);

    QVERIFY(run.dialogs.texts().contains(u"数据已保存！"_s));
    QVERIFY(run.monitor->pushDispatcher());
    QCOMPARE(parameters->findChild<QLabel*>(u"pushStatusWebhook"_s)->text(), u"Webhook：从未发送"_s);
}

void TestMainWindow::parametersWindowSwitchesSearchesAtOnce()
{
    Run run;
    run.start();
    run.window->show();
    QTest::mouseClick(run.window->findChild<QLabel*>(u"Label20"_s), Qt::LeftButton);
    QWidget* parameters = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"TForm12")
            parameters = widget;
    QVERIFY(parameters && parameters->isVisible());
    QVERIFY(!run.window->isEnabled());
    const auto clickBox = [parameters](const char* name) {
        QTest::mouseClick(parameters->findChild<QCheckBox*>(QLatin1String(name)), Qt::LeftButton, {}, QPoint(4, 4));
    };
    auto* titleHeader = run.window->findChild<QLabel*>(u"Label11"_s);

    clickBox("CheckBox4");
    QVERIFY(!run.monitor->switches().title);
    QCOMPARE(titleHeader->text(), u"帖子“标题”搜索暂停，进入《参数设置》恢复"_s);
    QVERIFY(titleHeader->styleSheet().contains(u"#FF0000"_s));
    clickBox("CheckBox4");
    QVERIFY(run.monitor->switches().title);
    QCOMPARE(titleHeader->text(), QString());
    QVERIFY(titleHeader->styleSheet().contains(u"#000080"_s));
    clickBox("CheckBox6");
    QCOMPARE(run.text("Label40"), u"当前搜素微博内容被您暂停，请进入《参数设置》恢复搜索"_s);
    clickBox("CheckBox11");
    clickBox("CheckBox11");
    QCOMPARE(run.text("Label49"), u"论坛找人功能正常启用中"_s);

    parameters->close();
    QVERIFY(run.window->isEnabled());
}

// Label16 opens the records browser; this window waits until it closes, as the browser waits for its statistics.
void TestMainWindow::recordsEntryOpensTheBrowser()
{
    Run run;
    run.start();
    run.window->show();
    QWidget* browser = topLevelWindow(u"TForm7"_s);
    QVERIFY(browser);
    QTest::mouseClick(run.window->findChild<QLabel*>(u"Label16"_s), Qt::LeftButton);
    QVERIFY(browser->isVisible());
    QVERIFY(!run.window->isEnabled());

    browser->findChild<QPushButton*>(u"bitbtn4"_s)->click(); // 显示统计数据
    QWidget* statistics = topLevelWindow(u"TForm8"_s);
    QVERIFY(statistics && statistics->isVisible());
    QVERIFY(!browser->isEnabled());
    statistics->close();
    QVERIFY(browser->isEnabled());

    browser->close();
    QVERIFY(run.window->isEnabled());
}

void TestMainWindow::wipingTheResultsEndsTheRun()
{
    Run run;
    run.start();
    run.window->show();
    QTest::mouseClick(run.window->findChild<QLabel*>(u"Label16"_s), Qt::LeftButton);
    topLevelWindow(u"TForm7"_s)->findChild<QPushButton*>(u"bitbtn2"_s)->click();
    QCOMPARE(run.dialogs.texts().last(), u"初始化成功,系统将重新启动。"_s);
    QVERIFY(!run.timer("Timer1")->isActive());
    QVERIFY(!run.window->trayIcon()->isShown());
}

// While the keyword view is open, this window waits and Timer6 does not refresh the ranking.
void TestMainWindow::keywordViewHoldsTheRankingWhileOpen()
{
    Run run;
    run.start();
    run.window->show();
    auto* view = qobject_cast<CategoryView*>(topLevelWindow(u"TForm11"_s));
    QVERIFY(view);
    QVERIFY(run.timer("Timer6")->isActive());
    emit run.window->categoryViewRequested(u"城管(2)"_s); // a click on the ranking bar
    QVERIFY(view->isVisible());
    QVERIFY(!run.window->isEnabled());
    QVERIFY(!run.timer("Timer6")->isActive());
    view->close();
    QVERIFY(run.window->isEnabled());
    QVERIFY(run.timer("Timer6")->isActive());
}

void TestMainWindow::sideMenuLightsUpUnderThePointer()
{
    SideMenu menu;
    menu.show();
    auto* keywords = menu.findChild<QWidget*>(QStringLiteral("Label19"));
    QEvent enter(QEvent::Enter);
    menu.setEntryEnabled(SideMenu::Keywords, false);
    QCoreApplication::sendEvent(keywords, &enter);
    QVERIFY(!menu.isHighlighted(SideMenu::Keywords)); // a disabled entry stays dark
    menu.setEntryEnabled(SideMenu::Keywords, true);
    QCoreApplication::sendEvent(keywords, &enter);
    QVERIFY(menu.isHighlighted(SideMenu::Keywords));
    menu.restoreAll();
    QVERIFY(!menu.isHighlighted(SideMenu::Keywords));
}

void TestMainWindow::watchedUserHitLeavesTheCurrentRow()
{
    Run run;
    run.start();
    QTableView* grid = run.showWatchedUserGrid();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    run.monitor->watchedUsers().hits().append(
        {u"老张"_s, u"天涯论坛"_s, u"拆迁补偿何时到位"_s, u"1"_s, watchedPostLink});
    run.monitor->watchedUsers().intake().tick();
    QCOMPARE(grid->model()->index(0, 1).data().toString(), u" 拆迁补偿何时到位"_s);
    QCOMPARE(grid->model()->index(0, 0).data(HitGridModel::RowStateRole).toString(), u"2"_s);
    QCOMPARE(grid->currentIndex().row(), 1);
}

void TestMainWindow::clickOnAnEmptyWatchedUserRowDoesNothing()
{
    Run run;
    run.seedDatabase({storedWatchedPost});
    run.start();
    QTableView* grid = run.showWatchedUserGrid();
    const BrowserStandIn browser;
    clickRow(grid, 1);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(run.monitor->watchedUsers().grid().rowState(0), RowState::New);
    QCOMPARE(run.storedReadMark(), u"0"_s);
    QVERIFY(browser.opened.isEmpty());
}

void TestMainWindow::clickOnAWatchedUserRowMarksItReadAndOpensIt_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left button") << Qt::LeftButton;
    QTest::newRow("right button") << Qt::RightButton;
}

void TestMainWindow::clickOnAWatchedUserRowMarksItReadAndOpensIt()
{
    QFETCH(Qt::MouseButton, button);
    Run run;
    run.seedDatabase({storedWatchedPost});
    run.start();
    QTableView* grid = run.showWatchedUserGrid();
    const BrowserStandIn browser;
    clickRow(grid, 0, button);
    QCOMPARE(run.monitor->watchedUsers().grid().rowState(0), RowState::Read);
    QCOMPARE(run.storedReadMark(), u"1"_s);
    QCOMPARE(browser.opened, QStringList{watchedPostLink});
}

void TestMainWindow::clickOnAWatchedUserRowWithoutRecordOpensIt()
{
    Run run;
    run.start();
    const QString link = u"http://bbs.a.cn/t/9"_s;
    run.monitor->watchedUsers().grid().appendHit({u" 路灯坏了"_s, u"老李"_s, u"9:00:00"_s, u"猫扑"_s},
                                                 {u"老李"_s, u"猫扑"_s, u"路灯坏了"_s, u"0"_s, link}, RowState::New);
    QTableView* grid = run.showWatchedUserGrid();
    const BrowserStandIn browser;
    clickRow(grid, 0);
    QCOMPARE(run.monitor->watchedUsers().grid().rowState(0), RowState::Read);
    QCOMPARE(browser.opened, QStringList{link});
}

// Each label opens the watched-users window; the main window waits for it to close.
void TestMainWindow::watchedUserLabelsRequestTheirWindow()
{
    Run run;
    run.start();
    run.showWatchedUserGrid();
    QSignalSpy requested(run.window.get(), &MainWindow::watchedUsersWindowRequested);
    auto* users = run.window->findChild<QLabel*>(u"Label47"_s);
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto form15 = std::find_if(windows.begin(), windows.end(),
                                     [](const QWidget* window) { return window->objectName() == u"TForm15"_s; });
    QVERIFY(form15 != windows.end());
    QWidget* watchedUsersWindow = *form15;
    for (QLabel* label : {users, run.window->findChild<QLabel*>(u"Label12"_s)}) {
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(watchedUsersWindow->isVisible());
        QVERIFY(!run.window->isEnabled());
        watchedUsersWindow->close();
        QVERIFY(run.window->isEnabled());
    }
    QCOMPARE(requested.size(), 2);

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(users, &enter);
    QVERIFY(users->font().underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(users, &leave);
    QVERIFY(!users->font().underline());
}

QTEST_MAIN(TestMainWindow)
void TestMainWindow::withoutAnSmsNumberTheTrayItemsRefuse()
{
    Run run;
    run.start();
    auto* item = run.window->trayIcon()->menu()->findChild<QAction*>(u"N8"_s);
    QVERIFY(item);

    item->trigger();

    QCOMPARE(run.text("Label14"), u"短信服务目前还未申请"_s);
    QCOMPARE(run.dialogs.shown.size(), 1);
    QVERIFY(run.dialogs.shown.first().text.startsWith(u"无法使用“短信提示服务”。"_s));
    QVERIFY(!item->isChecked());
}

void TestMainWindow::anApprovedSmsNumberLetsTheTrayItemsSendQueuedTexts()
{
    FakeWeb service;
    service.serveForm("/yq/yzsj.asp", FakeReply::page("<body text=\"#000000\">102024-5-1</body>"));
    service.serve("/yq/yqsjsend.asp", FakeReply::page("ok"));
    service.serveForm("/yq/addsj.asp", FakeReply::page("ok"));
    Run run;
    run.seedDatabase({u"insert into sj(手机号码) values('13800138000')"_s});
    run.start(service.url(u"/yq"));
    QTRY_COMPARE(run.text("Label14"), u"13800138000 可用"_s);
    const auto switchTargets = [&service] {
        QByteArrayList targets;
        for (const FakeRequest& request : service.requestsTo("/yq/yqsjsend.asp"))
            targets.append(request.target);
        return targets;
    };
    QCOMPARE(switchTargets(), QByteArrayList{"/yq/yqsjsend.asp?sjno=13800138000&sjsend=0"});

    auto* item = run.window->trayIcon()->menu()->findChild<QAction*>(u"N8"_s);
    item->trigger();
    run.monitor->smsQueue().enqueue(SmsQueue::Kind::Content, u"http://a.cn/1"_s, u"城管"_s);
    run.window->show(); // the first show starts Timer7

    QVERIFY(item->isChecked());
    QTRY_COMPARE(service.requestsTo("/yq/addsj.asp").size(), 1);
    QCOMPARE(service.requestsTo("/yq/addsj.asp").first().formValue("txt"), "%B3%C7%B9%DC"_ba.percentDecoded());
    QTRY_COMPARE(switchTargets().size(), 2);
    QCOMPARE(switchTargets().last(), "/yq/yqsjsend.asp?sjno=13800138000&sjsend=1"_ba);
    QVERIFY(run.dialogs.shown.isEmpty());
}

void TestMainWindow::releasingTheMouseOverAHitPreviewsItsPictures_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("gridName");
    QTest::addColumn<QString>("menuName");
    QTest::newRow("title grid") << 0 << u"0"_s << u"StringGrid1"_s << u"PopupMenu3"_s;
    QTest::newRow("content grid") << 1 << u"1"_s << u"StringGrid2"_s << u"PopupMenu4"_s;
}

void TestMainWindow::releasingTheMouseOverAHitPreviewsItsPictures()
{
    QFETCH(int, tab);
    QFETCH(QString, kind);
    QFETCH(QString, gridName);
    QFETCH(QString, menuName);
    FakeWeb web;
    web.serve("/t/1", PicturePosts::gbkPost(u"拆迁补偿"_s, {u"/pic/a.png"_s}));
    web.serve("/pic/a.png", PicturePosts::pngReply({300, 200}));
    Run run;
    QVERIFY(ConfigFiles(run.dir.path())
                .writeSites({formatSiteRecord({u"天涯论坛"_s, web.url(u"/board"), web.baseUrl(), u"天涯"_s})}));
    run.seedDatabase(
        {u"insert into data(帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字,读取否) values "
         u"('拆迁补偿','%1','天涯论坛','08:15:00','2024-05-10','%2','拆迁','0')"_s.arg(web.url(u"/t/1"), kind)});
    run.start();
    run.window->show();
    run.window->showTab(tab);
    auto* grid = run.window->findChild<QTableView*>(gridName);
    auto* menu = run.window->findChild<QMenu*>(menuName);
    clickRow(grid, 0);
    QWidget* preview = topLevelWindow(u"TForm22"_s);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->windowTitle(), u"拆迁补偿"_s);
    QTRY_VERIFY(menu->isVisible());
    menu->hide();
    // The picture's relative address was completed with the link prefix of the row's site.
    QTRY_VERIFY(!run.monitor->imagePreview().isFetchRunning());
    QCOMPARE(run.monitor->imagePreview().qualifyingIndices(), QList<int>{0});

    emit run.window->hiddenToTray();
    QVERIFY(!preview->isVisible());
}

// CheckBox1 switches previews off and N47 on again; the item is checked exactly while previews are on.
void TestMainWindow::imagePreviewSwitchFollowsTheTrayItem()
{
    Run run;
    run.seedDatabase({u"insert into data(帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字,读取否) values "
                      u"('拆迁补偿','http://a.cn/1','天涯论坛','08:15:00','2024-05-10','0','拆迁','0')"_s});
    run.start();
    run.window->show();
    QMenu* trayMenu = run.window->trayIcon()->menu();
    auto* resume = trayMenu->findChild<QAction*>(u"N47"_s);
    QCOMPARE(resume->text(), u"继续显示图像预览"_s);
    QCOMPARE(trayMenu->actions().indexOf(resume),
             trayMenu->actions().indexOf(trayMenu->findChild<QAction*>(u"N10"_s)) + 1);
    QVERIFY(resume->isCheckable());
    QVERIFY(resume->isChecked());

    QWidget* preview = topLevelWindow(u"TForm22"_s);
    auto* off = preview->findChild<QCheckBox*>(u"CheckBox1"_s);
    off->click();
    QVERIFY(!resume->isChecked());
    auto* grid = run.window->findChild<QTableView*>(u"StringGrid1"_s);
    clickRow(grid, 0);
    QVERIFY(!preview->isVisible());
    run.window->findChild<QMenu*>(u"PopupMenu3"_s)->hide();

    for (int click = 0; click < 2; ++click) {
        resume->trigger();
        QVERIFY(resume->isChecked());
        QVERIFY(!off->isChecked());
    }
    clickRow(grid, 0);
    QVERIFY(preview->isVisible());
    run.window->findChild<QMenu*>(u"PopupMenu3"_s)->hide();
}

#include "TestMainWindow.moc"
