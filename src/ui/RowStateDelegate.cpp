#include "ui/RowStateDelegate.h"

#include "model/HitGridModel.h"

#include <QPainter>

RowStateDelegate::Colours RowStateDelegate::colours(QChar stateCode, bool currentRow)
{
    if (currentRow)
        return {QColor(0xE5, 0xF4, 0xFB), QColor(0x00, 0x00, 0x80)};
    const QColor grey(0x6A, 0x6A, 0x6A);
    switch (stateCode.unicode()) {
    case u'0':
        return {QColor(0xFF, 0xFF, 0x99), grey};
    case u'2':
        return {QColor(0xF7, 0xC0, 0x9F), Qt::white};
    case u'3':
        return {QColor(0xFF, 0xE1, 0xDF), grey};
    default:
        return {Qt::white, grey};
    }
}

void RowStateDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString code = index.data(HitGridModel::RowStateRole).toString();
    const bool current = option.state & QStyle::State_Selected;
    const Colours colours = RowStateDelegate::colours(code.isEmpty() ? QChar(u'1') : code[0], current);
    painter->save();
    painter->fillRect(option.rect, colours.fill);
    painter->setPen(colours.text);
    painter->setFont(option.font);
    painter->setClipRect(option.rect);
    const Qt::Alignment horizontal = index.column() == 1 ? Qt::AlignLeft : Qt::AlignHCenter;
    painter->drawText(option.rect.adjusted(2, 0, -2, 0), horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data().toString());
    painter->restore();
}
