/*
 * A window for editing watched forum users and viewing their posting statistics. The left pane
 * lists the users from m_edits, adds a user once refusalOfNewWatchedUser finds nothing against it,
 * and removes a user on double click. Each change emits summaryChanged. The right pane is a stack
 * of three views chosen by the buttons: a ranking by period or by two chosen days, and month and
 * day bar charts for the current user. Database work goes through runDatabaseStep, and a false
 * result stops the step with the window left as it was. open begins m_pause, and closeEvent ends
 * it and emits closed.
 */
#include "windows/WatchedUsersWindow.h"

#include "base/platform/Clock.h"
#include "base/platform/Dialogs.h"
#include "base/text/Text.h"
#include "config/ConfigFiles.h"
#include "store/StoreStatistics.h"
#include "ui/FormPlacement.h"
#include "windows/ChartDrawing.h"
#include "windows/DatabaseSteps.h"
#include "windows/UserPostsWindow.h"

#include <QButtonGroup>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableWidget>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;
using namespace FormPlacement;
using PostingStatistics::Period;

namespace {
const QColor skyBlue(0xA6, 0xCA, 0xF0);
const QColor buttonFace(0xEC, 0xEC, 0xEC);
const QColor barColour(0x00, 0x40, 0x80);

QTableWidget* makeGrid(QWidget* parent, const char* name, const QList<int>& columnWidths, int rowHeight)
{
    auto* grid = new QTableWidget(0, int(columnWidths.size()), parent);
    grid->setObjectName(QLatin1String(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // The same value as minimum and default keeps every row exactly rowHeight tall.
    grid->verticalHeader()->setMinimumSectionSize(rowHeight);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    // The narrowest given width becomes the minimum: with {52, 101, 156, 66} it is 52, so every
    // column keeps its given width.
    grid->horizontalHeader()->setMinimumSectionSize(*std::ranges::min_element(columnWidths));
    for (int column = 0; column < columnWidths.size(); ++column)
        grid->setColumnWidth(column, columnWidths[column]);
    grid->setWordWrap(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The columns keep their widths; a last column wider than the room left is cut, as in the main window.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return grid;
}

// Every cell is centred on one line; the fixed header row has its own colour and cannot be chosen.
void setCell(QTableWidget* grid, int row, int column, const QString& text, const QColor& headerColour = {})
{
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(Qt::AlignCenter);
    cell->setForeground(Qt::black);
    // An invalid colour, the default, marks a body cell; a valid colour makes it a header cell.
    if (headerColour.isValid()) {
        cell->setBackground(headerColour);
        // Only the enabled flag is kept, so a header cell cannot be selected.
        cell->setFlags(Qt::ItemIsEnabled);
    }
    grid->setItem(row, column, cell);
}

void setHeaderRow(QTableWidget* grid, const QStringList& captions, const QColor& colour)
{
    for (int column = 0; column < captions.size(); ++column)
        setCell(grid, 0, column, captions[column], colour);
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* cell = grid->item(row, column);
    // Cells that were never filled, such as the empty last row of the user grid, read as an empty
    // string.
    return cell ? cell->text() : QString();
}
} // namespace

WatchedUsersWindow::WatchedUsersWindow(Sources sources, WatchedUserEditingPause pause, Dialogs& dialogs,
                                       LinkOpener& links, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_database(sources.database)
    , m_config(sources.config)
    , m_dialogs(dialogs)
    , m_edits(StoredWatchedUsers(sources.database), sources.watchedUsers)
    , m_pause(std::move(pause))
{
    setObjectName(u"TForm15"_s);
    setWindowTitle(u"设置在论坛要关注的ID"_s);
    setFixedSize(782, 412);
    buildUserPane();
    buildStatisticsPane();
    // The posts window is a child of this one, so it is deleted with it, and it reads the same
    // database.
    m_postsWindow = new UserPostsWindow(StoredWatchedUsers(sources.database), dialogs, links, this);
}

void WatchedUsersWindow::buildUserPane()
{
    auto* group = new QGroupBox(u"设置（双击删除已有记录）"_s, this);
    group->setGeometry(4, 4, 388, 300);
    m_userGrid = makeGrid(group, "StringGrid1", {52, 101, 156, 66}, 16);
    m_userGrid->setGeometry(3, 18, 382, 278);
    // A single click shows the statistics for the clicked user, or re-ranks when the ranking is in
    // view.
    connect(m_userGrid, &QTableWidget::cellClicked, this, &WatchedUsersWindow::refreshView);
    connect(m_userGrid, &QTableWidget::cellDoubleClicked, this, &WatchedUsersWindow::deleteUser);

    placeLabel(this, u"新增关注人的ID"_s, QRect(10, 314, 100, 20));
    m_userEdit = placeLineEdit(this, "Edit1", QRect(110, 312, 170, 24));
    placeLabel(this, u"所在的论坛网站"_s, QRect(10, 344, 100, 20));
    m_siteChoice = new QComboBox(this);
    m_siteChoice->setObjectName(u"Combobox1"_s);
    m_siteChoice->setGeometry(110, 342, 170, 24);
    m_keyPersonBox = new QCheckBox(u"设为重点关注ID"_s, this);
    m_keyPersonBox->setObjectName(u"CheckBox1"_s);
    m_keyPersonBox->setGeometry(110, 374, 170, 22);
    auto* addButton = placeButton(this, "Button1", u"确定"_s, QRect(292, 342, 90, 26));
    connect(addButton, &QPushButton::clicked, this, &WatchedUsersWindow::addUser);
}

void WatchedUsersWindow::buildStatisticsPane()
{
    auto* group = new QGroupBox(u"统计图表"_s, this);
    group->setGeometry(396, 4, 382, 404);
    const std::array<std::pair<const char*, QString>, 3> buttons{{
        {"DxSpeedButton1", u"所有用户"_s},
        {"DxSpeedButton2", u"个人按月统计图"_s},
        {"DxSpeedButton3", u"个人按日统计图"_s},
    }};
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* button =
            placeButton(group, buttons[i].first, buttons[i].second, QRect(8 + int(i) * 124, 20, 118, 26));
        // The button index is used as the View value, which is also the stack index. The button
        // order, the View enum and the addWidget calls below must therefore follow the same order.
        const auto view = View(i);
        connect(button, &QPushButton::clicked, this, [this, view] {
            showView(view);
            // Refreshing after the switch fills the new view for the current user or the selected
            // period.
            refreshView();
        });
    }
    m_views = new QStackedWidget(group);
    m_views->setGeometry(4, 52, 374, 346);
    m_monthChart = ChartDrawing::makeChartView("Chart1", 14);
    m_dayChart = ChartDrawing::makeChartView("Chart2", 14);
    // Added in the order ranking, month chart, day chart, because refreshView casts currentIndex
    // back to View.
    m_views->addWidget(buildRankingPanel());
    m_views->addWidget(m_monthChart);
    m_views->addWidget(m_dayChart);
}

QWidget* WatchedUsersWindow::buildRankingPanel()
{
    // The panel has no parent here; addWidget puts it into the stack.
    auto* panel = new QWidget;
    m_periods = new QButtonGroup(panel);
    const std::array<QString, 5> periodNames{u"全部"_s, u"本月"_s, u"本周"_s, u"今天"_s, u"自选"_s};
    for (int i = 0; i < int(periodNames.size()); ++i) {
        auto* button = new QRadioButton(periodNames[size_t(i)], panel);
        button->setObjectName(u"RadioButton"_s + QString::number(i + 1));
        button->setGeometry(i * 58, 0, 56, 22);
        // Button ids 0 to 4 are cast to Period, so periodNames must follow Period's order.
        m_periods->addButton(button, i);
    }
    m_periods->button(int(Period::All))->setChecked(true);
    // idToggled also fires for the button that is turned off; only the newly checked one ranks.
    connect(m_periods, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            rank(Period(id));
    });

    const auto makeDayPicker = [panel](const char* name, int left) {
        auto* picker = new QDateEdit(panel);
        picker->setObjectName(QLatin1String(name));
        picker->setGeometry(left, 26, 110, 22);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(u"yyyy/M/d"_s);
        return picker;
    };
    m_firstDay = makeDayPicker("DateTimePicker1", 0);
    placeLabel(panel, u"至"_s, QRect(116, 28, 16, 18));
    m_secondDay = makeDayPicker("DateTimePicker2", 134);
    // A day chosen ranks by the two days, whichever period is selected.
    for (QDateEdit* picker : {m_firstDay, m_secondDay})
        connect(picker, &QDateEdit::dateChanged, this, [this] { rank(Period::Chosen); });

    m_rankingGrid = makeGrid(panel, "StringGrid2", {83, 234, 69}, 20);
    m_rankingGrid->setGeometry(0, 54, 374, 292);
    // The grid keeps one row for the captions before any ranking has been done.
    m_rankingGrid->setRowCount(1);
    setHeaderRow(m_rankingGrid, {u"排名"_s, u"用户ID"_s, u"数量"_s}, buttonFace);
    connect(m_rankingGrid, &QTableWidget::cellClicked, this, &WatchedUsersWindow::showUserPosts);
    return panel;
}

void WatchedUsersWindow::open()
{
    // The pause begins before the lists are read and stays on until closeEvent ends it.
    m_pause.begin();
    showWatchedUsers();
    m_userEdit->clear();
    fillSiteChoice();
    m_keyPersonBox->setChecked(false);
    centreOnScreen(*this);
    show();
    raise();
    activateWindow();
    // Setting the days is not a choice of the user: it ranks nothing.
    const QDate today = Clock::today();
    // The blockers last until open returns, so setting the days does not emit dateChanged.
    // Otherwise rank(Period::Chosen) would run on every open. Opening on a given day sets the
    // first picker to the day before and the second to that day.
    const QSignalBlocker firstBlocked(m_firstDay);
    const QSignalBlocker secondBlocked(m_secondDay);
    m_firstDay->setDate(today.addDays(-1));
    m_secondDay->setDate(today);
}

// The header row and one empty row, then a row for each watched user, which fills the empty row and adds another.
void WatchedUsersWindow::showWatchedUsers()
{
    m_userGrid->clearContents();
    // Two rows: the captions and an empty row that the first appendUserRow fills.
    m_userGrid->setRowCount(2);
    setHeaderRow(m_userGrid, {QString(), u"ID"_s, u"所在网站"_s, u"重点关注"_s}, skyBlue);
    for (const WatchedUser& user : m_edits.users())
        appendUserRow(user);
}

void WatchedUsersWindow::appendUserRow(const WatchedUser& user)
{
    // The row filled is the last, empty one. With two rows that is row 1, numbered "1", and the
    // count then becomes 3, leaving row 2 empty for the next user.
    const int row = m_userGrid->rowCount() - 1;
    setCell(m_userGrid, row, 0, QString::number(row));
    setCell(m_userGrid, row, 1, user.user);
    setCell(m_userGrid, row, 2, user.site);
    // Only the exact text "1" shows the key-person tick.
    setCell(m_userGrid, row, 3, user.key == u"1"_s ? u"√"_s : QString());
    m_userGrid->setRowCount(row + 2);
}

void WatchedUsersWindow::fillSiteChoice()
{
    m_siteChoice->clear();
    for (const SiteRecord& board : m_config.get()->sites)
        m_siteChoice->addItem(Text::trimBlanks(board.name));
}

// The typed ID and the chosen site stay for the next user.
void WatchedUsersWindow::addUser()
{
    const WatchedUser user =
        newWatchedUser(m_userEdit->text(), m_siteChoice->currentText(), m_keyPersonBox->isChecked());
    // A refusal carries both the message and the field to focus, the ID edit or the site choice.
    if (const std::optional<WatchedUserRefusal> refusal = refusalOfNewWatchedUser(user, m_edits.users())) {
        m_dialogs.show(refusal->message);
        if (refusal->field == WatchedUserField::User)
            m_userEdit->setFocus();
        else
            m_siteChoice->setFocus();
        return;
    }
    // The row is added to the grid only after the database step returns true, so a failed save
    // shows no new row.
    if (!runDatabaseStep(m_dialogs, [&] { m_edits.add(user); }))
        return;
    appendUserRow(user);
    emit summaryChanged(m_edits.summary());
}

void WatchedUsersWindow::deleteUser(int row)
{
    const QString user = cellText(m_userGrid, row, 1);
    // The caption row and the empty last row give no user, so they are ignored before any confirm
    // box appears.
    if (row < 1 || user.isEmpty() || !m_dialogs.confirm(u" 确实要删除当前数据吗？"_s))
        return;
    // Removal uses the ID together with this row's site, read from the same row.
    if (!runDatabaseStep(m_dialogs, [&] { m_edits.remove(user, cellText(m_userGrid, row, 2)); }))
        return;
    // The whole grid is rebuilt so the row numbers stay consecutive after a removal.
    showWatchedUsers();
    emit summaryChanged(m_edits.summary());
    m_dialogs.inform(u"数据已保存。"_s);
}

// What a click on a watched user does depends on the panel in view.
void WatchedUsersWindow::refreshView()
{
    // The stack index is cast back to View, which relies on the order in which the views were
    // added.
    const View view = View(m_views->currentIndex());
    if (view == View::Ranking)
        rankBySelectedPeriod();
    else
        showChart(view);
}

void WatchedUsersWindow::showView(View view)
{
    m_views->setCurrentIndex(int(view));
}

void WatchedUsersWindow::rankBySelectedPeriod()
{
    // Period::All is checked when the panel is built, and the buttons are in one button group, so
    // there is a checked id to rank by.
    rank(Period(m_periods->checkedId()));
}

void WatchedUsersWindow::rank(Period period)
{
    QList<PostingStatistics::UserRank> ranking;
    if (!runDatabaseStep(m_dialogs, [&] {
            // Both days are passed for every period; rankUsers decides whether they count.
            ranking = PostingStatistics::rankUsers(StoreStatistics(m_database), period,
                                                   {m_firstDay->date(), m_secondDay->date()});
        }))
        return;
    // The row count is set to the captions plus the results, which drops rows from a longer
    // earlier ranking; kept rows are overwritten.
    m_rankingGrid->setRowCount(int(1 + ranking.size()));
    for (int i = 0; i < ranking.size(); ++i) {
        setCell(m_rankingGrid, i + 1, 0, QString::number(ranking[i].rank));
        setCell(m_rankingGrid, i + 1, 1, ranking[i].user);
        setCell(m_rankingGrid, i + 1, 2, QString::number(ranking[i].count));
    }
}

void WatchedUsersWindow::showChart(View view)
{
    const QString user = currentUser();
    PostingStatistics::BarChart bars;
    if (!runDatabaseStep(m_dialogs, [&] {
            bars = view == View::Months ? PostingStatistics::postsByMonth(StoreStatistics(m_database), user)
                                        : PostingStatistics::postsByDay(StoreStatistics(m_database), user);
        }))
        return;
    // The chart view is chosen by the same view value as the query, so month bars go to Chart1 and
    // day bars to Chart2.
    ChartDrawing::drawBars((view == View::Months ? m_monthChart : m_dayChart)->chart(), bars, barColour, false);
}

// The ID of the current watched-user row; before any choice that is the first row under the header.
QString WatchedUsersWindow::currentUser() const
{
    // currentRow is -1 before any choice and 0 on the caption row; max maps both to row 1. With no
    // users, row 1 is empty and gives an empty ID.
    return cellText(m_userGrid, std::max(m_userGrid->currentRow(), 1), 1);
}

void WatchedUsersWindow::showUserPosts(int row, int column)
{
    const QString user = cellText(m_rankingGrid, row, 1);
    // Clicks on the caption row or on empty cells open no posts window.
    if (row < 1 || cellText(m_rankingGrid, row, column).isEmpty())
        return;
    // showPosts runs inside the step, so a database error from its query is handled by
    // runDatabaseStep.
    runDatabaseStep(m_dialogs, [&] { m_postsWindow->showPosts(user); });
}

void WatchedUsersWindow::closeEvent(QCloseEvent* event)
{
    // closed is emitted only when a pause begun by open is still running, so a second close
    // without a new open emits nothing more.
    if (m_pause.isActive()) {
        m_pause.end();
        emit closed();
    }
    event->accept();
}
