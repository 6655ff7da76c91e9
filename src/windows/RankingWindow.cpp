/*
 * Asks for a range of days, reads the keyword ranking for them from the store, draws it on one of
 * two charts placed outside the visible area, and puts that chart's picture on the clipboard.
 * open() records which chart kind to use and the days to show. The "获取" button does the rest and
 * closes the window once the picture is placed. A failed database step leaves the window open.
 */
#include "windows/RankingWindow.h"

#include "analysis/KeywordStatistics.h"
#include "base/platform/Dialogs.h"
#include "base/platform/PictureClipboard.h"
#include "ui/FormPlacement.h"
#include "windows/ChartDrawing.h"
#include "windows/DatabaseSteps.h"

#include <QChartView>
#include <QDateEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace FormPlacement;

namespace {
const QColor barRed(0xFF, 0x00, 0x00);

QDateEdit* placeDayEdit(QWidget* parent, const char* name, const QRect& bounds)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(bounds);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(u"yyyy/M/d"_s);
    return edit;
}
} // namespace

RankingWindow::RankingWindow(StoreStatistics statistics, Dialogs& dialogs, PictureClipboard& clipboard, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_statistics(statistics)
    , m_dialogs(dialogs)
    , m_clipboard(clipboard)
{
    setObjectName(u"TForm20"_s);
    setWindowTitle(u"获取敏感词排行榜-确定日期"_s);
    setFixedSize(328, 37);
    m_firstDay = placeDayEdit(this, "DxDateEdit1", QRect(8, 8, 121, 22));
    placeLabel(this, u"-"_s, QRect(133, 11, 8, 16));
    m_lastDay = placeDayEdit(this, "DxDateEdit2", QRect(144, 8, 100, 22));
    QPushButton* fetchButton = placeButton(this, "DxSpeedButton1", u"获取"_s, QRect(253, 9, 70, 21));
    connect(fetchButton, &QPushButton::clicked, this, &RankingWindow::fetchRanking);
    // Made after setFixedSize, because their position depends on the window's height.
    m_barChart = placeHiddenChart("Chart1");
    m_pieChart = placeHiddenChart("Chart2");
}

// Below the window's edge: drawn with the window, so its picture can be taken, but never seen.
QChartView* RankingWindow::placeHiddenChart(const char* name)
{
    QChartView* view = ChartDrawing::makeChartView(name, 12, u"宋体"_s);
    view->setParent(this);
    // With the fixed height of 37, the chart starts at y 38, one pixel past the window's bottom
    // edge.
    view->setGeometry(0, height() + 1, 577, 249);
    return view;
}

void RankingWindow::open(ChartKind kind, QDate first, QDate last, QPoint position)
{
    m_kind = kind;
    m_firstDay->setDate(first);
    m_lastDay->setDate(last);
    move(position);
    show();
    raise();
    activateWindow();
}

void RankingWindow::fetchRanking()
{
    BarChart ranking;
    // If the database step reports failure, nothing is drawn or copied and the window stays open.
    if (!runDatabaseStep(m_dialogs, [&] {
            ranking = KeywordStatistics::ranking(m_statistics, m_firstDay->date(), m_lastDay->date());
        }))
        return;
    // Any kind other than Bars takes the pie chart.
    QChartView* view = m_kind == ChartKind::Bars ? m_barChart : m_pieChart;
    if (m_kind == ChartKind::Bars)
        ChartDrawing::drawBars(view->chart(), ranking, barRed, true);
    else
        ChartDrawing::drawPie(view->chart(), ranking);
    // The picture is taken after drawing, so it holds this ranking.
    m_clipboard.put(ChartDrawing::picture(*view));
    m_dialogs.inform(u"获取成功！请在舆情简报按“右键-粘贴”显示结果。"_s);
    close();
}
