/*
 * Paints a BarChart onto a white RGB32 image with QPainter. The title sits centred in its own band
 * at the top, and below it a plot area whose bottom edge is drawn as a black axis. Each bar is
 * red, centred in an equal slot of the plot's width and scaled against the largest value, with its
 * value written above it and its label wrapped and elided into two lines under the axis.
 */
#include "analysis/BarChartPicture.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace BarChartPicture {

namespace {
const QColor titleGreen(0x00, 0x80, 0x00);
const QColor barRed(0xFF, 0x00, 0x00);
constexpr int margin = 8;
constexpr int titlePixels = 12;
constexpr int labelPixels = 10;

QFont font(int pixels, bool bold)
{
    QFont font(u"宋体"_s);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
} // namespace

QImage draw(const BarChart& chart, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setFont(font(titlePixels, true));
    painter.setPen(titleGreen);
    const int titleHeight = QFontMetrics(painter.font()).height();
    painter.drawText(QRect(0, margin, size.width(), titleHeight), Qt::AlignHCenter | Qt::AlignVCenter, chart.title);

    painter.setFont(font(labelPixels, false));
    const QFontMetrics metrics(painter.font());
    const int textHeight = metrics.height();
    // The top of the plot is two margins, the title and one text line down, which leaves room for
    // the tallest bar's count above it; the height removes that, one margin and two text lines
    // under the axis for the labels. E.g. at 577x249 with margin 8, the plot is 561 wide and 249 -
    // (24 + title height + 3 text heights) high.
    const QRect plot(margin, margin + titleHeight + margin + textHeight, size.width() - 2 * margin,
                     size.height() - (3 * margin + titleHeight + 3 * textHeight));
    painter.setPen(Qt::black);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    // Without bars, or when the size leaves no positive plot height, only the title and the axis
    // are drawn.
    if (chart.bars.isEmpty() || plot.height() <= 0)
        return image;

    // Starting at 1 keeps the division below defined when every value is zero or negative;
    // negative values are drawn as bars of no height.
    int highest = 1;
    for (const ChartBar& bar : chart.bars)
        highest = std::max(highest, bar.value);
    // Integer division, so leftover width stays empty at the right; e.g. 561 pixels over 10 bars
    // gives slots of 56 and bars of 56*3/5 = 33.
    const int slot = plot.width() / static_cast<int>(chart.bars.size());
    const int barWidth = std::max(1, slot * 3 / 5);
    for (qsizetype i = 0; i < chart.bars.size(); ++i) {
        const ChartBar& bar = chart.bars[i];
        const int left = plot.left() + static_cast<int>(i) * slot;
        // Widened to 64 bits so plot height times value cannot overflow int before the division;
        // the highest bar fills the plot's whole height.
        const int height = static_cast<int>(static_cast<qint64>(plot.height()) * std::max(0, bar.value) / highest);
        const QRect drawn(left + (slot - barWidth) / 2, plot.bottom() - height, barWidth, height);
        painter.fillRect(drawn, barRed);
        painter.setPen(Qt::black);
        painter.drawText(QRect(left, drawn.top() - textHeight, slot, textHeight), Qt::AlignCenter,
                         QString::number(bar.value));
        // Two lines under the bar hold a keyword with its count; what is longer ends in an ellipsis.
        painter.drawText(QRect(left, plot.bottom() + 2, slot, 2 * textHeight), Qt::AlignHCenter | Qt::TextWordWrap,
                         metrics.elidedText(bar.label, Qt::ElideRight, 2 * slot - 4));
    }
    return image;
}

} // namespace BarChartPicture
