#pragma once

#include "alerts/SmsQueue.h"
#include "service/ServiceClient.h"
#include "store/StoredParameters.h"

#include <QObject>
#include <QString>
#include <optional>

class BackgroundCalls;
class Dialogs;

// What the phone window shows of a number: 是/否 for approval and sending, and the date of application.
struct SmsStatusView {
    QString phone;
    QString approved;  // Label4
    QString sending;   // Label8
    QString appliedOn; // Label6

    bool operator==(const SmsStatusView&) const = default;
};

// The SMS service of a run around its queue: the status check at start, the application for a number and the
// three switches that the parameters window and the tray menu share. Service requests run off the UI thread and
// their answers come back on it; boxes go through Dialogs.
class SmsAlerts final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SmsAlerts)

public:
    // A copy of the service client runs each request.
    SmsAlerts(SmsQueue& state, ServiceClient service, StoredParameters parameters, Dialogs& dialogs,
              BackgroundCalls& calls, QString supportContact, QObject* parent = nullptr);

    // Start without a stored number.
    void noNumberStored();
    // yzsj: the stored number's status (request 4); an approved number also turns the service's sending off
    // (request 6), as every run starts with the switches off.
    void verify(const QString& phone);
    // The SMS state as the main window shows it (Label14); empty until the start decided it.
    const QString& statusText() const { return m_statusText; }
    const QString& statusString() const { return m_statusString; }

    // The phone window's view of the stored number, or of none.
    SmsStatusView statusView(const std::optional<QString>& storedPhone) const;
    // "确定" of the phone window: false, after the error box, when the text is no 11-character number. Otherwise
    // the number is stored and applied for (request 5); applicationEnded tells the outcome.
    bool apply(const QString& phone);
    bool isApplying() const { return m_applying; }

    // A switch of the parameters window or the tray menu. While SMS is not available the refusal box shows and
    // nothing changes (false). Otherwise the switch takes the value and the service is told (request 6).
    bool setSwitch(SmsQueue::Kind kind, bool on);
    bool toggleSwitch(SmsQueue::Kind kind) { return setSwitch(kind, !m_state.alertsOn(kind)); }
    bool switchOn(SmsQueue::Kind kind) const { return m_state.alertsOn(kind); }
    bool isAvailable() const { return m_state.serviceAvailable; }

signals:
    void statusTextChanged(const QString& text);
    // Every control of a switch shows its value again.
    void switchesChanged();
    // The answer to an application arrived; the phone window closes when it was accepted.
    void applicationEnded(bool accepted);
    // A request the user started (status check, switch) ended, whatever its outcome.
    void requestEnded();

private:
    struct StatusAnswer {
        bool failed = false;
        std::optional<QString> status;
    };

    void setStatusText(const QString& text);
    void takeStatus(const QString& phone, const StatusAnswer& answer);
    void takeApplication(const QString& phone, const std::optional<SmsApplicationAnswer>& answer);
    void tellSending();

    SmsQueue& m_state;
    StoredParameters m_parameters;
    Dialogs& m_dialogs;
    BackgroundCalls& m_calls;
    ServiceClient m_service;
    QString m_supportContact;
    QString m_statusText;
    QString m_statusString = QStringLiteral("00未知");
    bool m_applying = false;
};
