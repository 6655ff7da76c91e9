#pragma once

#include "analysis/BarChart.h"

#include <QColor>
#include <QImage>
#include <QString>

class QChart;
class QChartView;

// The charts of the analysis windows: a view to draw in, bars or slices drawn from a BarChart of the core, and the
// picture of what is drawn.
namespace ChartDrawing {

// A white chart without legend whose title is green and bold at this pixel size, in this family when one is given.
QChartView* makeChartView(const char* name, int titlePixelSize, const QString& titleFamily = {});

// Replaces what the chart shows by the bars in one colour, labelled on a category axis, with the counts on an axis
// of whole steps; with valuesShown each bar carries its count.
void drawBars(QChart* chart, const BarChart& bars, const QColor& colour, bool valuesShown);
// Replaces what the chart shows by a pie of the bars, each slice labelled, in the chart's own colours.
void drawPie(QChart* chart, const BarChart& slices);

// The view's chart as drawn now, on white, also when it is placed where nobody sees it.
QImage picture(QChartView& view);

} // namespace ChartDrawing
