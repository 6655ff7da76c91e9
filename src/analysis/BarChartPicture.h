#pragma once

#include "analysis/BarChart.h"

#include <QImage>
#include <QSize>

// The ranking's bar chart as a picture, drawn without any widget (the unattended draft has none): white, the title
// green and bold, red bars with their counts above them and their labels below, in the size of the ranking window's
// chart. Needs a GUI application for its fonts.
namespace BarChartPicture {
inline constexpr QSize rankingSize{577, 249};

QImage draw(const BarChart& chart, QSize size = rankingSize);
} // namespace BarChartPicture
