#pragma once

#include "store/StoredParameters.h"

#include <QWidget>

class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;

class SmsAlerts;

// The phone window TForm9: the stored number with its status, and "确定", which applies for the number typed in.
// It stays on top; the parameters window waits while it is open.
class SmsPhoneWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmsPhoneWindow)

public:
    SmsPhoneWindow(SmsAlerts& sms, StoredParameters parameters, Dialogs& dialogs, QWidget* parent = nullptr);

    // "手机设置": the stored number and its status, the window centred on the screen. False, after the error box,
    // when the stored number cannot be read; the window then stays hidden.
    bool open();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void applyForNumber();
    void applicationEnded(bool accepted);

    SmsAlerts& m_sms;
    StoredParameters m_parameters;
    Dialogs& m_dialogs;
    QLineEdit* m_phone = nullptr;     // Edit1
    QLabel* m_approved = nullptr;     // Label4
    QLabel* m_sending = nullptr;      // Label8
    QLabel* m_appliedOn = nullptr;    // Label6
    QPushButton* m_confirm = nullptr; // 确定
};
