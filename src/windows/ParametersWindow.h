#pragma once

#include "alerts/SmsQueue.h"
#include "alerts/push/PushChannelStatus.h"
#include "app/PushSetup.h"
#include "config/ConfigFiles.h"
#include "model/SearchSwitches.h"
#include "store/StoredParameters.h"

#include <QList>
#include <QWidget>
#include <array>
#include <memory>

class Dialogs;
class LinkOpener;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class RunSettings;
class SmsAlerts;
class SmsPhoneWindow;
class UnattendedRestart;
struct AppSettings;
struct BuiltinSettings;

// The parameters window TForm12. Every switch acts on the running program as it is clicked; "保存设置" makes them
// last. It also holds the SMS switches with the phone window, the unattended restart, and the settings backup.
// The search keeps running while it is open. A second page, "推送设置", holds the alert channels of vestrel.ini's
// [push] section, saved by its own button, with each channel's last result.
class ParametersWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ParametersWindow)

public:
    struct Sources {
        RunSettings& settings;
        SmsAlerts& sms;
        StoredParameters parameters; // the stored SMS number
        UnattendedRestart& restart;
        ConfigFiles files; // what the backup exports and imports
        const BuiltinSettings& builtin;
    };

    ParametersWindow(Sources sources, Dialogs& dialogs, LinkOpener& links, QWidget* parent = nullptr);
    ~ParametersWindow() override;

    // Fills every control from the settings of the moment, without running a handler, and shows the window.
    void open();

public slots:
    // Each channel's last result; a channel missing from the list has not been tried yet.
    void showPushStatus(const QList<PushChannelStatus>& statuses);

signals:
    void closed();
    // The [push] section was written: the sending follows it from now on.
    void pushSettingsSaved();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildPushPage();
    void buildSearchGroup();
    void buildServerGroup(LinkOpener& links);
    void buildDisplayGroup();
    void buildMarkingGroup(LinkOpener& links);
    void buildSmsGroup();
    void buildRestartRow();
    void buildButtons();
    void showSettings(const AppSettings& settings);
    void showSmsSwitches();
    void switchSms(SmsQueue::Kind kind, QCheckBox* box);
    void switchUnattendedMode(bool on);
    void changeInterval();
    void openPhoneWindow();
    void save();
    void showPushSettings();
    void savePushSettings();

    Sources m_sources;
    Dialogs& m_dialogs;
    PushSetup m_push;
    QWidget* m_parametersPage = nullptr;             // the program's own parameters; the push page beside it
    std::array<QCheckBox*, 4> m_searches{};          // CheckBox4, CheckBox5, CheckBox6, CheckBox11 in SearchKind order
    QCheckBox* m_searchEngine = nullptr;             // CheckBox10
    QCheckBox* m_secondSearchEngine = nullptr;       // CheckBox9, never shown
    QCheckBox* m_directSending = nullptr;            // CheckBox3
    QLineEdit* m_serverUrl = nullptr;                // Edit1
    std::array<QRadioButton*, 5> m_displayWindows{}; // RadioButton1 to RadioButton5
    QCheckBox* m_redMarking = nullptr;               // CheckBox1
    std::array<QCheckBox*, 3> m_smsSwitches{};       // CheckBox2, CheckBox7, CheckBox8 in SmsQueue::Kind order
    QCheckBox* m_unattended = nullptr;               // CheckBox100
    QComboBox* m_interval = nullptr;                 // Combobox1
    std::unique_ptr<SmsPhoneWindow> m_phoneWindow;   // TForm9: no child, so it stays usable while this one waits
    std::array<QCheckBox*, 4> m_pushKinds{};         // in PushSettings::allKinds() order
    QList<QLabel*> m_pushStatus;                     // in PushSetup::channels() order
};
