/*
 * A fixed-size window listing the posts of one watched user. showPosts asks
 * PostingStatistics::userPosts for the rows, writes their cells into the grid and keeps each row's
 * link in m_postLinks at the same index. A click on a filled cell opens that row's link. The
 * export button copies the grid texts plus the kept links into a spreadsheet table. The grid's own
 * header is hidden, and a separate strip of labels sized to the column widths stands in for it.
 */
#include "windows/UserPostsWindow.h"

#include "analysis/PostingStatistics.h"
#include "base/platform/Dialogs.h"
#include "base/platform/LinkOpener.h"
#include "export/SpreadsheetExport.h"
#include "store/StoredWatchedUsers.h"
#include "ui/FormPlacement.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <array>

using namespace Qt::StringLiterals;
using namespace FormPlacement;

namespace {
// The first, narrow column has no caption in the header strip, which is why buildHeader starts its
// labels after it.
constexpr std::array<int, 5> columnWidths{18, 394, 165, 67, 174};
// Six captions: the five grid columns plus the post link that exportPosts adds to each row.
const QStringList sheetHeader{u"序号"_s, u"帖子标题"_s, u"发帖人"_s, u"发现日期"_s, u"所在网站"_s, u"帖子链接"_s};
} // namespace

UserPostsWindow::UserPostsWindow(StoredWatchedUsers watchedUsers, Dialogs& dialogs, LinkOpener& links, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_watchedUsers(watchedUsers)
    , m_dialogs(dialogs)
    , m_links(links)
{
    setObjectName(u"TForm17"_s);
    setWindowTitle(u"个人发帖/回帖数据查询"_s);
    setFixedSize(793, 506);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    m_heading = placeColouredLabel(this, QString(), QRect(10, 8, 773, 22), "#008000");
    m_heading->setObjectName(u"Label1"_s);
    m_heading->setTextFormat(Qt::PlainText); // the user name comes from crawled pages
    m_heading->setStyleSheet(m_heading->styleSheet() + u" font-size: 14px;"_s);
    buildHeader();
    buildGrid();
    auto* exportButton = placeButton(this, "DxSpeedButton1", u"将以上结果导出到EXCEL"_s, QRect(603, 472, 180, 28));
    connect(exportButton, &QPushButton::clicked, this, &UserPostsWindow::exportPosts);
}

void UserPostsWindow::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(u"Image1"_s);
    // The strip spans the whole window and ends where the grid begins, at y = 62.
    header->setGeometry(0, 36, width(), 26);
    header->setStyleSheet(u"#Image1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, "
                          u"stop:1 #DCE8F4); border-bottom: 1px solid #A9C4E0; }"_s);
    // The captions start after the first column. With the widths above they sit at 18, 412, 577
    // and 644, each as wide as its column.
    int left = columnWidths[0];
    const std::array<QString, 4> captions{u"帖子标题"_s, u"发帖/回复人"_s, u"发现日期"_s, u"所在网站"_s};
    for (size_t column = 0; column < captions.size(); ++column) {
        const int columnWidth = columnWidths[column + 1];
        QLabel* caption = placeLabel(header, captions[column], QRect(left, 4, columnWidth, 18));
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(u"font-weight: bold;"_s);
        left += columnWidth;
    }
}

void UserPostsWindow::buildGrid()
{
    m_grid = new QTableWidget(0, int(columnWidths.size()), this);
    m_grid->setObjectName(u"StringGrid2"_s);
    m_grid->setGeometry(0, 62, width(), 402);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    // The minimum is the narrow first width (18), so that column can keep its width.
    m_grid->horizontalHeader()->setMinimumSectionSize(columnWidths[0]);
    for (size_t column = 0; column < columnWidths.size(); ++column)
        m_grid->setColumnWidth(int(column), columnWidths[column]);
    m_grid->setWordWrap(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // as the main window's grids of these columns
    m_grid->viewport()->setCursor(Qt::PointingHandCursor);
    connect(m_grid, &QTableWidget::cellClicked, this, &UserPostsWindow::openPost);
}

void UserPostsWindow::showPosts(const QString& user)
{
    const QList<PostingStatistics::UserPostRow> posts = PostingStatistics::userPosts(m_watchedUsers, user);
    m_grid->clearContents();
    // Old items are cleared first and the row count is set to the new query's size, so no cell
    // from an earlier user remains.
    m_grid->setRowCount(int(posts.size()));
    m_postLinks.clear();
    for (int row = 0; row < posts.size(); ++row) {
        const QStringList& cells = posts[row].cells;
        for (int column = 0; column < cells.size(); ++column) {
            auto* cell = new QTableWidgetItem(cells[column]);
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setForeground(Qt::gray);
            m_grid->setItem(row, column, cell);
        }
        // The links are rebuilt together with the rows, so row i's link is at index i of
        // m_postLinks.
        m_postLinks.append(posts[row].link);
    }
    // The heading is built from the user and the number of rows found.
    m_heading->setText(PostingStatistics::userPostsHeading(user, posts.size()));
    centreOnScreen(*this);
    show();
    raise();
}

void UserPostsWindow::openPost(int row, int column)
{
    const QTableWidgetItem* cell = m_grid->item(row, column);
    // A click on an empty cell, or on a cell a row never filled, opens nothing.
    if (!cell || cell->text().isEmpty())
        return;
    // value() gives an empty string for a row without a kept link, and the link is opened only if
    // isWebLink accepts it.
    const QString link = m_postLinks.value(row);
    if (isWebLink(link))
        m_links.open(link);
}

// The rows and the links are the query's, in the same order.
void UserPostsWindow::exportPosts()
{
    SpreadsheetTable table{sheetHeader, {}};
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < m_grid->columnCount(); ++column)
            cells.append(m_grid->item(row, column)->text());
        // The link goes after the five cell texts, matching the six columns of sheetHeader.
        table.rows.append(cells + QStringList{m_postLinks.value(row)});
    }
    sendtoexcel(m_dialogs, table, {u"网络舆情监控数据-个人发帖-回帖数据"_s, QString()});
}
