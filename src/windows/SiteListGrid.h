#pragma once

#include "config/SiteListEdits.h"

#include <QList>
#include <QTableWidget>
#include <array>

// StringGrid1 of the site editor and the microblog settings: the caption row, then a row for each line that has a
// title mark, numbered by its line in the file, so a line that gives no row leaves a gap. A click on a cell with
// text names the row's own line.
class SiteListGrid final : public QTableWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SiteListGrid)

public:
    SiteListGrid(const std::array<int, 4>& columnWidths, QStringList captions, QWidget* parent);

    // setweb: the rows of these lines.
    void showLines(const QStringList& lines);

signals:
    void rowClicked(const SiteListRow& row);

private:
    void setCell(int row, int column, const QString& text);
    void takeClick(int gridRow, int column);

    QStringList m_captions;
    QList<SiteListRow> m_rows;
};
