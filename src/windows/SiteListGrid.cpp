/*
 * Shows a list of site lines as a read-only grid. showLines turns the lines into rows through
 * siteListRows, keeps them in m_rows and writes a caption row above them. A click on a filled cell
 * below the captions emits rowClicked with the matching kept row. Grid row i always stands for
 * m_rows[i - 1], so m_rows must match what is on screen.
 */
#include "windows/SiteListGrid.h"

#include <QHeaderView>
#include <algorithm>

SiteListGrid::SiteListGrid(const std::array<int, 4>& columnWidths, QStringList captions, QWidget* parent)
    : QTableWidget(0, 4, parent)
    , m_captions(std::move(captions))
{
    setObjectName(QStringLiteral("StringGrid1"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    // The smallest given width becomes the header's minimum so that no column is forced wider than
    // asked. With widths {40, 120, 200, 300} the minimum is 40, and the 40-pixel column keeps its
    // width.
    horizontalHeader()->setMinimumSectionSize(*std::min_element(columnWidths.begin(), columnWidths.end()));
    for (int column = 0; column < 4; ++column)
        setColumnWidth(column, columnWidths[column]);
    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTableWidget::cellClicked, this, &SiteListGrid::takeClick);
}

void SiteListGrid::showLines(const QStringList& lines)
{
    // The rows are replaced before the cells are written, so takeClick maps grid rows onto the new
    // lines and not the old ones.
    m_rows = siteListRows(lines);
    clearContents();
    // One more row than the list for the captions: three site rows give four grid rows.
    setRowCount(int(1 + m_rows.size()));
    for (int column = 0; column < m_captions.size(); ++column)
        setCell(0, column, m_captions[column]);
    for (int i = 0; i < m_rows.size(); ++i) {
        const SiteListRow& row = m_rows[i];
        setCell(i + 1, 0, QString::number(row.lineIndex + 1));
        setCell(i + 1, 1, row.name);
        setCell(i + 1, 2, row.address);
        setCell(i + 1, 3, row.title);
    }
}

void SiteListGrid::setCell(int row, int column, const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(column == 0 || row == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    cell->setForeground(Qt::black);
    if (row == 0)
        cell->setBackground(QColor(0xEC, 0xEC, 0xEC));
    setItem(row, column, cell);
}

void SiteListGrid::takeClick(int gridRow, int column)
{
    // The caption row, rows past the list and empty cells are ignored. A click on an empty cell of
    // a listed row sends nothing.
    if (gridRow < 1 || gridRow > m_rows.size() || item(gridRow, column)->text().isEmpty())
        return;
    const SiteListRow row = m_rows[gridRow - 1]; // the receiver may show the lines again
    emit rowClicked(row);
}
