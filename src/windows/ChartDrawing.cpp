#include "windows/ChartDrawing.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace ChartDrawing {

namespace {
const QColor titleGreen(0x00, 0x80, 0x00);

void clear(QChart* chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

// Counts are whole numbers: ticks at whole steps, about five of them, the top one at or above the highest bar.
QValueAxis* countAxis(int highest)
{
    const int step = (highest + 4) / 5;
    auto* counts = new QValueAxis;
    counts->setLabelFormat(u"%d"_s);
    counts->setTickType(QValueAxis::TicksDynamic);
    counts->setTickAnchor(0);
    counts->setTickInterval(step);
    counts->setRange(0, (highest + step - 1) / step * step);
    return counts;
}
} // namespace

QChartView* makeChartView(const char* name, int titlePixelSize, const QString& titleFamily)
{
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundBrush(Qt::white);
    QFont titleFont = chart->titleFont();
    if (!titleFamily.isEmpty())
        titleFont.setFamily(titleFamily);
    titleFont.setBold(true);
    titleFont.setPixelSize(titlePixelSize);
    chart->setTitleFont(titleFont);
    chart->setTitleBrush(titleGreen);
    auto* view = new QChartView(chart);
    view->setObjectName(QLatin1String(name));
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void drawBars(QChart* chart, const BarChart& bars, const QColor& colour, bool valuesShown)
{
    clear(chart);
    chart->setTitle(bars.title);
    auto* set = new QBarSet(QString());
    set->setColor(colour);
    set->setBorderColor(colour);
    set->setLabelColor(Qt::black);
    QStringList labels;
    int highest = 1;
    for (const ChartBar& bar : bars.bars) {
        set->append(bar.value);
        labels.append(bar.label);
        highest = std::max(highest, bar.value);
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(valuesShown);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    // A count drawn above the highest bar needs room there.
    QValueAxis* counts = countAxis(valuesShown ? highest + highest / 10 + 1 : highest);
    chart->addAxis(counts, Qt::AlignLeft);
    series->attachAxis(counts);
}

void drawPie(QChart* chart, const BarChart& slices)
{
    clear(chart);
    chart->setTitle(slices.title);
    auto* series = new QPieSeries;
    for (const ChartBar& bar : slices.bars)
        series->append(bar.label, bar.value)->setLabelVisible(true);
    chart->addSeries(series);
}

QImage picture(QChartView& view)
{
    // A chart lays out what was just drawn on a posted request, and the axes it had go with a deferred delete: the
    // picture waits for both, not for the screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(view.chart(), QEvent::LayoutRequest);
    QImage image(view.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.render(&painter);
    return image;
}

} // namespace ChartDrawing
