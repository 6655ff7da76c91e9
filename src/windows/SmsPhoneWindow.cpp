/*
 * A small window that stays on top, reads the stored SMS phone number and shows it with the status
 * SmsAlerts::statusView gives for it. The confirm button sends the typed number to
 * SmsAlerts::apply. After a successful send the button is disabled until SmsAlerts emits
 * applicationEnded. An accepted application closes the window, and each close emits closed.
 */
#include "windows/SmsPhoneWindow.h"

#include "alerts/SmsAlerts.h"
#include "base/log/LogCategories.h"
#include "base/platform/Dialogs.h"
#include "store/ResultsDatabase.h"
#include "ui/FormPlacement.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace FormPlacement;

namespace {
// The label is made with no text, and open fills it from the status view. The object name lets it
// be found by name.
QLabel* placeValueLabel(QWidget* parent, const char* name, const QRect& bounds)
{
    QLabel* label = placeLabel(parent, QString(), bounds);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

SmsPhoneWindow::SmsPhoneWindow(SmsAlerts& sms, StoredParameters parameters, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
    , m_sms(sms)
    , m_parameters(parameters)
    , m_dialogs(dialogs)
{
    setObjectName(u"TForm9"_s);
    setWindowTitle(u"手机支持"_s);
    setFixedSize(360, 230);

    auto* group = new QGroupBox(u"当前手机号码及状态"_s, this);
    group->setGeometry(10, 8, 340, 172);
    placeLabel(group, u"手机号码"_s, QRect(12, 26, 60, 18));
    m_phone = placeLineEdit(group, "Edit1", QRect(76, 24, 140, 22));
    placeLabel(group, u"（注意：短信提示功能目前只支持中国移动手机）"_s, QRect(12, 52, 320, 18));
    placeLabel(group, u"是否验证："_s, QRect(12, 80, 70, 18));
    m_approved = placeValueLabel(group, "Label4", QRect(86, 80, 60, 18));
    placeLabel(group, u"(管理员控制)"_s, QRect(150, 80, 120, 18));
    placeLabel(group, u"是否发送："_s, QRect(12, 106, 70, 18));
    m_sending = placeValueLabel(group, "Label8", QRect(86, 106, 60, 18));
    placeLabel(group, u"(自行控制)"_s, QRect(150, 106, 120, 18));
    placeLabel(group, u"申请日期："_s, QRect(12, 132, 70, 18));
    m_appliedOn = placeValueLabel(group, "Label6", QRect(86, 132, 240, 18));
    m_confirm = placeButton(this, "Button1", u"确定"_s, QRect(140, 190, 80, 28));

    connect(m_confirm, &QPushButton::clicked, this, &SmsPhoneWindow::applyForNumber);
    connect(&m_sms, &SmsAlerts::applicationEnded, this, &SmsPhoneWindow::applicationEnded);
}

bool SmsPhoneWindow::open()
{
    std::optional<QString> stored;
    try {
        // Only a DatabaseError is caught here. In that case nothing is filled or shown, and the
        // caller learns of it from the false result.
        stored = m_parameters.smsPhone();
    } catch (const DatabaseError& error) {
        qCWarning(lcStore) << "the SMS number could not be read:" << error.what();
        m_dialogs.fail(u"发生错误，请联系作者"_s);
        return false;
    }
    // No stored number (an empty optional) is still passed on, and statusView decides what the
    // fields show for it.
    const SmsStatusView view = m_sms.statusView(stored);
    m_phone->setText(view.phone);
    m_approved->setText(view.approved);
    m_sending->setText(view.sending);
    m_appliedOn->setText(view.appliedOn);
    centreOnScreen(*this);
    show();
    raise();
    activateWindow();
    return true;
}

void SmsPhoneWindow::applyForNumber()
{
    // A refused number puts the focus back in the edit so it can be retyped, and the button stays
    // enabled.
    if (!m_sms.apply(m_phone->text())) {
        m_phone->setFocus();
        return;
    }
    // One application at a time: the answer enables the button again.
    m_confirm->setEnabled(false);
}

void SmsPhoneWindow::applicationEnded(bool accepted)
{
    // The button is enabled again on either outcome, so a refused application can be sent again;
    // only an accepted one closes the window.
    m_confirm->setEnabled(true);
    if (accepted)
        close();
}

void SmsPhoneWindow::closeEvent(QCloseEvent* event)
{
    // Emitted on every close, from the title bar or after an accepted application, so listeners
    // always hear that the window went away.
    emit closed();
    event->accept();
}
