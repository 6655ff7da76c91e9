/*
 * Shows the countdown text that UnattendedRestart sends and lets the user cancel the restart. The
 * window holds no state beyond its label: it is shown, updated and hidden only through that
 * object's signals.
 */
#include "windows/RestartCountdownWindow.h"

#include "app/UnattendedRestart.h"
#include "base/platform/Product.h"
#include "ui/FormPlacement.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

RestartCountdownWindow::RestartCountdownWindow(UnattendedRestart& restart, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(u"TForm21"_s);
    setWindowTitle(Product::title());
    setFixedSize(360, 110);
    m_text = FormPlacement::placeLabel(this, QString(), QRect(12, 12, 336, 40));
    m_text->setObjectName(u"Label1"_s);
    m_text->setWordWrap(true);
    auto* cancel = FormPlacement::placeButton(this, "DxSpeedButton1", u"取消"_s, QRect(140, 66, 80, 30));
    connect(cancel, &QPushButton::clicked, &restart, &UnattendedRestart::cancel);
    connect(&restart, &UnattendedRestart::countdownWindowShown, this, &RestartCountdownWindow::showCountdown);
    // Later text changes go straight to the label, without moving or re-showing the window.
    connect(&restart, &UnattendedRestart::countdownTextChanged, m_text, &QLabel::setText);
    connect(&restart, &UnattendedRestart::countdownWindowHidden, this, &QWidget::hide);
}

void RestartCountdownWindow::showCountdown(const QString& text)
{
    m_text->setText(text);
    FormPlacement::centreOnScreen(*this);
    show();
}
