#include "app/UnattendedRestart.h"

#include "base/log/LogCategories.h"
#include "base/platform/DetachedCommand.h"
#include "base/platform/Dialogs.h"
#include "store/ResultsDatabase.h"

#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
const QString autostartWarning = u"注意：这个操作将对您电脑的注册表项进行修改，这将触发360等杀毒软件报警。"
                                 u"本操作对您的电脑无害，请在360等提示中作同意选择。"_s;
const QString offStatus = u"无人值守状态关闭"_s;

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString remainingText(int seconds)
{
    return u"离重启还有 "_s + twoDigits(seconds / 3600) + u':' + twoDigits(seconds % 3600 / 60) + u':' +
           twoDigits(seconds % 60);
}
} // namespace

UnattendedRestart::UnattendedRestart(QTimer& countdownTimer, Dialogs& dialogs, StoredParameters parameters,
                                     AutostartEntry autostart, QString restartCommand, QObject* parent)
    : QObject(parent)
    , m_timer(countdownTimer)
    , m_dialogs(dialogs)
    , m_parameters(parameters)
    , m_autostart(std::move(autostart))
    , m_restartCommand(std::move(restartCommand))
{
    connect(&m_timer, &QTimer::timeout, this, &UnattendedRestart::tick);
}

void UnattendedRestart::load(const RestartSetting& setting)
{
    m_setting = setting;
    startSchedule();
}

void UnattendedRestart::begin()
{
    if (m_setting.isOn())
        m_timer.start();
    else
        m_timer.stop();
}

QString UnattendedRestart::statusText() const
{
    if (!m_setting.isOn())
        return offStatus;
    return u"离重启还有"_s + m_setting.hours + u":00:00"_s;
}

bool UnattendedRestart::switchOn(const QString& hours)
{
    if (hours.isEmpty()) {
        m_dialogs.inform(u"请先选择时间间隔"_s);
        return false;
    }
    m_dialogs.inform(autostartWarning);
    enable(hours);
    m_dialogs.inform(u"无人值守模式被启用"_s);
    m_timer.start();
    return true;
}

void UnattendedRestart::switchOff()
{
    m_dialogs.inform(autostartWarning);
    m_autostart.remove();
    storeSetting(u"00"_s);
    m_setting = RestartSetting{};
    m_timer.stop();
    if (m_countdownWindowShown)
        emit countdownWindowHidden();
    m_dialogs.inform(u"无人值守状态被关闭"_s);
    emit statusTextChanged(offStatus);
}

void UnattendedRestart::changeInterval(const QString& hours)
{
    m_dialogs.inform(autostartWarning);
    enable(hours);
    m_timer.start();
}

void UnattendedRestart::enable(const QString& hours)
{
    m_autostart.write();
    storeSetting(u"1"_s + hours);
    m_setting = RestartSetting{u"1"_s, hours};
    startSchedule();
}

// A new schedule replaces a countdown already on screen.
void UnattendedRestart::startSchedule()
{
    if (m_countdownWindowShown)
        emit countdownWindowHidden();
    m_elapsed = 0;
    m_cancelled = false;
    m_countdownWindowShown = false;
}

void UnattendedRestart::storeSetting(const QString& parameter)
{
    try {
        m_parameters.storeRunParameter(parameter);
    } catch (const DatabaseError& error) {
        qCWarning(lcApp) << "cannot store the unattended-restart setting:" << error.what();
    }
}

void UnattendedRestart::tick()
{
    if (m_cancelled || m_restartDue)
        return;
    m_timer.stop();
    bool hoursValid = false;
    const int total = m_setting.hours.toInt(&hoursValid) * 3600;
    // A damaged setting must not restart the computer at once; the countdown stays off.
    if (!hoursValid || total <= 0) {
        qCWarning(lcApp) << "unattended restart: no countdown for the hours" << m_setting.hours;
        return;
    }
    if (m_elapsed > total - warningSeconds && !m_countdownWindowShown) {
        m_countdownWindowShown = true;
        emit countdownWindowShown(u"离电脑自动重启还有180秒，按“取消”按钮取消重启"_s);
    }
    if (m_elapsed > total - warningSeconds)
        emit countdownTextChanged(u"离电脑重启还有"_s + QString::number(total - m_elapsed) +
                                  u"秒，按“取消”按钮取消重启"_s);
    if (m_elapsed > total) {
        m_restartDue = true;
        emit countdownWindowHidden();
        emit applicationEndRequested();
        return;
    }
    ++m_elapsed;
    emit statusTextChanged(remainingText(total - m_elapsed));
    m_timer.start();
}

void UnattendedRestart::cancel()
{
    m_cancelled = true;
    m_timer.stop();
    emit statusTextChanged(u"自动重启被您取消"_s);
    emit countdownWindowHidden();
}

bool UnattendedRestart::startRestartCommandIfDue() const
{
    return m_restartDue && startDetachedCommand(m_restartCommand);
}
