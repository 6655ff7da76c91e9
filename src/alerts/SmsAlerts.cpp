/*
 * Runs the SMS service requests through BackgroundCalls. Each worker lambda captures a copy of the
 * client and the values it needs, runs off the UI thread, and hands its answer to a take method or
 * callback on the UI thread. These update the shared SmsQueue, the status text and the signals.
 * The status string holds an approval flag at index 0, a sending flag at index 1, and the
 * application date after them. serviceAvailable is set only from a status that does not begin with
 * '0', and setSwitch refuses every change until then.
 */
#include "alerts/SmsAlerts.h"

#include "base/log/LogCategories.h"
#include "base/platform/Dialogs.h"
#include "base/work/BackgroundCalls.h"
#include "store/ResultsDatabase.h"

using namespace Qt::StringLiterals;

namespace {
// apply compares the text's QChar count with this and checks nothing else about it.
constexpr qsizetype phoneLength = 11;

QString yesOrNo(const QString& status, qsizetype at)
{
    // A missing character or a '0' gives 否. For example, "10…" gives 是 at index 0 and 否 at index
    // 1.
    return status.size() > at && status.at(at) != u'0' ? u"是"_s : u"否"_s;
}
} // namespace

SmsAlerts::SmsAlerts(SmsQueue& state, ServiceClient service, StoredParameters parameters, Dialogs& dialogs,
                     BackgroundCalls& calls, QString supportContact, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_parameters(parameters)
    , m_dialogs(dialogs)
    , m_calls(calls)
    , m_service(std::move(service))
    , m_supportContact(std::move(supportContact))
{}

void SmsAlerts::setStatusText(const QString& text)
{
    m_statusText = text;
    emit statusTextChanged(text);
}

void SmsAlerts::noNumberStored()
{
    m_state.serviceAvailable = false;
    setStatusText(u"短信服务目前还未申请"_s);
}

void SmsAlerts::verify(const QString& phone)
{
    // The number goes into the queue before the answer, so later sending requests use it whatever
    // the outcome.
    m_state.phone = phone;
    m_calls.start(
        [service = m_service, phone] {
            StatusAnswer answer;
            try {
                answer.status = service.yzsj(phone);
                // An approved status begins with something other than '0'; only then is sending
                // turned off (false).
                if (answer.status && !answer.status->startsWith(u'0'))
                    service.yqsjsend(phone, false);
            } catch (const FetchError& error) {
                qCWarning(lcService) << "the SMS status check failed:" << error.what();
                // A fetch failure is told apart from an absent status, which takeStatus reports as
                // a number never applied for.
                answer.failed = true;
            }
            return answer;
        },
        [this, phone](const StatusAnswer& answer) { takeStatus(phone, answer); });
}

void SmsAlerts::takeStatus(const QString& phone, const StatusAnswer& answer)
{
    // Availability is cleared first; only the answered-status branch can set it again.
    m_state.serviceAvailable = false;
    if (answer.failed) {
        // Back to the initial string, so statusView shows 否, 否 and "未知".
        m_statusString = u"00未知"_s;
        setStatusText(u"短信功能暂不可用"_s);
    } else if (!answer.status) {
        setStatusText(phone + u"尚未申请服务"_s);
    } else {
        m_statusString = *answer.status;
        m_state.serviceAvailable = !m_statusString.startsWith(u'0');
        setStatusText(phone + (m_state.serviceAvailable ? u" 可用"_s : u" 待审核"_s));
    }
    // Both signals are emitted in every branch.
    emit switchesChanged();
    emit requestEnded();
}

SmsStatusView SmsAlerts::statusView(const std::optional<QString>& storedPhone) const
{
    // Without a stored phone every field is 未知, whatever m_statusString holds.
    if (!storedPhone)
        return {QString(), u"未知"_s, u"未知"_s, u"未知"_s};
    // mid(2) is everything after the two flag characters.
    return {*storedPhone, yesOrNo(m_statusString, 0), yesOrNo(m_statusString, 1), m_statusString.mid(2)};
}

bool SmsAlerts::apply(const QString& phone)
{
    if (phone.size() != phoneLength) {
        m_dialogs.fail(u"必须输入11位手机号码"_s);
        return false;
    }
    try {
        // The number is stored before the request; if storing fails, no request is made.
        m_parameters.storeSmsPhone(phone);
    } catch (const DatabaseError& error) {
        qCWarning(lcStore) << "the SMS number was not stored:" << error.what();
        m_dialogs.fail(u"发生错误，请联系作者"_s);
        return false;
    }
    // Stays true until takeApplication runs on the UI thread.
    m_applying = true;
    m_calls.start(
        [service = m_service, phone]() -> std::optional<SmsApplicationAnswer> {
            try {
                // A fetch failure becomes nullopt, which takeApplication treats as an error.
                return service.zjsj(phone);
            } catch (const FetchError& error) {
                qCWarning(lcService) << "the SMS application failed:" << error.what();
                return std::nullopt;
            }
        },
        [this, phone](const std::optional<SmsApplicationAnswer>& answer) { takeApplication(phone, answer); });
    return true;
}

void SmsAlerts::takeApplication(const QString& phone, const std::optional<SmsApplicationAnswer>& answer)
{
    // Cleared first, so every outcome ends the application state.
    m_applying = false;
    if (!answer) {
        setStatusText(u"发生错误"_s);
        m_dialogs.fail(u"添加信息时发生错误，请重试，如有疑问，请联系作者"_s);
        m_dialogs.fail(u"发生错误，请联系作者"_s);
        emit applicationEnded(false);
        return;
    }
    // alreadyKnown and accepted are checked independently, so both boxes can show.
    if (answer->alreadyKnown)
        m_dialogs.inform(phone + u" 号码已存在,无须重复申请。要使用此号码，请退出并重启本程序即可。"_s);
    if (answer->accepted) {
        m_dialogs.inform(phone + u"申请成功，请待审核。联系QQ:"_s + m_supportContact);
        // An accepted number still awaits approval, so the switches stay refused.
        m_state.serviceAvailable = false;
        m_state.phone = phone;
        setStatusText(phone + u"申请成功，待审核"_s);
        emit switchesChanged();
    }
    emit applicationEnded(answer->accepted);
}

bool SmsAlerts::setSwitch(SmsQueue::Kind kind, bool on)
{
    // The refusal still emits switchesChanged, so a control the user flipped shows the unchanged
    // value again.
    if (!m_state.serviceAvailable) {
        m_dialogs.inform(u"无法使用“短信提示服务”。\n\n原因：您尚未申请该项服务 或 您申请的手机号码正在审核中。\n"
                         u"如有疑问,请联系作者！"_s);
        emit switchesChanged();
        return false;
    }
    // The switch is set before tellSending, so the anyAlertsOn value it captures already includes
    // this change.
    m_state.setAlertsOn(kind, on);
    emit switchesChanged();
    tellSending();
    return true;
}

// The service sends only while one of the switches is on; a failure is the user's to see, the switch stays.
void SmsAlerts::tellSending()
{
    m_calls.start(
        [service = m_service, phone = m_state.phone, sending = m_state.anyAlertsOn()]() -> QString {
            try {
                service.yqsjsend(phone, sending);
                // An empty result stands for success; a failure returns the error's text for the
                // box.
                return {};
            } catch (const FetchError& error) {
                qCWarning(lcService) << "the SMS sending switch was not passed on:" << error.what();
                return QString::fromUtf8(error.what());
            }
        },
        [this](const QString& failure) {
            if (!failure.isEmpty())
                m_dialogs.fail(failure);
            // requestEnded follows success and failure alike.
            emit requestEnded();
        });
}
