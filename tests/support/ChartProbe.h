#pragma once

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QImage>
#include <QPieSeries>
#include <QPieSlice>
#include <QStringList>

// What a test reads from a chart drawn by a window: its bars or slices as "label value", and the pixels of its
// picture in one colour.
namespace ChartProbe {

inline QStringList barTexts(const QChart* chart)
{
    const auto* series = qobject_cast<QBarSeries*>(chart->series().value(0));
    const auto* categories = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
    if (!series || series->count() != 1 || !categories)
        return {QStringLiteral("no bar chart")};
    const QBarSet* bars = series->barSets().value(0);
    QStringList texts;
    for (int i = 0; i < bars->count(); ++i)
        texts << categories->at(i) + u' ' + QString::number(bars->at(i));
    return texts;
}

inline QStringList sliceTexts(const QChart* chart)
{
    const auto* series = qobject_cast<QPieSeries*>(chart->series().value(0));
    if (!series)
        return {QStringLiteral("no pie chart")};
    QStringList texts;
    for (const QPieSlice* slice : series->slices())
        texts << slice->label() + u' ' + QString::number(slice->value());
    return texts;
}

inline qsizetype pixelsOf(const QImage& picture, QRgb colour)
{
    qsizetype count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += (picture.pixel(x, y) | 0xFF000000) == (colour | 0xFF000000) ? 1 : 0;
    }
    return count;
}

} // namespace ChartProbe
