#pragma once

#include <QStringList>
#include <QTableWidget>
#include <QTest>

// Reading and clicking a site list grid (StringGrid1 of the site editor and of the microblog settings): a header
// row, then one row per line.
namespace SiteListGridProbe {

inline QStringList column(const QTableWidget* grid, int column)
{
    QStringList texts;
    for (int row = 1; row < grid->rowCount(); ++row)
        texts << grid->item(row, column)->text();
    return texts;
}

inline void clickRow(QTableWidget* grid, int row)
{
    const QRect cell = grid->visualItemRect(grid->item(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace SiteListGridProbe
