#pragma once

#include "store/StoreStatistics.h"

#include <QDate>
#include <QPoint>
#include <QWidget>

class Dialogs;
class PictureClipboard;
class QChartView;
class QDateEdit;

// The sensitive-word ranking TForm20: the ten keywords with the most hits found in a range of days, drawn as bars
// or as a pie on a chart nobody sees, whose picture is left on the clipboard for pasting into the briefing.
class RankingWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RankingWindow)

public:
    enum class ChartKind { Bars = 1, Pie = 2 }; // 柱状图, 饼线图

    RankingWindow(StoreStatistics statistics, Dialogs& dialogs, PictureClipboard& clipboard, QWidget* parent = nullptr);

    // Shows the two days and remembers the kind of chart that "获取" draws; the window's corner goes to position.
    void open(ChartKind kind, QDate first, QDate last, QPoint position);

private:
    QChartView* placeHiddenChart(const char* name);
    void fetchRanking();

    StoreStatistics m_statistics;
    Dialogs& m_dialogs;
    PictureClipboard& m_clipboard;
    QDateEdit* m_firstDay = nullptr;   // DxDateEdit1
    QDateEdit* m_lastDay = nullptr;    // DxDateEdit2
    QChartView* m_barChart = nullptr;  // Chart1
    QChartView* m_pieChart = nullptr;  // Chart2
    ChartKind m_kind = ChartKind::Pie; // before the first opening, as for any kind but the bars
};
