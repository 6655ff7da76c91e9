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
#include "ui/ClickableLabel.h"
#include "ui/ImagePreviewWindow.h"
#include "ui/MicroblogPopup.h"
#include "ui/NewsTickerLabels.h"
#include "ui/PostPopup.h"
#include "ui/RankingBar.h"
#include "ui/ResultMenus.h"
#include "ui/RowStateDelegate.h"
#include "ui/SideMenu.h"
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
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTableView>
#include <QTimer>

namespace {
constexpr QSize windowSize(888, 691);
constexpr QRect panelBounds(102, 164, 786, 455);
constexpr QRect gridBounds(1, 28, 783, 420);

struct TabSpec {
    const char* captionName;
    int captionLeft;
    const char* caption;
    const char* panelName;
    const char* headerName;
    const char* statusName;
    const char* gridName;
    const char* secondColumn;
    std::array<int, 5> columnWidths;
};

const std::array<TabSpec, MainWindow::TabCount> tabSpecs{{
    {"Label7",
     8,
     "监控帖子标题结果",
     "Panel16",
     "Image14",
     "Label11",
     "StringGrid1",
     "关键字内容",
     {19, 393, 165, 67, 174}},
    {"Label8",
     128,
     "监控帖子内容结果",
     "Panel17",
     "Image19",
     "Label22",
     "StringGrid2",
     "关键字内容",
     {18, 394, 165, 67, 174}},
    {"Label9",
     264,
     "监控帖子微博结果",
     "Panel18",
     "Image178",
     "Label40",
     "StringGrid3",
     "关键字内容",
     {18, 394, 165, 67, 174}},
    {"Label10",
     376,
     "论 坛 找 人",
     "Panel19",
     "Image180",
     "Label49",
     "StringGrid4",
     "发帖回复",
     {18, 394, 165, 67, 174}},
}};

const QString navy = QStringLiteral("#000080");
const QString red = QStringLiteral("#FF0000");

// What a tab header says of its search switched off, in the tabs' order.
const std::array<QString, MainWindow::TabCount> pausedTexts{
    QStringLiteral("帖子“标题”搜索暂停，进入《参数设置》恢复"),
    QStringLiteral("帖子“内容”搜索暂停，进入《参数设置》恢复"),
    QStringLiteral("当前搜素微博内容被您暂停，请进入《参数设置》恢复搜索"),
    QStringLiteral("当前论坛找人功能被您暂停，请进入《参数设置》恢复搜索")};
// At start the microblog tab words it a little differently.
const QString microblogPausedAtStart = QStringLiteral("当前搜素微博内容被您暂停，进入《参数设置》恢复");
const QString forumUserSearchOn = QStringLiteral("论坛找人功能正常启用中");

void showStatus(QLabel* label, const QString& text, const QString& colour)
{
    label->setText(text);
    label->setStyleSheet(QStringLiteral("background: transparent; border: none; color: %1;").arg(colour));
}

template <typename Label = QLabel>
Label* placeLabel(QWidget* parent, const char* name, const QRect& bounds, const QString& text = {})
{
    auto* label = new Label(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(bounds);
    // Status lines carry crawled titles: shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setTextColour(QLabel* label, const QString& colour)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
}

QTableView* makeGrid(QWidget* parent, const TabSpec& spec, HitGridModel& model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(spec.gridName));
    grid->setModel(&model);
    grid->setGeometry(gridBounds);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setFrameShape(QFrame::NoFrame);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    const bool titleGrid = QLatin1String(spec.gridName) == QLatin1String("StringGrid1");
    grid->setSelectionMode(titleGrid ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    grid->viewport()->setCursor(Qt::PointingHandCursor);
    grid->setStyleSheet(QStringLiteral("QTableView { background: white; color: black; gridline-color: #D8D8D8; }"));
    for (int column = 0; column < 5; ++column)
        grid->setColumnWidth(column, spec.columnWidths[static_cast<size_t>(column)]);
    grid->setItemDelegate(new RowStateDelegate(grid));
    return grid;
}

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
    buildTabStrip();
    buildResultPanels();
    buildStatusBar();
    buildLegend();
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
    connect(&m_monitor, &Monitor::startStatusTextChanged, m_startLabel, &QLabel::setText);
    connect(m_tray, &TrayIcon::showMainWindowRequested, this, &MainWindow::showFromTray);
    connect(m_tray, &TrayIcon::quitRequested, this, &MainWindow::requestQuit);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildBanner()
{
    auto* banner = placeLabel(this, "WebBrowser1", QRect(0, 0, windowSize.width(), 130),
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

void MainWindow::buildLegend()
{
    auto* legend = new QFrame(this);
    legend->setObjectName(QStringLiteral("Panel1"));
    legend->setGeometry(6, 629, 881, 21);
    legend->setStyleSheet(QStringLiteral("#Panel1 { background: white; }"));
    const std::array<std::tuple<int, const char*, QString>, 4> entries{{
        {708, "#FF0600", QStringLiteral("多关键字")},
        {766, "#FFE1DF", QStringLiteral("历史")},
        {802, "#FFFF99", QStringLiteral("已读")},
        {837, "#FFFFFF", QStringLiteral("今天")},
    }};
    for (const auto& [left, fill, caption] : entries) {
        auto* square = new QFrame(legend);
        square->setGeometry(left, 6, 9, 9);
        square->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #B0B0B0;").arg(QLatin1String(fill)));
        // The captions fit between the squares only in a slightly smaller face than the grids'.
        auto* text = new QLabel(caption, legend);
        text->setGeometry(left + 11, 2, 46, 16);
        text->setStyleSheet(QStringLiteral("color: #8F99F3; font-size: 11px;"));
    }
    buildRankingBar(legend);
}

// The left part of the legend strip: today's ranking, read again by Timer6.
void MainWindow::buildRankingBar(QFrame* legend)
{
    auto* bar = new RankingBar(legend);
    connect(&m_monitor, &Monitor::rankingRefreshed, bar, &RankingBar::showRanking);
    connect(bar, &RankingBar::categoryViewRequested, this, &MainWindow::categoryViewRequested);
}

void MainWindow::connectTitleIntake()
{
    TitleIntake& intake = m_monitor.titles().intake();
    connect(&intake, &TitleIntake::siteStatusChanged, m_tabs[0].status, &QLabel::setText);
    connect(&intake, &TitleIntake::scanStatusChanged, m_titleStatusLabel, &QLabel::setText);
    // The empty row below the newest hit becomes the current row, so the hit shows its own colour.
    connect(&intake, &TitleIntake::hitRowAdded, this, [this](int row) { m_tabs[0].grid->selectRow(row + 1); });
}

void MainWindow::connectContentIntake()
{
    ContentIntake& intake = m_monitor.contents().intake();
    connect(&intake, &ContentIntake::readingStatusChanged, m_tabs[1].status, &QLabel::setText);
    connect(&intake, &ContentIntake::readCountChanged, m_contentStatusLabel, &QLabel::setText);
    connect(&intake, &ContentIntake::hitRowAdded, this, [this](int row) { m_tabs[1].grid->selectRow(row + 1); });
}

void MainWindow::connectMicroblogIntake()
{
    MicroblogIntake& intake = m_monitor.microblogs().intake();
    connect(&intake, &MicroblogIntake::storingStatusChanged, m_tabs[2].status, &QLabel::setText);
    connect(&intake, &MicroblogIntake::hitRowAdded, this, [this](int row) { m_tabs[2].grid->selectRow(row + 1); });
}

void MainWindow::buildResultMenus()
{
    for (int grid = 0; grid < 3; ++grid) {
        ResultTab& tab = m_tabs[static_cast<size_t>(grid)];
        tab.menu = makeResultMenu(grid, this);
        tab.grid->viewport()->installEventFilter(this);
        tab.grid->viewport()->setMouseTracking(true);
    }
    m_tabs[3].grid->viewport()->installEventFilter(this);
    m_tabs[3].grid->viewport()->setMouseTracking(true);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    for (const ResultTab& tab : m_tabs) {
        if (!tab.grid || watched != tab.grid->viewport())
            continue;
        if (event->type() == QEvent::MouseMove)
            m_sideMenu->restoreAll();
        else if (event->type() == QEvent::MouseButtonRelease && tab.menu)
            openResultMenu(tab, static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        else if (event->type() == QEvent::MouseButtonRelease && tab.grid == m_tabs[3].grid)
            openCurrentWatchedUserPost();
    }
    return QWidget::eventFilter(watched, event);
}

// The watched-user grid has no menu: a click opens the post of the current row.
void MainWindow::openCurrentWatchedUserPost()
{
    openWatchedUserPost(m_monitor.watchedUsers().grid(), m_tabs[3].grid->currentIndex().row(),
                        StoredWatchedUsers(m_monitor.database()), m_linkOpener);
}

void MainWindow::openResultMenu(const ResultTab& tab, const QPoint& position)
{
    if (m_selectionByProgram)
        return;
    previewCurrentRow(tab);
    // The microblog grid has no menu for its empty rows.
    const bool microblogGrid = tab.grid == m_tabs[2].grid;
    const int row = tab.grid->currentIndex().row();
    if (microblogGrid && tab.grid->model()->index(row, 1).data().toString().isEmpty())
        return;
    tab.menu->popup(position);
}

// Releasing the mouse over the title or the content grid previews the pictures of the current row's post.
void MainWindow::previewCurrentRow(const ResultTab& tab)
{
    const int row = tab.grid->currentIndex().row();
    const auto preview = [this](const auto* hit) {
        if (hit)
            m_monitor.imagePreview().start(hit->link, hit->title, sitePrefix(*m_monitor.config().current(), hit->site));
    };
    if (tab.grid == m_tabs[0].grid)
        preview(m_monitor.titles().grid().record(row));
    else if (tab.grid == m_tabs[1].grid)
        preview(m_monitor.contents().grid().record(row));
}

void MainWindow::buildTabStrip()
{
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("Panel15"));
    strip->setGeometry(102, 136, 785, 31);
    for (int tab = 0; tab < TabCount; ++tab) {
        const TabSpec& spec = tabSpecs[static_cast<size_t>(tab)];
        auto* caption = new ClickableLabel(QString::fromUtf8(spec.caption), strip);
        caption->setObjectName(QLatin1String(spec.captionName));
        caption->setGeometry(spec.captionLeft, 3, 97 + (tab < 2 ? 18 : 8), 25);
        caption->setAlignment(Qt::AlignCenter);
        caption->setCursor(Qt::PointingHandCursor);
        connect(caption, &ClickableLabel::clicked, this, [this, tab] { showTab(tab); });
        m_tabs[static_cast<size_t>(tab)].caption = caption;
    }
    buildNewsTicker(strip);
}

// The headlines at the right end of the tab strip; the labels live as long as the strip.
void MainWindow::buildNewsTicker(QFrame* strip)
{
    new NewsTickerLabels(m_monitor.newsTicker(), m_linkOpener, strip);
}

void MainWindow::buildResultPanels()
{
    HitGridModel* models[TabCount] = {&m_monitor.titles().grid(), &m_monitor.contents().grid(),
                                      &m_monitor.microblogs().grid(), &m_monitor.watchedUsers().grid()};
    for (int tab = 0; tab < TabCount; ++tab) {
        const ResultTab built = buildResultPanel(tab, *models[tab]);
        ResultTab& slot = m_tabs[static_cast<size_t>(tab)];
        slot.panel = built.panel;
        slot.status = built.status;
        slot.grid = built.grid;
    }
    buildWatchedUserLine(m_tabs[3]);
    buildResultMenus();
}

MainWindow::ResultTab MainWindow::buildResultPanel(int tab, HitGridModel& model)
{
    const TabSpec& spec = tabSpecs[static_cast<size_t>(tab)];
    ResultTab result;
    result.panel = new QFrame(this);
    result.panel->setObjectName(QLatin1String(spec.panelName));
    result.panel->setGeometry(panelBounds);

    auto* header = new QFrame(result.panel);
    header->setObjectName(QLatin1String(spec.headerName));
    header->setGeometry(0, 0, 785, 31);
    header->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, "
                                         "stop:1 #DCE8F4); border-bottom: 1px solid #A9C4E0;"));
    const std::array<std::pair<int, QString>, 4> captions{{
        {8, QStringLiteral("帖子标题：")},
        {462, QString::fromUtf8(spec.secondColumn)},
        {583, QStringLiteral("发现时间")},
        {700, QStringLiteral("所在网站")},
    }};
    for (const auto& [left, text] : captions) {
        auto* caption = new QLabel(text, header);
        caption->setGeometry(left, 7, 90, 18);
        caption->setStyleSheet(QStringLiteral("background: transparent; border: none; font-weight: bold;"));
    }
    result.status = placeLabel(header, spec.statusName, QRect(80, 7, 340, 18));
    result.status->setStyleSheet(QStringLiteral("background: transparent; border: none; color: %1;").arg(navy));

    result.grid = makeGrid(result.panel, spec, model);
    return result;
}

// Both labels open the watched-users window.
void MainWindow::buildWatchedUserLine(const ResultTab& tab)
{
    auto* caption =
        placeLabel<ClickableLabel>(tab.panel, "Label12", QRect(5, 0, 130, 16), QStringLiteral("已关注人(点击修改)："));
    const int gridHeight = gridBounds.height() - caption->height() - 27;
    tab.grid->setGeometry(gridBounds.x(), gridBounds.y(), gridBounds.width(), gridHeight);
    caption->move(5, tab.grid->geometry().bottom() + 1 + 20);
    auto* users = placeLabel<ClickableLabel>(tab.panel, "Label47",
                                             QRect(caption->geometry().right() + 1 + 5, caption->y(), 640, 16));
    setTextColour(users, navy);
    users->setUnderlinedOnHover(true);
    for (ClickableLabel* label : {caption, users}) {
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &ClickableLabel::clicked, this, &MainWindow::watchedUsersWindowRequested);
    }
    m_watchedUsersLabel = users;
}

void MainWindow::buildStatusBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setGeometry(0, 655, windowSize.width(), 36);
    bar->setStyleSheet(QStringLiteral("#StatusBar { background: #E3ECF6; border-top: 1px solid #A9C4E0; }"));
    m_productLabel = placeLabel(bar, "Label13", QRect(8, 2, 110, 16), Product::title());
    m_startLabel = placeLabel(bar, "Label14", QRect(124, 2, 260, 16));
    m_restartLabel = placeLabel(bar, "Label34", QRect(700, 2, 180, 16));
    m_titleStatusLabel = placeLabel(bar, "Label32", QRect(8, 18, 430, 16));
    m_contentStatusLabel = placeLabel(bar, "Label33", QRect(444, 18, 436, 16));
}

void MainWindow::showStartupTexts()
{
    m_startLabel->setText(m_monitor.startStatusText());
    m_watchedUsersLabel->setText(m_monitor.watchedUserSummary());
    if (m_monitor.switches().forumUser)
        m_tabs[3].status->setText(forumUserSearchOn);
}

void MainWindow::showPausedSearches()
{
    for (int tab = 0; tab < TabCount; ++tab) {
        const auto kind = SearchKind(tab);
        if (!m_monitor.switches().of(kind))
            showStatus(m_tabs[static_cast<size_t>(tab)].status,
                       kind == SearchKind::Microblog ? microblogPausedAtStart : pausedTexts[static_cast<size_t>(tab)],
                       red);
    }
}

// A search switched in the parameters window: its tab header tells at once.
void MainWindow::showSearchSwitched(SearchKind kind, bool on)
{
    const auto tab = static_cast<size_t>(kind);
    if (!on)
        showStatus(m_tabs[tab].status, pausedTexts[tab], red);
    else
        showStatus(m_tabs[tab].status, kind == SearchKind::ForumUser ? forumUserSearchOn : QString(), navy);
}

void MainWindow::showTab(int tab)
{
    if (tab < 0 || tab >= TabCount)
        return;
    m_currentTab = tab;
    for (int i = 0; i < TabCount; ++i) {
        const ResultTab& entry = m_tabs[static_cast<size_t>(i)];
        const bool active = i == tab;
        entry.panel->setVisible(active);
        entry.caption->setStyleSheet(active ? QStringLiteral("background: #3C9B3C; color: white; font-weight: bold; "
                                                             "border: 1px solid #2E7D2E; border-bottom: none;")
                                            : QStringLiteral("background: #E6EDF5; color: #404040; "
                                                             "border: 1px solid #B8C8DA; border-bottom: none;"));
    }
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
    m_productLabel->setText(Product::title());
    m_restartLabel->setText(m_monitor.restartStatusText());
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
    selectRow(m_tabs[0].grid, titleRow);
    selectRow(m_tabs[1].grid, contentRow);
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
    connect(m_watchedUsersWindow.get(), &WatchedUsersWindow::summaryChanged, m_watchedUsersLabel, &QLabel::setText);
    connect(m_watchedUsersWindow.get(), &WatchedUsersWindow::closed, this, [this] { setEnabled(true); });
    connect(this, &MainWindow::watchedUsersWindowRequested, this, &MainWindow::openWatchedUsersWindow);
}

// The unattended restart ends the program the way a confirmed quit does; its command runs after the end.
void MainWindow::buildRestartCountdown()
{
    UnattendedRestart& restart = m_monitor.unattendedRestart();
    m_restartCountdown = std::make_unique<RestartCountdownWindow>(restart);
    connect(&restart, &UnattendedRestart::statusTextChanged, m_restartLabel, &QLabel::setText);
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
    m_titleStatusLabel->setText(QStringLiteral("暂停搜索..."));
    m_contentStatusLabel->setText(QStringLiteral("暂停搜索..."));
}

void MainWindow::editorClosed()
{
    setEnabled(true);
    m_titleStatusLabel->setText(QStringLiteral("开始搜索..."));
    m_contentStatusLabel->setText(QStringLiteral("开始搜索..."));
}

void MainWindow::connectResultActions()
{
    m_resultActions = std::make_unique<ResultActions>(
        ResultActions::Grids{m_monitor.titles().grid(), m_monitor.contents().grid(), m_monitor.microblogs().grid()},
        actionServices(m_monitor, m_dialogs, m_linkOpener));
    connectResultMenus({m_tabs[0].menu, m_tabs[1].menu, m_tabs[2].menu},
                       {m_tabs[0].grid, m_tabs[1].grid, m_tabs[2].grid}, *m_resultActions);
}
