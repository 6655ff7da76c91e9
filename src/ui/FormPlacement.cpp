#include "ui/FormPlacement.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace FormPlacement {

QLabel* placeLabel(QWidget* parent, const QString& text, const QRect& bounds)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(bounds);
    return label;
}

QLabel* placeColouredLabel(QWidget* parent, const QString& text, const QRect& bounds, const char* colour)
{
    QLabel* label = placeLabel(parent, text, bounds);
    label->setStyleSheet(QStringLiteral("color: ") + QLatin1String(colour) + u';');
    return label;
}

QLineEdit* placeLineEdit(QWidget* parent, const char* name, const QRect& bounds)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(bounds);
    return edit;
}

QPushButton* placeButton(QWidget* parent, const char* name, const QString& text, const QRect& bounds)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(bounds);
    return button;
}

QCheckBox* placeCheckBox(QWidget* parent, const char* name, const QString& text, const QRect& bounds)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(bounds);
    return box;
}

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window.move(area.x() + (area.width() - window.width()) / 2, area.y() + (area.height() - window.height()) / 2);
}

} // namespace FormPlacement
