#pragma once

#include <QRect>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The settings windows keep the fixed layouts of the program's forms: controls are placed by hand, and the
// original control name is the object name, so every control can be found by it.
namespace FormPlacement {
QLabel* placeLabel(QWidget* parent, const QString& text, const QRect& bounds);
// A label in a colour of its own, given as "#RRGGBB".
QLabel* placeColouredLabel(QWidget* parent, const QString& text, const QRect& bounds, const char* colour);
QLineEdit* placeLineEdit(QWidget* parent, const char* name, const QRect& bounds);
QPushButton* placeButton(QWidget* parent, const char* name, const QString& text, const QRect& bounds);
QCheckBox* placeCheckBox(QWidget* parent, const char* name, const QString& text, const QRect& bounds);
// The window in the middle of the primary screen's free area.
void centreOnScreen(QWidget& window);
} // namespace FormPlacement
