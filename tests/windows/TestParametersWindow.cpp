/*
 * Drives the parameters window through its controls and checks what each action changes: the run
 * settings, the search switches, the stored restart setting, the SMS service, the INI file and the
 * dialogs shown. Each test builds a fresh ParametersBench, opens the window, then clicks or edits
 * controls that it finds by object name. It reads the results back from the bench's members, not
 * only from the window. The fake web server answers the SMS switch path, so switch clicks can be
 * counted as requests. ScriptedDialogs records message boxes and supplies file names, and
 * RecordingLinkOpener records the help links that are opened.
 */
#include "alerts/SmsAlerts.h"
#include "app/RunSettings.h"
#include "base/work/BackgroundCalls.h"
#include "config/BuiltinSettings.h"
#include "config/ConfigStore.h"
#include "config/PushSettings.h"
#include "config/SettingsBackup.h"
#include "fakeweb/FakeWeb.h"
#include "support/FilledPushSettings.h"
#include "support/RecordingLinkOpener.h"
#include "support/UnattendedRestartRig.h"
#include "windows/ParametersWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The path the fake server answers for SMS switch requests; smsSwitchesFollowTheService counts the
// requests to it and checks their query.
const QByteArray switchPath = "/yq/yqsjsend.asp";

// The parameters window over the settings of a run in a temporary data directory, with the SMS service on the
// fixture server and the unattended mode of a temporary autostart folder.
struct ParametersBench {
    FakeWeb web;
    UnattendedRestartRig restartRig;
    // A reference into restartRig, so restartRig must be declared above it, because members are
    // initialized in declaration order.
    ScriptedDialogs& dialogs = restartRig.dialogs;
    // Rooted at the rig's temporary directory; the constructor points its service base at the fake
    // server.
    BuiltinSettings builtin = BuiltinSettings::defaults(restartRig.dir.path());
    ConfigStore config{restartRig.dir.path()};
    SearchSwitches switches;
    // Keeps references to config and switches, which is why both are declared before it.
    RunSettings settings{config, switches};
    BackgroundCalls calls;
    SmsQueue queue;
    RecordingLinkOpener links;
    // Created in the constructor body once everything it refers to exists. Since window is
    // declared after it, window is destroyed first, while the SmsAlerts it was given is still
    // alive.
    std::unique_ptr<SmsAlerts> sms;
    std::unique_ptr<ParametersWindow> window;

    // The default address is the one openingShowsTheSettingsAndRunsNoHandler expects to see in
    // Edit1.
    explicit ParametersBench(const QString& serverUrl = u"http://server.example/yq"_s)
    {
        // Set before SmsAlerts is built from a ServiceClient over builtin, so SMS calls go to the
        // fake server.
        builtin.serviceBase = web.url(u"/yq");
        web.serve(switchPath, FakeReply::page("ok"));
        config.load(serverUrl);
        // Starts with title and forumUser on; CheckBox4 shows as checked on opening, and clicking
        // it turns title off.
        switches.title = true;
        switches.forumUser = true;
        sms = std::make_unique<SmsAlerts>(queue, ServiceClient(builtin), StoredParameters(restartRig.database), dialogs,
                                          calls, builtin.smsSupportContact);
        window = std::make_unique<ParametersWindow>(
            ParametersWindow::Sources{settings, *sms, StoredParameters(restartRig.database), *restartRig.restart,
                                      ConfigFiles(restartRig.dir.path()), builtin},
            dialogs, links);
    }
    // Looks up a child by object name. Q_ASSERT is compiled out in release builds, so there a
    // misspelled name returns a null pointer.
    template <typename Control> Control* find(const char* name) const
    {
        auto* control = window->findChild<Control*>(QLatin1String(name));
        Q_ASSERT(control);
        return control;
    }
    QCheckBox* box(const char* name) const { return find<QCheckBox>(name); }
    // Sends a real press and release at local point (4, 4), so the button emits clicked as it
    // would for a user, which setChecked never does.
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4)); }
    void click(const char* name) { click(find<QAbstractButton>(name)); }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
    // The window must be opened before the tab is switched, because the lookups go through the
    // live window.
    void openPushPage()
    {
        window->open();
        find<QTabWidget>("parameterPages")->setCurrentWidget(find<QWidget>("pushPage"));
    }
    // Returns an empty array when the file cannot be opened, so a check that the INI lacks a
    // section also passes when nothing was written at all.
    QByteArray ini() const
    {
        QFile file(QDir(restartRig.dir.path()).filePath(BuiltinSettings::fileName()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};
} // namespace

class TestParametersWindow final : public QObject {
    Q_OBJECT

private slots:
    // Done once, before any test slot runs.
    void initTestCase() { PageFetcher::globalInit(); }

    void openingShowsTheSettingsAndRunsNoHandler();
    void aSwitchActsOnTheRunningSearchAtOnce();
    void saveChecksTheAddressFirst();
    void unattendedModeNeedsAnInterval();
    void smsSwitchesFollowTheService();
    void exportWritesABackup();
    void pushPageShowsAndSavesTheSection();
    void pushPageRefusesAnAddressOfTheWrongKind();
    void pushPageShowsEachChannelsLastResult();
};

void TestParametersWindow::openingShowsTheSettingsAndRunsNoHandler()
{
    ParametersBench bench;
    // Loads the mode as on with interval 3, which the window must show as CheckBox100 checked and
    // "3" in Combobox1.
    bench.restartRig.restart->load(RestartSetting{u"1"_s, u"3"_s});
    // Set before open, so these values can only reach the controls by the window reading the
    // settings.
    bench.settings.setDisplayWindow(DisplayWindow::LastMonth);
    bench.settings.setRedMarking(false);

    bench.window->open();

    QVERIFY(bench.window->isVisible());
    QCOMPARE(bench.window->windowTitle(), u"参数设置"_s);
    QCOMPARE(bench.find<QLineEdit>("Edit1")->text(), u"http://server.example/yq"_s);
    QVERIFY(bench.box("CheckBox4")->isChecked());
    QVERIFY(!bench.box("CheckBox5")->isChecked());
    QVERIFY(!bench.box("CheckBox6")->isChecked());
    QVERIFY(bench.box("CheckBox11")->isChecked());
    QVERIFY(!bench.box("CheckBox1")->isChecked());
    QVERIFY(!bench.box("CheckBox3")->isChecked());
    QVERIFY(bench.find<QRadioButton>("RadioButton5")->isChecked());
    QVERIFY(bench.box("CheckBox100")->isChecked());
    QCOMPARE(bench.find<QComboBox>("Combobox1")->currentText(), u"3"_s);
    QVERIFY(bench.box("CheckBox9")->isHidden());
    // The queue's service is not marked available here, unlike in smsSwitchesFollowTheService, so
    // the three SMS boxes start out disabled.
    for (const char* name : {"CheckBox2", "CheckBox7", "CheckBox8"})
        QVERIFY(!bench.box(name)->isEnabled());
    QVERIFY(bench.dialogs.shown.isEmpty()); // no autostart warning from setting CheckBox100
    // The two labels act as links; the order of the expected list is the order of the clicks.
    QTest::mouseClick(bench.find<QLabel>("Label9"), Qt::LeftButton);
    QTest::mouseClick(bench.find<QLabel>("Label10"), Qt::LeftButton);
    QCOMPARE(bench.links.opened, (QStringList{bench.builtin.markingHelpPage, bench.builtin.uploadHelpPage}));
    // Filling CheckBox100 from the loaded setting must not run its handler, which would write the
    // autostart file.
    QVERIFY(!QFile::exists(bench.restartRig.autostartPath()));

    // Cleared first, so the next check only sees dialogs raised by reopening the window.
    bench.restartRig.restart->switchOff();
    bench.dialogs.shown.clear();
    bench.window->open();
    QVERIFY(!bench.box("CheckBox100")->isChecked());
    QVERIFY(bench.find<QComboBox>("Combobox1")->currentText().isEmpty());
    QVERIFY(bench.dialogs.shown.isEmpty());
}

void TestParametersWindow::aSwitchActsOnTheRunningSearchAtOnce()
{
    ParametersBench bench;
    bench.window->open();
    // Attached after open, so any signals emitted while the controls are being filled are not
    // counted.
    QSignalSpy switched(&bench.settings, &RunSettings::searchSwitched);

    bench.click("CheckBox4");
    bench.click("CheckBox6");
    bench.click("CheckBox1");
    bench.click("RadioButton3");

    QVERIFY(!bench.switches.title);
    QVERIFY(bench.switches.microblog);
    // Four clicks produce two signals: only CheckBox4 and CheckBox6 act on the search, while
    // CheckBox1 and RadioButton3 change the stored settings instead.
    QCOMPARE(switched.size(), 2);
    QVERIFY(!bench.config.current()->settings.redMarking);
    QCOMPARE(bench.config.current()->settings.displayWindow, DisplayWindow::LastThreeDays);
}

void TestParametersWindow::saveChecksTheAddressFirst()
{
    ParametersBench bench;
    bench.window->open();
    auto* address = bench.find<QLineEdit>("Edit1");
    // An address without a scheme, which the save button must refuse.
    address->setText(u"server.example/yq"_s);

    bench.click("DxSpeedButton3");

    QCOMPARE(bench.dialogs.texts(), QStringList{u"必须输入正确的数据库地址，有疑问请联系网络管理员。"_s});
    QCOMPARE(bench.dialogs.shown.first().caption, u"错误"_s);
    // The whole bad text is left selected so the user can retype it, and the stored address stays
    // unchanged.
    QCOMPARE(address->selectedText(), u"server.example/yq"_s);
    QCOMPARE(bench.config.current()->settings.serverUrl, u"http://server.example/yq"_s);

    address->setText(u"http://other.example/yq"_s);
    bench.click("DxSpeedButton3");
    QCOMPARE(bench.dialogs.texts().last(), u"数据已保存！"_s);
    QCOMPARE(bench.config.current()->settings.serverUrl, u"http://other.example/yq"_s);
}

void TestParametersWindow::unattendedModeNeedsAnInterval()
{
    ParametersBench bench;
    bench.window->open();
    QCheckBox* mode = bench.box("CheckBox100");
    auto* interval = bench.find<QComboBox>("Combobox1");

    // With no interval chosen, the click is refused and the box is unchecked again.
    bench.click(mode);
    QCOMPARE(bench.dialogs.texts(), QStringList{u"请先选择时间间隔"_s});
    QVERIFY(!mode->isChecked());
    QVERIFY(!bench.restartRig.storedSetting());

    // Changing the interval while the mode is off stores nothing.
    interval->setCurrentText(u"2"_s); // the mode is off: nothing happens yet
    QVERIFY(!bench.restartRig.storedSetting());
    bench.click(mode);
    QVERIFY(mode->isChecked());
    // The stored value appears to be an on flag followed by the interval: on with 2 gives "12", a
    // change to 5 gives "15", and off gives "00".
    QCOMPARE(bench.restartRig.storedSetting(), std::optional<QString>(u"12"_s));
    QVERIFY(QFile::exists(bench.restartRig.autostartPath()));

    // The dialog count is taken here so that only the increase caused by the interval change is
    // compared.
    const qsizetype boxes = bench.dialogs.shown.size();
    interval->setCurrentText(u"5"_s);
    QCOMPARE(bench.restartRig.storedSetting(), std::optional<QString>(u"15"_s));
    QCOMPARE(bench.dialogs.shown.size(), boxes + 1); // the autostart warning only

    bench.click(mode);
    QCOMPARE(bench.restartRig.storedSetting(), std::optional<QString>(u"00"_s));
    QVERIFY(!QFile::exists(bench.restartRig.autostartPath()));
}

void TestParametersWindow::smsSwitchesFollowTheService()
{
    ParametersBench bench;
    bench.queue.phone = u"13800138000"_s;
    bench.queue.serviceAvailable = true;
    bench.window->open();
    QCheckBox* titles = bench.box("CheckBox2");
    QVERIFY(titles->isEnabled());

    bench.click(titles);
    QVERIFY(bench.sms->switchOn(SmsQueue::Kind::Title));
    // The switch request goes out through the background calls, so QTRY keeps the event loop
    // running until it arrives.
    QTRY_COMPARE(bench.web.requestsTo(switchPath).size(), 1);
    // The query carries the queue's phone number and sjsend=1 for switching on.
    QCOMPARE(bench.web.requestsTo(switchPath).first().target, "/yq/yqsjsend.asp?sjno=13800138000&sjsend=1");

    bench.sms->toggleSwitch(SmsQueue::Kind::Microblog); // the tray's item
    // A toggle made outside the window, through SmsAlerts, still shows up in the window's box.
    QVERIFY(bench.box("CheckBox8")->isChecked());

    // Once the service is unavailable, the click is refused: the box reverts, the Content kind
    // stays off and exactly one dialog is shown.
    bench.queue.serviceAvailable = false;
    bench.click("CheckBox7");
    QVERIFY(!bench.box("CheckBox7")->isChecked());
    QVERIFY(!bench.sms->switchOn(SmsQueue::Kind::Content));
    QCOMPARE(bench.dialogs.shown.size(), 1);
    QTRY_COMPARE(bench.web.requestsTo(switchPath).size(), 2);
}

void TestParametersWindow::exportWritesABackup()
{
    ParametersBench bench;
    bench.window->open();
    const QString backup = bench.restartRig.dir.filePath(u"backup.db"_s);
    // The scripted file dialog hands back this path as the export target.
    bench.dialogs.fileNames = {backup};

    bench.click("DxSpeedButton1");

    QCOMPARE(bench.dialogs.texts(), QStringList{u"数据导出成功！"_s});
    // The export counts only if the backup can be imported again.
    QVERIFY(SettingsBackup(ConfigFiles(bench.restartRig.dir.path())).importFrom(backup));
}

void TestParametersWindow::pushPageShowsAndSavesTheSection()
{
    ParametersBench bench;
    // Saved before the page opens, so every edit starts out filled from the file.
    const PushSettings stored = filledPushSettings();
    stored.save(bench.restartRig.dir.path());

    bench.openPushPage();

    QCOMPARE(bench.edit("pushDingtalkSecret")->text(), stored.dingtalkSecret);
    QCOMPARE(bench.edit("pushMailTo")->text(), u"a@example.cn,b@example.cn"_s);
    // Secrets are always masked, while the webhook addresses are masked only while they are not
    // being edited.
    for (const char* secret : {"pushDingtalkSecret", "pushFeishuSecret", "pushMailPassword"})
        QCOMPARE(bench.edit(secret)->echoMode(), QLineEdit::Password);
    for (const char* address : {"pushWecom", "pushDingtalk", "pushFeishu", "pushWebhook"})
        QCOMPARE(bench.edit(address)->echoMode(), QLineEdit::PasswordEchoOnEdit);
    QVERIFY(bench.box("pushKindTitle")->isChecked());
    QVERIFY(!bench.box("pushKindContent")->isChecked());
    QVERIFY(!bench.box("pushKindMicroblog")->isChecked());
    QVERIFY(bench.box("pushKindUser")->isChecked());

    bench.edit("pushWecom")->setText(u"https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=k2"_s);
    bench.edit("pushMailServer")->setText(u"smtp://smtp.example.cn:587"_s);
    // Uses a full-width comma and a space; the save splits this into two addresses, writes them to
    // the INI joined by ", ", and puts them back into the edit joined by "," alone.
    bench.edit("pushMailTo")->setText(u"a@example.cn， zhiban@example.cn"_s);
    // Turns user off and microblog on, so the saved kinds become title, microblog.
    bench.click("pushKindUser");
    bench.click("pushKindMicroblog");
    bench.click("pushSave");

    QCOMPARE(bench.dialogs.texts(), QStringList{u"数据已保存！"_s});
    const QByteArray ini = bench.ini();
    QVERIFY2(ini.contains("\nkinds=title, microblog\n"), ini.constData());
    QVERIFY2(ini.contains("\nmailTo=a@example.cn, zhiban@example.cn\n"), ini.constData());
    PushSettings expected = stored; // every other field went through its edit and back
    expected.wecom = u"https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key=k2"_s;
    expected.mailServer = u"smtp://smtp.example.cn:587"_s;
    expected.mailTo = {u"a@example.cn"_s, u"zhiban@example.cn"_s};
    expected.kinds = {u"title"_s, u"microblog"_s};
    // Compares the whole section, so a field that is lost when it is shown and read back would
    // fail here.
    QVERIFY(PushSettings::load(bench.restartRig.dir.path()) == expected);
    QCOMPARE(bench.edit("pushMailTo")->text(), u"a@example.cn,zhiban@example.cn"_s);
}

void TestParametersWindow::pushPageRefusesAnAddressOfTheWrongKind()
{
    ParametersBench bench;
    bench.openPushPage();
    QLineEdit* wecom = bench.edit("pushWecom");
    // Missing its scheme, so the save is refused even though another field was edited.
    wecom->setText(u"qyapi.weixin.qq.com/cgi-bin/webhook/send?key=k1"_s);
    bench.edit("pushMailUser")->setText(u"watch@example.cn"_s);

    bench.click("pushSave");

    QCOMPARE(bench.dialogs.texts(), QStringList{u"企业微信机器人地址应以http://或https://打头！"_s});
    QCOMPARE(bench.dialogs.shown.first().caption, u"错误"_s);
    QCOMPARE(wecom->selectedText(), wecom->text());
    // Nothing from the push section may reach the INI while any field is refused.
    QVERIFY(!bench.ini().contains("[push]"));

    // An empty address gets past the check, so the next refusal comes from the mail server.
    wecom->clear();
    bench.edit("pushMailServer")->setText(u"smtp.example.cn:465"_s);
    bench.click("pushSave");
    QCOMPARE(bench.dialogs.texts().last(), u"邮件服务器地址应以smtp://或smtps://打头！"_s);
    QVERIFY(!bench.ini().contains("[push]"));
}

void TestParametersWindow::pushPageShowsEachChannelsLastResult()
{
    ParametersBench bench;
    bench.openPushPage();
    const auto line = [&bench](const char* name) { return bench.find<QLabel>(name)->text(); };
    // Before any result is reported, every channel's line ends with the never-sent suffix.
    for (const char* name :
         {"pushStatusWecom", "pushStatusDingtalk", "pushStatusFeishu", "pushStatusWebhook", "pushStatusMail"})
        QVERIFY2(line(name).endsWith(u"：从未发送"_s), qPrintable(line(name)));

    const QDateTime morning(QDate(2026, 12, 17), QTime(9, 30, 5));
    // One success without a message and one failure with a message; channels absent from the list
    // keep their never-sent line.
    bench.window->showPushStatus({{u"wecom"_s, morning, true, {}}, {u"mail"_s, morning, false, u"连接失败"_s}});

    // The time is shown as year/month/day with an unpadded hour, followed by the outcome and, on
    // failure, the message.
    QCOMPARE(line("pushStatusWecom"), u"企业微信机器人：2026/12/17 9:30:05 发送成功"_s);
    QCOMPARE(line("pushStatusMail"), u"邮件：2026/12/17 9:30:05 发送失败：连接失败"_s);
    QCOMPARE(line("pushStatusDingtalk"), u"钉钉机器人：从未发送"_s);
}

// The moc include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestParametersWindow)
#include "TestParametersWindow.moc"
