#pragma once

#include <QLabel>

// A label that reports clicks: the tab captions and other text links of the windows.
class ClickableLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClickableLabel)

public:
    using QLabel::QLabel;

    // Underlined while the pointer is over it, as a link is.
    void setUnderlinedOnHover(bool underlined) { m_underlinedOnHover = underlined; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setUnderlined(bool underlined);

    bool m_underlinedOnHover = false;
};
