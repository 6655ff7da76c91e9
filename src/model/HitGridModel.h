#pragma once

#include "model/RowState.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <vector>

// The cells of one hit row after the sequence number.
struct HitCells {
    QString title;    // column 1: a blank followed by the title
    QString keywords; // column 2
    QString found;    // column 3: time of today, or a relative day
    QString site;     // column 4
};

// Rows of one result grid: the hits in the order they were added, then two empty rows, each with its
// RowState (one state stands for the five equal per-cell codes of a row).
class HitGridModel : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HitGridModel)

public:
    static constexpr int ColumnCount = 5;
    static constexpr int EmptyRows = 2;
    enum Role { RowStateRole = Qt::UserRole + 1 };

    explicit HitGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int hitCount() const { return static_cast<int>(m_cells.size()); }
    bool isEmptyRow(int row) const { return row < 0 || row >= hitCount(); }
    QString cell(int row, int column) const;
    RowState rowState(int row) const;
    void setRowState(int row, RowState state);
    void setFoundCell(int row, const QString& text);

protected:
    void appendCells(const HitCells& cells, RowState state);

private:
    QList<HitCells> m_cells;
    QList<RowState> m_states;
};

// A grid with the record of each row kept beside its cells (entry i is row i).
template <typename Record> class HitGrid final : public HitGridModel {
public:
    using HitGridModel::HitGridModel;

    void appendHit(const HitCells& cells, Record record, RowState state)
    {
        m_records.push_back(std::move(record));
        appendCells(cells, state);
    }
    const std::vector<Record>& records() const { return m_records; }
    const Record* record(int row) const { return isEmptyRow(row) ? nullptr : &m_records[static_cast<size_t>(row)]; }

private:
    std::vector<Record> m_records;
};
