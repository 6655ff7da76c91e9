#include "model/HitGridModel.h"

HitGridModel::HitGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

int HitGridModel::rowCount(const QModelIndex& parent) const
{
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
    const HitCells& cells = m_cells[row];
    switch (column) {
    case 0:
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
    return isEmptyRow(row) ? RowState::New : m_states[row];
}

void HitGridModel::setRowState(int row, RowState state)
{
    if (isEmptyRow(row) || m_states[row] == state)
        return;
    m_states[row] = state;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {RowStateRole});
}

void HitGridModel::setFoundCell(int row, const QString& text)
{
    if (isEmptyRow(row))
        return;
    m_cells[row].found = text;
    emit dataChanged(index(row, 3), index(row, 3), {Qt::DisplayRole});
}

void HitGridModel::appendCells(const HitCells& cells, RowState state)
{
    // The new hit takes the place of the first empty row; the grid keeps two empty rows below it.
    const int newRow = hitCount() + EmptyRows;
    beginInsertRows({}, newRow, newRow);
    m_cells.append(cells);
    m_states.append(state);
    endInsertRows();
    const int filled = hitCount() - 1;
    emit dataChanged(index(filled, 0), index(filled, ColumnCount - 1));
}
