#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

// What the main window's panels share of their look: the status colours and the way a label is placed.
namespace MainWindowLook {
inline const QString navy = QStringLiteral("#000080");
inline const QString red = QStringLiteral("#FF0000");

template <typename Label = QLabel>
Label* placeLabel(QWidget* parent, const char* name, const QRect& bounds, const QString& text = {})
{
    auto* label = new Label(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(bounds);
    // Status lines carry crawled titles: shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace MainWindowLook
