#pragma once

#include "base/platform/AutostartEntry.h"
#include "store/StartupLoad.h"
#include "store/StoredParameters.h"

#include <QObject>
#include <QString>

class Dialogs;
class QTimer;

// The unattended mode: restarting the computer every few hours and starting again with the session. It keeps the
// setting in the table run, the autostart entry while the mode is on, and the countdown that Timer5 ticks once a
// second. The countdown window and Label34 follow its signals.
class UnattendedRestart final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UnattendedRestart)

public:
    // The countdown window is shown this many seconds before the restart.
    static constexpr int warningSeconds = 180;

    UnattendedRestart(QTimer& countdownTimer, Dialogs& dialogs, StoredParameters parameters, AutostartEntry autostart,
                      QString restartCommand, QObject* parent = nullptr);

    // The setting the start-up load found; a running schedule starts from it.
    void load(const RestartSetting& setting);
    const RestartSetting& setting() const { return m_setting; }
    // The first show: Timer5 runs while the mode is on.
    void begin();
    QString statusText() const; // Label34 before the first tick

    // CheckBox100 ticked, with the text of Combobox1. False when no interval is chosen: the box is to be unticked.
    bool switchOn(const QString& hours);
    // CheckBox100 unticked.
    void switchOff();
    // Combobox1 changed while the mode is on and the window is open.
    void changeInterval(const QString& hours);

    // Timer5: one second of the countdown.
    void tick();
    // "取消" of the countdown window: no restart for the rest of the run, unless a new schedule starts.
    void cancel();

    // The countdown ended and the application is ending; the restart command is to follow.
    bool restartDue() const { return m_restartDue; }
    // Called once the application has ended: starts the restart command when the countdown ended.
    bool startRestartCommandIfDue() const;

signals:
    void statusTextChanged(const QString& text);    // Label34
    void countdownWindowShown(const QString& text); // TForm21 with its Label1
    void countdownTextChanged(const QString& text); // Label1 of TForm21
    void countdownWindowHidden();
    void applicationEndRequested(); // end in order; then startRestartCommandIfDue()

private:
    void enable(const QString& hours);
    void startSchedule();
    void storeSetting(const QString& parameter);

    QTimer& m_timer;
    Dialogs& m_dialogs;
    StoredParameters m_parameters;
    AutostartEntry m_autostart;
    QString m_restartCommand;
    RestartSetting m_setting;
    int m_elapsed = 0;
    bool m_countdownWindowShown = false;
    bool m_cancelled = false;
    bool m_restartDue = false;
};
