#pragma once

#include <QWidget>

class QLabel;
class UnattendedRestart;

// TForm21: the last minutes before the unattended restart, with "取消" to call it off.
class RestartCountdownWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RestartCountdownWindow)

public:
    explicit RestartCountdownWindow(UnattendedRestart& restart, QWidget* parent = nullptr);

private:
    void showCountdown(const QString& text);

    QLabel* m_text = nullptr; // Label1
};
