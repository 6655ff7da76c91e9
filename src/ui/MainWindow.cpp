#include "ui/MainWindow.h"

#include "actions/ResultActions.h"
#include "actions/WatchedUserActions.h"
#include "alerts/push/PushDispatcher.h"
#include "app/Monitor.h"
#include "base/log/LogCategories.h"
#include "base/platform/Dialogs.h"
#include "base/platform/Product.h"
#include "config/ConfigFiles.h"
#include "preview/ImagePreview.h"
#include "search/content/ContentIntake.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogIntake.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/TitleIntake.h"
#include "search/title/TitleSearch.h"
#include "search/watchedusers/WatchedUserSearch.h"
#include "store/StoredWatchedUsers.h"
#include "ui/AlertPopups.h"
#include "ui/AppIcon.h"
#include "ui/ImagePreviewWindow.h"
#include "ui/LegendStrip.h"
#include "ui/MainWindowLook.h"
#include "ui/MicroblogPopup.h"
#include "ui/PostPopup.h"
#include "ui/ResultMenus.h"
#include "ui/ResultTabPage.h"
#include "ui/SideMenu.h"
#include "ui/StatusLines.h"
#include "ui/TabStrip.h"
#include "ui/TrayIcon.h"
#include "ui/WatchedUserPopup.h"
#include "windows/BriefingEditor.h"
#include "windows/CategoryView.h"
#include "windows/KeywordEditor.h"
#include "windows/KeywordStatisticsWindow.h"
#include "windows/MicroblogSettings.h"
#include "windows/ParametersWindow.h"
#include "windows/RecordsBrowser.h"
#include "windows/RestartCountdownWindow.h"
#include "windows/SiteEditor.h"
#include "windows/WatchedUsersWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTableView>
#include <QTimer>

namespace {
constexpr QSize windowSize(888, 691);

// What the windows' row actions reach: the database, the collection server, the page client's settings, the boxes
// and the browser.
ResultActions::Services actionServices(Monitor& monitor, Dialogs& dialogs, LinkOpener& links)
{
    return {
        monitor.database(), monitor.serviceClient(), monitor.config().snapshot(), monitor.builtin(), dialogs, links};
}

// The link prefix of the first site of that name; none when no site carries it.
std::optional<QString> sitePrefix(const Configuration& config, const QString& siteName)
{
    for (const SiteRecord& site : config.sites) {
        if (site.name == siteName)
            return site.prefix;
    }
    return std::nullopt;
}
} // namespace

MainWindow::MainWindow(Monitor& monitor, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent)
    , m_monitor(monitor)
    , m_dialogs(dialogs)
    , m_tray(new TrayIcon(monitor.alerts(), monitor.sms(), this))
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(Product::title());
    setWindowIcon(appIcon());
    setFixedSize(windowSize);
    setStyleSheet(QStringLiteral("#TForm1 { background: #F4F8FC; }"));
    centre();

    buildBanner();
    buildSideMenu();
    m_tabStrip = new TabStrip(m_monitor.newsTicker(), m_linkOpener, this);
    connect(m_tabStrip, &TabStrip::tabClicked, this, &MainWindow::showTab);
    buildResultPages();
    m_statusLines = new StatusLines(windowSize.width(), this);
    auto* legend = new LegendStrip(this);
    connect(&m_monitor, &Monitor::rankingRefreshed, legend, &LegendStrip::showRanking);
    connect(legend, &LegendStrip::categoryViewRequested, this, &MainWindow::categoryViewRequested);
    buildAlertPopups();
    buildKeywordEditor();
    buildSiteEditor();
    buildMicroblogSettings();
    buildWatchedUsersWindow();
    buildRestartCountdown();
    buildParametersWindow();
    buildRecordsBrowser();
    buildCategoryView();
    buildBriefingEditor();
    buildImagePreview();

    showStartupTexts();
    connectTitleIntake();
    connectResultActions();
    connectContentIntake();
    connectMicroblogIntake();
    showTab(0);

    connect(&m_monitor, &Monitor::workersStarted, this, &MainWindow::showPausedSearches);
    connect(&m_monitor, &Monitor::startStatusTextChanged, m_statusLines, &StatusLines::showStart);
    connect(m_tray, &TrayIcon::showMainWindowRequested, this, &MainWindow::showFromTray);
    connect(m_tray, &TrayIcon::quitRequested, this, &MainWindow::requestQuit);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildBanner()
{
    auto* banner = MainWindowLook::placeLabel(this, "WebBrowser1", QRect(0, 0, windowSize.width(), 130),
                                              Product::title() + QStringLiteral("  网络舆情监控"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2F80D0, "
                                         "stop:1 #1B5FA8); color: white; font-size: 30px; font-weight: bold;"));
}

void MainWindow::buildSideMenu()
{
    m_sideMenu = new SideMenu(this);
    m_sideMenu->setGeometry(5, 135, 91, 483);
    for (int entry = 0; entry < SideMenu::EntryCount; ++entry)
        m_sideMenu->setEntryEnabled(SideMenu::Entry(entry), false);
}

void MainWindow::connectTitleIntake()
{
    TitleIntake& intake = m_monitor.titles().intake();
    connect(&intake, &TitleIntake::siteStatusChanged, m_pages[0]->status(), &QLabel::setText);
    connect(&intake, &TitleIntake::scanStatusChanged, m_statusLines, &StatusLines::showTitleScan);
    // The empty row below the newest hit becomes the current row, so the hit shows its own colour.
    connect(&intake, &TitleIntake::hitRowAdded, this, [this](int row) { grid(0)->selectRow(row + 1); });
}

void MainWindow::connectContentIntake()
{
    ContentIntake& intake = m_monitor.contents().intake();
    connect(&intake, &ContentIntake::readingStatusChanged, m_pages[1]->status(), &QLabel::setText);
    connect(&intake, &ContentIntake::readCountChanged, m_statusLines, &StatusLines::showContentReading);
    connect(&intake, &ContentIntake::hitRowAdded, this, [this](int row) { grid(1)->selectRow(row + 1); });
}

void MainWindow::connectMicroblogIntake()
{
    MicroblogIntake& intake = m_monitor.microblogs().intake();
    connect(&intake, &MicroblogIntake::storingStatusChanged, m_pages[2]->status(), &QLabel::setText);
    connect(&intake, &MicroblogIntake::hitRowAdded, this, [this](int row) { grid(2)->selectRow(row + 1); });
}

void MainWindow::buildResultMenus()
{
    for (int tab = 0; tab < 3; ++tab) {
        m_menus[static_cast<size_t>(tab)] = makeResultMenu(tab, this);
        grid(tab)->viewport()->installEventFilter(this);
        grid(tab)->viewport()->setMouseTracking(true);
    }
    grid(3)->viewport()->installEventFilter(this);
    grid(3)->viewport()->setMouseTracking(true);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    for (int tab = 0; tab < TabCount; ++tab) {
        if (!m_pages[static_cast<size_t>(tab)] || watched != grid(tab)->viewport())
            continue;
        if (event->type() == QEvent::MouseMove)
            m_sideMenu->restoreAll();
        else if (event->type() == QEvent::MouseButtonRelease && m_menus[static_cast<size_t>(tab)])
            openResultMenu(tab, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        else if (event->type() == QEvent::MouseButtonRelease && tab == 3)
            openCurrentWatchedUserPost();
    }
    return QWidget::eventFilter(watched, event);
}

// The watched-user grid has no menu: a click opens the post of the current row.
void MainWindow::openCurrentWatchedUserPost()
{
    openWatchedUserPost(m_monitor.watchedUsers().grid(), grid(3)->currentIndex().row(),
                        StoredWatchedUsers(m_monitor.database()), m_linkOpener);
}

void MainWindow::openResultMenu(int tab, const QPoint& position)
{
    if (m_selectionByProgram)
        return;
    previewCurrentRow(tab);
    // The microblog grid has no menu for its empty rows.
    const int row = grid(tab)->currentIndex().row();
    if (tab == 2 && grid(tab)->model()->index(row, 1).data().toString().isEmpty())
        return;
    m_menus[static_cast<size_t>(tab)]->popup(position);
}

// Releasing the mouse over the title or the content grid previews the pictures of the current row's post.
void MainWindow::previewCurrentRow(int tab)
{
    const int row = grid(tab)->currentIndex().row();
    const auto preview = [this](const auto* hit) {
        if (hit)
            m_monitor.imagePreview().start(hit->link, hit->title, sitePrefix(*m_monitor.config().current(), hit->site));
    };
    if (tab == 0)
        preview(m_monitor.titles().grid().record(row));
    else if (tab == 1)
        preview(m_monitor.contents().grid().record(row));
}

void MainWindow::buildResultPages()
{
    HitGridModel* models[TabCount] = {&m_monitor.titles().grid(), &m_monitor.contents().grid(),
                                      &m_monitor.microblogs().grid(), &m_monitor.watchedUsers().grid()};
    for (int tab = 0; tab < TabCount; ++tab)
        m_pages[static_cast<size_t>(tab)] = new ResultTabPage(tab, *models[tab], this);
    connect(m_pages[3], &ResultTabPage::watchedUsersWindowRequested, this, &MainWindow::watchedUsersWindowRequested);
    buildResultMenus();
}

QTableView* MainWindow::grid(int tab) const
{
    return m_pages[static_cast<size_t>(tab)]->grid();
}

void MainWindow::showStartupTexts()
{
    m_statusLines->showStart(m_monitor.startStatusText());
    m_pages[3]->watchedUsers()->setText(m_monitor.watchedUserSummary());
    if (m_monitor.switches().forumUser)
        m_pages[3]->showForumUserSearchOn();
}

void MainWindow::showPausedSearches()
{
    for (int tab = 0; tab < TabCount; ++tab) {
        if (!m_monitor.switches().of(SearchKind(tab)))
            m_pages[static_cast<size_t>(tab)]->showPausedAtStart();
    }
}

// A search switched in the parameters window: its tab header tells at once.
void MainWindow::showSearchSwitched(SearchKind kind, bool on)
{
    m_pages[static_cast<size_t>(kind)]->showSwitched(on);
}

void MainWindow::showTab(int tab)
{
    if (tab < 0 || tab >= TabCount)
        return;
    m_currentTab = tab;
    for (int i = 0; i < TabCount; ++i)
        m_pages[static_cast<size_t>(i)]->setVisible(i == tab);
    m_tabStrip->showCurrent(tab);
}

void MainWindow::centre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    move((screen->geometry().width() - width()) / 2, (screen->availableGeometry().height() - height()) / 2);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    noteAlertVisibility();
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    qCInfo(lcApp) << "main window shown";
    m_monitor.firstShow();
    m_monitor.showOtherWatchersHits();
    setWindowTitle(Product::title());
    m_statusLines->showProduct(Product::title());
    m_statusLines->showRestart(m_monitor.restartStatusText());
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        noteAlertVisibility();
    if (event->type() == QEvent::WindowStateChange && isMinimized() && TrayIcon::isAvailable())
        QTimer::singleShot(0, this, &MainWindow::hideToTray);
}

void MainWindow::hideToTray()
{
    m_tray->show();
    emit hiddenToTray();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    hide();
}

bool MainWindow::isHiddenForAlerts() const
{
    return !isVisible() || isMinimized();
}

void MainWindow::showFromTray()
{
    centre();
    bringBack();
}

void MainWindow::requestQuit()
{
    if (m_dialogs.confirm(QStringLiteral(" 确实要退出吗？")))
        quitConfirmed();
}

void MainWindow::quitConfirmed()
{
    if (m_quitting)
        return;
    m_quitting = true;
    m_monitor.shutdown();
    m_tray->remove();
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_quitting) {
        event->accept();
        return;
    }
    event->ignore();
    try {
        requestQuit();
    } catch (...) {
        // A failure while asking leaves the window open, as a Cancel would.
        return;
    }
    if (m_quitting)
        event->accept();
}

void MainWindow::buildAlertPopups()
{
    m_alertPopups = std::make_unique<AlertPopups>(m_monitor.alerts(), m_linkOpener);
    connect(&m_alertPopups->post(), &PostPopup::returnRequested, this, &MainWindow::selectAlertRows);
    const std::array<AlertPopup*, 3> popups{&m_alertPopups->post(), &m_alertPopups->microblog(),
                                            &m_alertPopups->watchedUser()};
    for (AlertPopup* popup : popups)
        connect(popup, &AlertPopup::mainWindowRequested, this, &MainWindow::bringBack);
}

void MainWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    noteAlertVisibility();
}

// The pop-ups speak only while this window is out of sight; each time it goes, the return link of the
// post pop-up starts again from the next alert.
void MainWindow::noteAlertVisibility()
{
    AlertCenter& alerts = m_monitor.alerts();
    const bool hidden = isHiddenForAlerts();
    if (hidden && !alerts.mainWindowHidden())
        alerts.clearFirstAlertMarks();
    alerts.setMainWindowHidden(hidden);
}

void MainWindow::bringBack()
{
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::selectAlertRows(int titleRow, int contentRow)
{
    const auto selectRow = [this](QTableView* grid, int row) {
        if (row <= 0 || row >= grid->model()->rowCount())
            return;
        const QScopedValueRollback byProgram(m_selectionByProgram, true);
        const QModelIndex index = grid->model()->index(row, 0);
        grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        grid->scrollTo(index);
    };
    selectRow(grid(0), titleRow);
    selectRow(grid(1), contentRow);
}

void MainWindow::buildKeywordEditor()
{
    m_keywordEditor = std::make_unique<KeywordEditor>(m_monitor.config(), m_monitor.keywordEditingPause(), m_dialogs);
    m_sideMenu->setEntryEnabled(SideMenu::Keywords, true);
    connect(m_sideMenu, &SideMenu::entryClicked, this, [this](SideMenu::Entry entry) {
        if (entry == SideMenu::Keywords)
            openKeywordEditor();
    });
    connect(m_keywordEditor.get(), &KeywordEditor::closed, this, &MainWindow::editorClosed);
}

void MainWindow::openKeywordEditor()
{
    waitForEditor();
    m_keywordEditor->open();
}

void MainWindow::buildSiteEditor()
{
    m_siteEditor =
        std::make_unique<SiteEditor>(m_monitor.config(), m_monitor.siteEditingPause(), m_monitor.builtin(),
                                     SiteEditor::Directory{StoredForumDirectory(m_monitor.database()),
                                                           m_monitor.serviceClient(), m_monitor.forumDirectory()},
                                     m_dialogs, m_linkOpener);
    m_sideMenu->setEntryEnabled(SideMenu::Sites, true);
    connect(m_sideMenu, &SideMenu::entryClicked, this, [this](SideMenu::Entry entry) {
        if (entry == SideMenu::Sites)
            openSiteEditor();
    });
    connect(m_siteEditor.get(), &SiteEditor::closed, this, &MainWindow::editorClosed);
}

void MainWindow::openSiteEditor()
{
    waitForEditor();
    m_siteEditor->open();
}

void MainWindow::buildMicroblogSettings()
{
    m_microblogSettings = std::make_unique<MicroblogSettings>(m_monitor.config(), m_monitor.microblogEditingPause(),
                                                              m_monitor.builtin(), m_dialogs, m_linkOpener);
    m_sideMenu->setEntryEnabled(SideMenu::Microblogs, true);
    connect(m_sideMenu, &SideMenu::entryClicked, this, [this](SideMenu::Entry entry) {
        if (entry == SideMenu::Microblogs)
            openMicroblogSettings();
    });
    // Unlike the forum editors' closing, this one leaves the status line as it is.
    connect(m_microblogSettings.get(), &MicroblogSettings::closed, this, [this] { setEnabled(true); });
}

void MainWindow::openMicroblogSettings()
{
    waitForEditor();
    m_microblogSettings->open();
}

void MainWindow::buildWatchedUsersWindow()
{
    m_watchedUsersWindow = std::make_unique<WatchedUsersWindow>(
        WatchedUsersWindow::Sources{m_monitor.database(), m_monitor.watchedUsers().watchedUsers(),
                                    m_monitor.config().snapshot()},
        m_monitor.watchedUsersEditingPause(), m_dialogs, m_linkOpener);
    connect(m_watchedUsersWindow.get(), &WatchedUsersWindow::summaryChanged, m_pages[3]->watchedUsers(),
            &QLabel::setText);
    connect(m_watchedUsersWindow.get(), &WatchedUsersWindow::closed, this, [this] { setEnabled(true); });
    connect(this, &MainWindow::watchedUsersWindowRequested, this, &MainWindow::openWatchedUsersWindow);
}

// The unattended restart ends the program the way a confirmed quit does; its command runs after the end.
void MainWindow::buildRestartCountdown()
{
    UnattendedRestart& restart = m_monitor.unattendedRestart();
    m_restartCountdown = std::make_unique<RestartCountdownWindow>(restart);
    connect(&restart, &UnattendedRestart::statusTextChanged, m_statusLines, &StatusLines::showRestart);
    connect(&restart, &UnattendedRestart::applicationEndRequested, this, &MainWindow::quitConfirmed);
}

void MainWindow::buildParametersWindow()
{
    m_parametersWindow = std::make_unique<ParametersWindow>(
        ParametersWindow::Sources{m_monitor.runSettings(), m_monitor.sms(), StoredParameters(m_monitor.database()),
                                  m_monitor.unattendedRestart(), ConfigFiles(m_monitor.dataDir()), m_monitor.builtin()},
        m_dialogs, m_linkOpener);
    m_sideMenu->setEntryEnabled(SideMenu::Parameters, true);
    connect(m_sideMenu, &SideMenu::entryClicked, this, [this](SideMenu::Entry entry) {
        if (entry == SideMenu::Parameters)
            openParametersWindow();
    });
    connect(m_parametersWindow.get(), &ParametersWindow::closed, this, [this] { setEnabled(true); });
    connect(&m_monitor.runSettings(), &RunSettings::searchSwitched, this, &MainWindow::showSearchSwitched);
    connect(m_parametersWindow.get(), &ParametersWindow::pushSettingsSaved, &m_monitor, &Monitor::applyPushSettings);
    connect(&m_monitor, &Monitor::pushDispatcherReplaced, this, &MainWindow::followPushDispatcher);
    followPushDispatcher();
}

void MainWindow::followPushDispatcher()
{
    PushDispatcher* dispatcher = m_monitor.pushDispatcher();
    if (!dispatcher) {
        m_parametersWindow->showPushStatus({});
        return;
    }
    const auto show = [this, dispatcher] { m_parametersWindow->showPushStatus(dispatcher->statuses()); };
    connect(dispatcher, &PushDispatcher::statusesChanged, m_parametersWindow.get(), show);
    show();
}

// Label20: the search runs on while the parameters are changed.
void MainWindow::openParametersWindow()
{
    setEnabled(false);
    m_parametersWindow->open();
}

// Label16: the records browser, with this window disabled until it closes. Its wipe of the results ends the program.
void MainWindow::buildRecordsBrowser()
{
    m_recordsBrowser = std::make_unique<RecordsBrowser>(actionServices(m_monitor, m_dialogs, m_linkOpener));
    m_sideMenu->setEntryEnabled(SideMenu::Records, true);
    connect(m_sideMenu, &SideMenu::entryClicked, this, [this](SideMenu::Entry entry) {
        if (entry != SideMenu::Records)
            return;
        setEnabled(false);
        m_recordsBrowser->open();
    });
    connect(m_recordsBrowser.get(), &RecordsBrowser::closed, this, [this] { setEnabled(true); });
    connect(m_recordsBrowser.get(), &RecordsBrowser::programEndRequested, this, &MainWindow::quitConfirmed);

    // "显示统计数据": the browser waits while the statistics are open.
    m_statisticsWindow =
        std::make_unique<KeywordStatisticsWindow>(StoreStatistics(m_monitor.database()), m_dialogs, m_clipboard);
    connect(m_recordsBrowser.get(), &RecordsBrowser::statisticsRequested, this, [this] {
        m_recordsBrowser->setEnabled(false);
        m_statisticsWindow->open();
    });
    connect(m_statisticsWindow.get(), &KeywordStatisticsWindow::closed, this,
            [this] { m_recordsBrowser->setEnabled(true); });
}

// While the keyword view is open, this window waits and the ranking is not refreshed.
void MainWindow::buildCategoryView()
{
    m_categoryView = std::make_unique<CategoryView>(actionServices(m_monitor, m_dialogs, m_linkOpener));
    connect(m_categoryView.get(), &CategoryView::opened, this, [this] {
        m_monitor.rankingTimer().stop();
        setEnabled(false);
    });
    connect(m_categoryView.get(), &CategoryView::closed, this, [this] {
        m_monitor.rankingTimer().start();
        setEnabled(true);
    });
    connect(this, &MainWindow::categoryViewRequested, m_categoryView.get(), &CategoryView::gettoday);
}

// Label21: the briefing editor; this window stays usable beside it.
void MainWindow::buildBriefingEditor()
{
    m_briefingEditor =
        std::make_unique<BriefingEditor>(m_monitor.database(), m_monitor.builtin(), m_dialogs, m_clipboard);
    m_sideMenu->setEntryEnabled(SideMenu::Briefing, true);
    connect(m_sideMenu, &SideMenu::entryClicked, this, [this](SideMenu::Entry entry) {
        if (entry == SideMenu::Briefing)
            m_briefingEditor->open();
    });
}

// TForm22 and TForm23 beside this window; CheckBox1 there and the tray's N47 switch previews off and on.
void MainWindow::buildImagePreview()
{
    ImagePreview& preview = m_monitor.imagePreview();
    m_imagePreviewWindow = std::make_unique<ImagePreviewWindow>(preview);
    connect(m_tray, &TrayIcon::imagePreviewResumed, &preview, &ImagePreview::resume);
    connect(&preview, &ImagePreview::offChanged, m_tray, &TrayIcon::showImagePreviewOff);
    connect(this, &MainWindow::hiddenToTray, m_imagePreviewWindow.get(), &ImagePreviewWindow::hideWithZoom);
}

void MainWindow::openWatchedUsersWindow()
{
    setEnabled(false);
    m_watchedUsersWindow->open();
}

// An editor that changes the lists the search reads is opening: this window waits for it.
void MainWindow::waitForEditor()
{
    setEnabled(false);
    m_statusLines->showSearchPaused();
}

void MainWindow::editorClosed()
{
    setEnabled(true);
    m_statusLines->showSearchResumed();
}

void MainWindow::connectResultActions()
{
    m_resultActions = std::make_unique<ResultActions>(
        ResultActions::Grids{m_monitor.titles().grid(), m_monitor.contents().grid(), m_monitor.microblogs().grid()},
        actionServices(m_monitor, m_dialogs, m_linkOpener));
    connectResultMenus({m_menus[0], m_menus[1], m_menus[2]}, {grid(0), grid(1), grid(2)}, *m_resultActions);
}
