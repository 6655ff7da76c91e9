#pragma once

#include <QList>
#include <QString>

// What an analysis window draws: a title and the bars (or slices) in their order, each with its label.
struct ChartBar {
    QString label;
    int value = 0;

    bool operator==(const ChartBar&) const = default;
};

struct BarChart {
    QString title;
    QList<ChartBar> bars;
};
