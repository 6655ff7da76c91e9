#pragma once

#include <QStyledItemDelegate>

// Paints a result grid's cells by the RowState of their row; the current row is drawn in its own colours.
class RowStateDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RowStateDelegate)

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    struct Colours {
        QColor fill;
        QColor text;
    };
    static Colours colours(QChar stateCode, bool currentRow);
};
