#include "ui/ClickableLabel.h"

#include <QMouseEvent>

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::enterEvent(QEnterEvent* event)
{
    if (m_underlinedOnHover)
        setUnderlined(true);
    QLabel::enterEvent(event);
}

void ClickableLabel::leaveEvent(QEvent* event)
{
    if (m_underlinedOnHover)
        setUnderlined(false);
    QLabel::leaveEvent(event);
}

void ClickableLabel::setUnderlined(bool underlined)
{
    QFont shown = font();
    shown.setUnderline(underlined);
    setFont(shown);
}
