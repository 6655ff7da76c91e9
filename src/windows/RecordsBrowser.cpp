/*
 * Shows stored hits in a grid with counts by site beside it, lets the user search them by text and
 * a range of days, and can wipe every stored hit. One StoredHitsModel is shared by the grid and
 * the row actions; open() and search() replace its content. Database work goes through
 * runDatabaseStep, and a false result makes the caller stop. Statistics, program end and closing
 * are passed on as signals for others to act on.
 */
#include "windows/RecordsBrowser.h"

#include "analysis/HitRecords.h"
#include "base/platform/Clock.h"
#include "base/platform/Dialogs.h"
#include "store/ResultsDatabase.h"
#include "store/StoreStatistics.h"
#include "ui/ClickableLabel.h"
#include "ui/FormPlacement.h"
#include "windows/DatabaseSteps.h"
#include "windows/StoredHitGrid.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace FormPlacement;

namespace {
constexpr StoredHitGrid::ColumnWidths columnWidths{18, 323, 76, 146, 69, 69, 87};

QGroupBox* placeGroup(QWidget* parent, const char* name, const QString& title, const QRect& bounds)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QLatin1String(name));
    group->setGeometry(bounds);
    return group;
}

QDateEdit* placeDayPicker(QWidget* parent, const char* name, const QRect& bounds)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setGeometry(bounds);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(u"yyyy/M/d"_s);
    return picker;
}
} // namespace

RecordsBrowser::RecordsBrowser(ResultActions::Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_hits(services.database)
    , m_dialogs(services.dialogs)
    , m_actions(m_rows, services)
{
    setObjectName(u"TForm7"_s);
    setWindowTitle(u"打开记录"_s);
    setFixedSize(978, 463);
    buildCountsGroup();
    buildSearchGroup();
    // The grid gets the same model and actions, so whatever search or open puts into m_rows is
    // what it shows.
    auto* grid = new StoredHitGrid(m_rows, m_actions, StoredHitGrid::MenuKind::RecordsBrowser, columnWidths, this);
    grid->setGeometry(168, 1, 809, 428);
    buildFooter();
}

void RecordsBrowser::buildCountsGroup()
{
    QGroupBox* group = placeGroup(this, "DxSkinGroupBox1", u"基本情况"_s, QRect(2, 0, 165, 271));
    m_siteCounts = new QListWidget(group);
    m_siteCounts->setObjectName(u"ListBox1"_s);
    m_siteCounts->setGeometry(5, 18, 155, 248);
}

void RecordsBrowser::buildSearchGroup()
{
    QGroupBox* group = placeGroup(this, "DxSkinGroupBox2", u"搜索"_s, QRect(2, 272, 165, 190));
    placeLabel(group, u"输入搜索内容"_s, QRect(5, 22, 150, 18));
    m_searchText = placeLineEdit(group, "Edit1", QRect(5, 43, 150, 28));
    QPushButton* searchButton = placeButton(group, "bitbtn1", u"确定"_s, QRect(5, 79, 70, 25));
    QPushButton* wipeButton = placeButton(group, "bitbtn2", u"初始化数据"_s, QRect(79, 79, 80, 25));
    placeLabel(group, u"查询时间介于"_s, QRect(5, 108, 150, 18));
    m_firstDay = placeDayPicker(group, "DateTimepicker1", QRect(5, 127, 120, 22));
    placeLabel(group, u"-"_s, QRect(130, 129, 10, 18));
    m_lastDay = placeDayPicker(group, "DateTimePicker2", QRect(5, 160, 120, 22));
    connect(searchButton, &QPushButton::clicked, this, &RecordsBrowser::search);
    connect(wipeButton, &QPushButton::clicked, this, &RecordsBrowser::wipe);
}

void RecordsBrowser::buildFooter()
{
    QPushButton* statistics = placeButton(this, "bitbtn4", u"显示统计数据"_s, QRect(176, 435, 110, 25));
    connect(statistics, &QPushButton::clicked, this, &RecordsBrowser::statisticsRequested);

    auto* exportLink = new ClickableLabel(u"以上结果导出到EXCEL电子表格"_s, this);
    exportLink->setObjectName(u"Label2"_s);
    exportLink->setGeometry(304, 439, 180, 17);
    exportLink->setStyleSheet(u"color: #008000; text-decoration: underline;"_s);
    exportLink->setCursor(Qt::PointingHandCursor);
    connect(exportLink, &ClickableLabel::clicked, this, [this] { m_actions.exportRows(); });

    placeReadStateLegend(this, QPoint(491, 441));

    m_wipePanel = new QLabel(u"正在初始化数据，请稍后......"_s, this);
    m_wipePanel->setObjectName(u"Panel1"_s);
    m_wipePanel->setGeometry(368, 152, 233, 41);
    m_wipePanel->setAlignment(Qt::AlignCenter);
    m_wipePanel->setStyleSheet(u"background: #3A6EA5; color: white; border: 1px solid #808080;"_s);
    // Starts hidden; only wipe() shows it, while the hits are being deleted.
    m_wipePanel->hide();
}

void RecordsBrowser::open()
{
    const QDate today = Clock::today();
    m_searchText->clear();
    // Opens on the last week: with today the 10th, the days read the 3rd to the 10th.
    m_firstDay->setDate(today.addDays(-7));
    m_lastDay->setDate(today);
    m_siteCounts->clear();
    // Emptied before the database step, so if that step fails no rows from an earlier opening
    // remain.
    m_rows.setHits({}, CategoryWording::RecordsBrowser);
    runDatabaseStep(m_dialogs, [this] {
        // Counts and hits are read in one step; if it fails, the window still opens.
        m_siteCounts->addItems(HitRecords::siteCountLines(StoreStatistics(m_hits.database()).hitCountsBySite()));
        m_rows.setHits(HitRecords::lastWeek(m_hits), CategoryWording::RecordsBrowser);
    });
    centreOnScreen(*this);
    show();
    raise();
    activateWindow();
}

// A search without results leaves the list as it was.
void RecordsBrowser::search()
{
    // Equal days pass; only a last day before the first is refused.
    if (m_lastDay->date() < m_firstDay->date()) {
        m_dialogs.inform(u"开始时间不能大于结束时间"_s);
        return;
    }
    QList<StoredHit> hits;
    if (!runDatabaseStep(m_dialogs, [&] {
            hits = HitRecords::search(m_hits, {m_searchText->text(), m_firstDay->date(), m_lastDay->date()});
        }))
        return;
    if (hits.isEmpty()) {
        m_dialogs.inform(u"没有找到任何记录！"_s);
        return;
    }
    // hits is moved into the model and not used again.
    m_rows.setHits(std::move(hits), CategoryWording::RecordsBrowser);
}

void RecordsBrowser::wipe()
{
    // The other watchers of a shared store keep their hits there too.
    if (m_hits.database().isShared()) {
        m_dialogs.inform(u"数据库为多台监测机共用，不能初始化数据！"_s);
        return;
    }
    if (!m_dialogs.confirm(u"确实要初始化数据吗，这样将删除所有监测到的数据，请谨慎选择！"_s))
        return;
    m_wipePanel->show();
    m_wipePanel->raise();
    // repaint() paints at once instead of queueing an update, since the wipe below runs before
    // control returns to the event loop.
    m_wipePanel->repaint();
    if (!runDatabaseStep(m_dialogs, [this] { m_hits.wipeHits(); })) {
        // Only a failed wipe hides the panel; after success it stays up while the program is asked
        // to end.
        m_wipePanel->hide();
        return;
    }
    m_dialogs.inform(u"初始化成功,系统将重新启动。"_s);
    emit programEndRequested();
}

void RecordsBrowser::closeEvent(QCloseEvent* event)
{
    // Closing is never refused, and closed() follows every close.
    event->accept();
    emit closed();
}
