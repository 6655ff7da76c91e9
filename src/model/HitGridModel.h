#pragma once

#include "model/RowState.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <ranges>
#include <utility>

// The cells of one hit row after the sequence number.
struct HitCells {
    QString title;    // column 1: a blank followed by the title
    QString keywords; // column 2
    QString found;    // column 3: time of today, or a relative day
    QString site;     // column 4
};
Q_DECLARE_TYPEINFO(HitCells, Q_RELOCATABLE_TYPE);

// One hit row of a grid: its cells, the record behind them and its state.
template <typename Record> struct HitRow {
    HitCells cells;
    Record record;
    RowState state = RowState::New;
};
// A grid's rows grow in place, without copying what they hold.
template <typename Record>
class QTypeInfo<HitRow<Record>> : public QTypeInfoMerger<HitRow<Record>, HitCells, Record, RowState> {};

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

    int hitCount() const { return static_cast<int>(storedHits()); }
    bool isEmptyRow(int row) const { return row < 0 || row >= hitCount(); }
    QString cell(int row, int column) const;
    RowState rowState(int row) const;
    void setRowState(int row, RowState state);
    void setFoundCell(int row, const QString& text);

protected:
    // The rows are kept by the typed grid below, each beside its record.
    virtual qsizetype storedHits() const = 0;
    virtual const HitCells& cellsAt(int row) const = 0;
    virtual HitCells& cellsAt(int row) = 0;
    virtual RowState stateAt(int row) const = 0;
    virtual RowState& stateAt(int row) = 0;

    // Around storing count hits behind the others: they take the places of the empty rows, and two empty rows
    // stay below them. A view hears of one insertion however many hits come.
    void beginAppend(int count);
    void endAppend(int count);
};

// A grid with the record of each row kept beside its cells (entry i is row i).
template <typename Record> class HitGrid final : public HitGridModel {
public:
    using HitGridModel::HitGridModel;

    void appendHit(const HitCells& cells, Record record, RowState state)
    {
        beginAppend(1);
        m_rows.append({cells, std::move(record), state});
        endAppend(1);
    }
    // Rows loaded together, as if appended one by one; the grid keeps them as they are, without a copy.
    void appendHits(QList<HitRow<Record>>&& rows)
    {
        if (rows.isEmpty())
            return;
        const int count = static_cast<int>(rows.size());
        beginAppend(count);
        if (m_rows.isEmpty())
            m_rows = std::move(rows);
        else
            m_rows.append(std::move(rows));
        endAppend(count);
    }
    auto records() const { return m_rows | std::views::transform(&HitRow<Record>::record); }
    const Record* record(int row) const { return isEmptyRow(row) ? nullptr : &m_rows[row].record; }

protected:
    qsizetype storedHits() const override { return m_rows.size(); }
    const HitCells& cellsAt(int row) const override { return m_rows[row].cells; }
    HitCells& cellsAt(int row) override { return m_rows[row].cells; }
    RowState stateAt(int row) const override { return m_rows[row].state; }
    RowState& stateAt(int row) override { return m_rows[row].state; }

private:
    QList<HitRow<Record>> m_rows;
};
