#include "ui/ResultTabPage.h"

#include "model/HitGridModel.h"
#include "ui/ClickableLabel.h"
#include "ui/MainWindowLook.h"
#include "ui/RowStateDelegate.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <array>

namespace {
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

const std::array<TabSpec, ResultTabPage::PageCount> tabSpecs{{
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

// What a tab header says of its search switched off, in the tabs' order.
const std::array<QString, ResultTabPage::PageCount> pausedTexts{
    QStringLiteral("帖子“标题”搜索暂停，进入《参数设置》恢复"),
    QStringLiteral("帖子“内容”搜索暂停，进入《参数设置》恢复"),
    QStringLiteral("当前搜素微博内容被您暂停，请进入《参数设置》恢复搜索"),
    QStringLiteral("当前论坛找人功能被您暂停，请进入《参数设置》恢复搜索")};
// At start the microblog tab words it a little differently.
const QString microblogPausedAtStart = QStringLiteral("当前搜素微博内容被您暂停，进入《参数设置》恢复");
const QString forumUserSearchOn = QStringLiteral("论坛找人功能正常启用中");

const TabSpec& specOf(int tab)
{
    return tabSpecs[static_cast<size_t>(tab)];
}

void showStatus(QLabel* label, const QString& text, const QString& colour)
{
    label->setText(text);
    label->setStyleSheet(QStringLiteral("background: transparent; border: none; color: %1;").arg(colour));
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
} // namespace

ResultTabPage::ResultTabPage(int tab, HitGridModel& model, QWidget* parent)
    : QFrame(parent)
    , m_tab(tab)
{
    const TabSpec& spec = specOf(tab);
    setObjectName(QLatin1String(spec.panelName));
    setGeometry(panelBounds);

    auto* header = new QFrame(this);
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
    m_status = MainWindowLook::placeLabel(header, spec.statusName, QRect(80, 7, 340, 18));
    m_status->setStyleSheet(
        QStringLiteral("background: transparent; border: none; color: %1;").arg(MainWindowLook::navy));

    m_grid = makeGrid(this, spec, model);
    if (tab == PageCount - 1)
        buildWatchedUserLine();
}

QString ResultTabPage::caption(int tab)
{
    return QString::fromUtf8(specOf(tab).caption);
}

QString ResultTabPage::captionName(int tab)
{
    return QLatin1String(specOf(tab).captionName);
}

int ResultTabPage::captionLeft(int tab)
{
    return specOf(tab).captionLeft;
}

// Both labels open the watched-users window.
void ResultTabPage::buildWatchedUserLine()
{
    auto* caption = MainWindowLook::placeLabel<ClickableLabel>(this, "Label12", QRect(5, 0, 130, 16),
                                                               QStringLiteral("已关注人(点击修改)："));
    const int gridHeight = gridBounds.height() - caption->height() - 27;
    m_grid->setGeometry(gridBounds.x(), gridBounds.y(), gridBounds.width(), gridHeight);
    caption->move(5, m_grid->geometry().bottom() + 1 + 20);
    auto* users = MainWindowLook::placeLabel<ClickableLabel>(
        this, "Label47", QRect(caption->geometry().right() + 1 + 5, caption->y(), 640, 16));
    users->setStyleSheet(QStringLiteral("color: %1;").arg(MainWindowLook::navy));
    users->setUnderlinedOnHover(true);
    for (ClickableLabel* label : {caption, users}) {
        label->setCursor(Qt::PointingHandCursor);
        connect(label, &ClickableLabel::clicked, this, &ResultTabPage::watchedUsersWindowRequested);
    }
    m_watchedUsers = users;
}

void ResultTabPage::showForumUserSearchOn()
{
    m_status->setText(forumUserSearchOn);
}

void ResultTabPage::showPausedAtStart()
{
    showStatus(m_status,
               SearchKind(m_tab) == SearchKind::Microblog ? microblogPausedAtStart
                                                          : pausedTexts[static_cast<size_t>(m_tab)],
               MainWindowLook::red);
}

void ResultTabPage::showSwitched(bool on)
{
    if (!on)
        showStatus(m_status, pausedTexts[static_cast<size_t>(m_tab)], MainWindowLook::red);
    else
        showStatus(m_status, SearchKind(m_tab) == SearchKind::ForumUser ? forumUserSearchOn : QString(),
                   MainWindowLook::navy);
}
