/*
 * Presents hits kept by a typed subclass as a five-column table followed by two empty rows. It
 * reaches cells and states only through the virtual accessors, so storage stays with the subclass.
 * The setters change one row in place and signal just the columns and role they touched.
 * beginAppend and endAppend must bracket the subclass's own storage change.
 */
#include "model/HitGridModel.h"

HitGridModel::HitGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

int HitGridModel::rowCount(const QModelIndex& parent) const
{
    // With three hits, rows 0 to 2 are hits and rows 3 and 4 are the empty rows.
    return parent.isValid() ? 0 : hitCount() + EmptyRows;
}

int HitGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HitGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case RowStateRole:
        return QString(rowStateCode(rowState(index.row())));
    default:
        return {};
    }
}

QString HitGridModel::cell(int row, int column) const
{
    if (isEmptyRow(row))
        return {};
    const HitCells& cells = cellsAt(row);
    switch (column) {
    case 0:
        // Rows are numbered from 1, so row 0 shows "1".
        return QString::number(row + 1);
    case 1:
        return cells.title;
    case 2:
        return cells.keywords;
    case 3:
        return cells.found;
    case 4:
        return cells.site;
    default:
        return {};
    }
}

RowState HitGridModel::rowState(int row) const
{
    return isEmptyRow(row) ? RowState::New : stateAt(row);
}

void HitGridModel::setRowState(int row, RowState state)
{
    // An unchanged state emits nothing, so views do not repaint for no reason.
    if (isEmptyRow(row) || stateAt(row) == state)
        return;
    stateAt(row) = state;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {RowStateRole});
}

void HitGridModel::setFoundCell(int row, const QString& text)
{
    if (isEmptyRow(row))
        return;
    cellsAt(row).found = text;
    emit dataChanged(index(row, 3), index(row, 3), {Qt::DisplayRole});
}

void HitGridModel::beginAppend(int count)
{
    const int firstNew = hitCount() + EmptyRows;
    // With three hits and two coming, rows 5 and 6 are announced as new, below the two empty rows
    // that already exist.
    beginInsertRows({}, firstNew, firstNew + count - 1);
}

void HitGridModel::endAppend(int count)
{
    endInsertRows();
    const int lastFilled = hitCount() - 1;
    // The new hits actually fill rows 3 and 4, which were empty rows before, so those rows are
    // reported changed as well. For example, three plus two gives lastFilled 4, so rows 3 to 4 are
    // reported.
    emit dataChanged(index(lastFilled - count + 1, 0), index(lastFilled, ColumnCount - 1));
}
