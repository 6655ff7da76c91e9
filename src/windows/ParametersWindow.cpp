/*
 * Builds the two-tab parameters window and ties its controls to the running settings. On the first
 * tab, the search, engine, sending, marking and display controls write each click to RunSettings
 * at once, while the server address goes only through save(). The SMS switches and the unattended
 * restart go straight to SmsAlerts and the restart source, and a refused switch puts its control
 * back. The push tab is filled from PushSetup when the window opens and written only by its own
 * save button, which finds each field again by its object name. open() refills every control from
 * its source; closing also closes the phone window and emits closed().
 */
#include "windows/ParametersWindow.h"

#include "alerts/SmsAlerts.h"
#include "app/RunSettings.h"
#include "app/UnattendedRestart.h"
#include "base/platform/Dialogs.h"
#include "config/BuiltinSettings.h"
#include "config/SettingsBackup.h"
#include "ui/ClickableLabel.h"
#include "ui/FormPlacement.h"
#include "windows/SmsPhoneWindow.h"
#include "windows/SupportLink.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace FormPlacement;

namespace {
constexpr const char* red = "#FF0000";

QGroupBox* placeGroup(QWidget* parent, const QString& title, const QRect& bounds)
{
    auto* group = new QGroupBox(title, parent);
    group->setGeometry(bounds);
    return group;
}

// One check box of a row: its object name, its text and its x inside the parent. The row supplies
// y and width.
struct CheckBoxSpec {
    const char* name;
    QString text;
    int x;
};

// A row of check boxes of one width.
template <size_t N>
std::array<QCheckBox*, N> placeCheckBoxRow(QWidget* parent, const std::array<CheckBoxSpec, N>& specs, int y, int width)
{
    std::array<QCheckBox*, N> boxes{};
    for (size_t i = 0; i < N; ++i)
        boxes[i] = placeCheckBox(parent, specs[i].name, specs[i].text, QRect(specs[i].x, y, width, 20));
    return boxes;
}

QString capitalised(const QString& word)
{
    // Only the first character is upper-cased; an empty word gives an empty result.
    return word.left(1).toUpper() + word.mid(1);
}

// The push page names each field after its [push] key: "push/mailServer" is "pushMailServer".
QString pushFieldName(const QString& key)
{
    // section(u'/', 1) keeps the text after the first slash, so push/mailTo becomes mailTo and
    // then pushMailTo. A key without a slash gives an empty section and just push.
    return u"push"_s + capitalised(key.section(u'/', 1));
}

QLineEdit* placePushField(QWidget* parent, const char* key, const QString& label, const QRect& labelBounds,
                          const QRect& bounds)
{
    placeLabel(parent, label, labelBounds);
    // The object name is how the edit is reached later: showPushSettings, savePushSettings and
    // refusals find each field with findChild by this name.
    return placeLineEdit(parent, pushFieldName(QLatin1String(key)).toLatin1().constData(), bounds);
}

// Secrets and the password are kept behind dots, and nothing is copied out of them.
QLineEdit* placeSecretField(QWidget* parent, const char* key, const QString& label, const QRect& labelBounds,
                            const QRect& bounds)
{
    QLineEdit* edit = placePushField(parent, key, label, labelBounds, bounds);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// A robot's address holds its token: shown only while it is being typed.
QLineEdit* placeTokenAddressField(QWidget* parent, const char* key, const QString& label, const QRect& labelBounds,
                                  const QRect& bounds)
{
    QLineEdit* edit = placePushField(parent, key, label, labelBounds, bounds);
    edit->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    return edit;
}
} // namespace

// The phone window is created once here and owned through the unique_ptr for the life of this
// window.
ParametersWindow::ParametersWindow(Sources sources, Dialogs& dialogs, LinkOpener& links, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_sources(std::move(sources))
    , m_dialogs(dialogs)
    , m_push(m_sources.files.dataDir())
    , m_phoneWindow(std::make_unique<SmsPhoneWindow>(m_sources.sms, m_sources.parameters, dialogs))
{
    setObjectName(u"TForm12"_s);
    setWindowTitle(u"参数设置"_s);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(u"parameterPages"_s);
    // The first page gets its fixed size here; the build methods called below place their groups
    // on it at fixed coordinates.
    m_parametersPage = new QWidget;
    m_parametersPage->setFixedSize(560, 486);
    pages->addTab(m_parametersPage, u"参数设置"_s);
    pages->addTab(buildPushPage(), u"推送设置"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // SetFixedSize sizes the window to the tab widget's size hint, which follows the two fixed
    // 560×486 pages, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(pages);
    // These groups are built only after m_parametersPage exists, since each is placed on it.
    buildSearchGroup();
    buildServerGroup(links);
    buildDisplayGroup();
    buildMarkingGroup(links);
    buildSmsGroup();
    buildRestartRow();
    buildButtons();
    // openPhoneWindow disables this window when the phone window opens, and this handler enables
    // it again once the phone window reports it has closed.
    connect(m_phoneWindow.get(), &SmsPhoneWindow::closed, this, [this] { setEnabled(true); });
}

ParametersWindow::~ParametersWindow() = default;

QWidget* ParametersWindow::buildPushPage()
{
    auto* page = new QWidget;
    page->setObjectName(u"pushPage"_s);
    page->setFixedSize(560, 486);

    QGroupBox* robots = placeGroup(page, u"群机器人与Webhook"_s, QRect(10, 8, 540, 142));
    placeTokenAddressField(robots, "push/wecom", u"企业微信机器人地址"_s, QRect(12, 26, 116, 18),
                           QRect(132, 24, 396, 22));
    placeTokenAddressField(robots, "push/dingtalk", u"钉钉机器人地址"_s, QRect(12, 54, 116, 18),
                           QRect(132, 52, 220, 22));
    placeSecretField(robots, "push/dingtalkSecret", u"加签密钥"_s, QRect(362, 54, 56, 18), QRect(420, 52, 108, 22));
    placeTokenAddressField(robots, "push/feishu", u"飞书机器人地址"_s, QRect(12, 82, 116, 18), QRect(132, 80, 220, 22));
    placeSecretField(robots, "push/feishuSecret", u"签名校验"_s, QRect(362, 82, 56, 18), QRect(420, 80, 108, 22));
    placeTokenAddressField(robots, "push/webhook", u"Webhook地址"_s, QRect(12, 110, 116, 18), QRect(132, 108, 396, 22));

    QGroupBox* mail = placeGroup(page, u"邮件"_s, QRect(10, 156, 540, 114));
    QLineEdit* server =
        placePushField(mail, "push/mailServer", u"邮件服务器"_s, QRect(12, 26, 70, 18), QRect(84, 24, 220, 22));
    server->setPlaceholderText(u"smtps://smtp.example.com:465"_s);
    placePushField(mail, "push/mailUser", u"用户名"_s, QRect(314, 26, 50, 18), QRect(366, 24, 162, 22));
    placeSecretField(mail, "push/mailPassword", u"密码"_s, QRect(12, 54, 70, 18), QRect(84, 52, 220, 22));
    placePushField(mail, "push/mailFrom", u"发件人"_s, QRect(314, 54, 50, 18), QRect(366, 52, 162, 22));
    QLineEdit* recipients =
        placePushField(mail, "push/mailTo", u"收件人"_s, QRect(12, 82, 70, 18), QRect(84, 80, 444, 22));
    recipients->setPlaceholderText(u"多个地址用逗号分隔"_s);

    QGroupBox* kinds = placeGroup(page, u"推送内容"_s, QRect(10, 276, 540, 50));
    // The box order matches PushSettings::allKinds() by index; showPushSettings and
    // savePushSettings rely on that match to map boxes to kinds.
    m_pushKinds = placeCheckBoxRow<4>(kinds,
                                      {{{"pushKindTitle", u"搜到的帖子标题"_s, 12},
                                        {"pushKindContent", u"搜到的帖子内容"_s, 142},
                                        {"pushKindMicroblog", u"搜到的微博信息"_s, 272},
                                        {"pushKindUser", u"论坛找人的帖子"_s, 402}}},
                                      22, 126);

    QGroupBox* results = placeGroup(page, u"最近发送结果"_s, QRect(10, 332, 540, 100));
    const QStringList channels = PushSetup::channels();
    for (qsizetype i = 0; i < channels.size(); ++i) {
        // One status line per channel, 15 pixels apart from y 20, so the third channel's line sits
        // at y 50. Each is named pushStatus plus the capitalised channel name.
        QLabel* line = placeLabel(results, {}, QRect(12, 20 + static_cast<int>(i) * 15, 516, 15));
        line->setObjectName(QString(u"pushStatus"_s + capitalised(channels[i])));
        m_pushStatus.append(line);
    }
    // The labels start with the texts PushSetup gives for an empty status list.
    showPushStatus({});

    QPushButton* saveButton = placeButton(page, "pushSave", u"保存推送设置"_s, QRect(430, 440, 110, 30));
    connect(saveButton, &QPushButton::clicked, this, &ParametersWindow::savePushSettings);
    return page;
}

void ParametersWindow::buildSearchGroup()
{
    QGroupBox* group = placeGroup(m_parametersPage, u"搜索设置"_s, QRect(10, 8, 540, 80));
    m_searches = placeCheckBoxRow<4>(group,
                                     {{{"CheckBox4", u"搜索帖子标题"_s, 12},
                                       {"CheckBox5", u"搜索帖子内容"_s, 140},
                                       {"CheckBox6", u"搜索微博（群）"_s, 268},
                                       {"CheckBox11", u"论坛找人"_s, 410}}},
                                     24, 124);
    // The box index becomes the SearchKind: box 0 is SearchKind(0), and so on. The order of the
    // specs must therefore follow that enum.
    for (size_t i = 0; i < m_searches.size(); ++i)
        connect(m_searches[i], &QCheckBox::clicked, this,
                [this, kind = SearchKind(i)](bool on) { m_sources.settings.setSearch(kind, on); });
    m_searchEngine = placeCheckBox(group, "CheckBox10", u"启用BAIDU搜索"_s, QRect(12, 50, 160, 20));
    connect(m_searchEngine, &QCheckBox::clicked, this, [this](bool on) { m_sources.settings.setSearchEngine(on); });
    m_secondSearchEngine = placeCheckBox(group, "CheckBox9", u"启用GOOGLE搜索"_s, QRect(180, 50, 160, 20));
    // This box is built and connected but hidden; showSettings still sets its check state.
    m_secondSearchEngine->hide();
    connect(m_secondSearchEngine, &QCheckBox::clicked, this,
            [this](bool on) { m_sources.settings.setSecondSearchEngine(on); });
}

void ParametersWindow::buildServerGroup(LinkOpener& links)
{
    QGroupBox* group = placeGroup(m_parametersPage, u"数据服务器"_s, QRect(10, 96, 540, 84));
    m_directSending = placeCheckBox(group, "CheckBox3", u"将搜索到的数据直接发送到服务器"_s, QRect(12, 24, 240, 20));
    connect(m_directSending, &QCheckBox::clicked, this, [this](bool on) { m_sources.settings.setDirectSending(on); });
    ClickableLabel* why = placeWebLink(group, "Label10", u"把数据发送到数据库服务器有什么用？点这里查看"_s,
                                       QRect(260, 26, 270, 18), m_sources.builtin.uploadHelpPage, links);
    why->setToolTip(u"具体情况,请点击这里查看"_s);
    placeLabel(group, u"数据库服务器地址"_s, QRect(12, 54, 104, 18));
    // Edits to the address are not written as they are typed; only save() reads this box.
    m_serverUrl = placeLineEdit(group, "Edit1", QRect(120, 52, 408, 22));
}

void ParametersWindow::buildDisplayGroup()
{
    QGroupBox* group = placeGroup(m_parametersPage, u"启动时主页面显示"_s, QRect(10, 188, 540, 52));
    const std::array<QString, 5> texts{u"今天已有记录"_s, u"最近一天记录"_s, u"最近三天记录"_s, u"最近一周记录"_s,
                                       u"最近一个月记录"_s};
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(texts[i], group);
        // Buttons are named RadioButton1 to RadioButton5 and index i stands for DisplayWindow(i).
        // showSettings checks the button at the stored value's index, so the five texts follow
        // that enum's order.
        button->setObjectName(u"RadioButton%1"_s.arg(i + 1));
        // Each button sits 104 pixels right of the one before: the fifth is at x 428.
        button->setGeometry(12 + static_cast<int>(i) * 104, 22, 104, 20);
        connect(button, &QRadioButton::clicked, this,
                [this, window = DisplayWindow(i)] { m_sources.settings.setDisplayWindow(window); });
        m_displayWindows[i] = button;
    }
}

void ParametersWindow::buildMarkingGroup(LinkOpener& links)
{
    QGroupBox* group = placeGroup(m_parametersPage, u"提示方式"_s, QRect(10, 248, 540, 50));
    m_redMarking = placeCheckBox(group, "CheckBox1", u"发现一个帖子含多个关键字时，在主页面用红色提示我"_s,
                                 QRect(12, 22, 360, 20));
    connect(m_redMarking, &QCheckBox::clicked, this, [this](bool on) { m_sources.settings.setRedMarking(on); });
    ClickableLabel* example = placeWebLink(group, "Label9", u"看效果，请点这里"_s, QRect(400, 24, 120, 18),
                                           m_sources.builtin.markingHelpPage, links);
    example->setToolTip(u"具体效果情况,请点击这里查看"_s);
}

void ParametersWindow::buildSmsGroup()
{
    QGroupBox* group = placeGroup(m_parametersPage, u"短信设置"_s, QRect(10, 306, 540, 80));
    placeLabel(group, u"启动飞信免费接收"_s, QRect(12, 24, 110, 18));
    m_smsSwitches = placeCheckBoxRow<3>(group,
                                        {{{"CheckBox2", u"搜到的帖子标题"_s, 126},
                                          {"CheckBox7", u"搜到的帖子内容"_s, 250},
                                          {"CheckBox8", u"搜到的微博信息"_s, 374}}},
                                        22, 120);
    for (size_t i = 0; i < m_smsSwitches.size(); ++i)
        connect(m_smsSwitches[i], &QCheckBox::clicked, this,
                [this, box = m_smsSwitches[i], kind = SmsQueue::Kind(i)] { switchSms(kind, box); });
    placeColouredLabel(group, u"【提示：以上参数不作保存。启动飞信接收信息需由您每次手工启动】"_s,
                       QRect(12, 52, 420, 18), red);
    QPushButton* phone = placeButton(group, "DxSpeedButton4", u"手机设置"_s, QRect(446, 48, 82, 24));
    connect(phone, &QPushButton::clicked, this, &ParametersWindow::openPhoneWindow);
    // Either SmsAlerts signal redraws all three boxes, so changes that do not come from these
    // boxes also show here.
    connect(&m_sources.sms, &SmsAlerts::switchesChanged, this, &ParametersWindow::showSmsSwitches);
    connect(&m_sources.sms, &SmsAlerts::statusTextChanged, this, &ParametersWindow::showSmsSwitches);
}

void ParametersWindow::buildRestartRow()
{
    m_unattended = placeCheckBox(m_parametersPage, "CheckBox100", u"每"_s, QRect(22, 398, 40, 20));
    connect(m_unattended, &QCheckBox::clicked, this, &ParametersWindow::switchUnattendedMode);
    m_interval = new QComboBox(m_parametersPage);
    m_interval->setObjectName(u"Combobox1"_s);
    m_interval->setGeometry(64, 396, 52, 22);
    // The items are the texts 1 to 12. showSettings selects by text, so stored hours outside that
    // range give index -1 and no selection.
    for (int hours = 1; hours <= 12; ++hours)
        m_interval->addItem(QString::number(hours));
    connect(m_interval, &QComboBox::currentIndexChanged, this, &ParametersWindow::changeInterval);
    placeLabel(m_parametersPage, u"小时重启动电脑一次"_s, QRect(122, 400, 120, 18));
    placeColouredLabel(m_parametersPage, u"（无人值守模式，连续运行状态）"_s, QRect(246, 400, 220, 18), red);
}

void ParametersWindow::buildButtons()
{
    QPushButton* exportButton = placeButton(m_parametersPage, "DxSpeedButton1", u"导出设置"_s, QRect(250, 440, 90, 30));
    QPushButton* importButton = placeButton(m_parametersPage, "DxSpeedButton2", u"导入设置"_s, QRect(350, 440, 90, 30));
    QPushButton* saveButton = placeButton(m_parametersPage, "DxSpeedButton3", u"保存设置"_s, QRect(450, 440, 90, 30));
    // Export and import receive only the dialogs and the file source, not this window's controls.
    connect(exportButton, &QPushButton::clicked, this, [this] { exportSettings(m_dialogs, m_sources.files); });
    connect(importButton, &QPushButton::clicked, this, [this] { importSettings(m_dialogs, m_sources.files); });
    connect(saveButton, &QPushButton::clicked, this, &ParametersWindow::save);
}

void ParametersWindow::open()
{
    // Each part reads its source fresh on every open, so the controls drop whatever was left from
    // the last time the window was shown.
    showSettings(m_sources.settings.current());
    showSmsSwitches();
    showPushSettings();
    centreOnScreen(*this);
    show();
    raise();
    activateWindow();
}

// Setting a control from here clicks nothing, so no handler runs and no box is shown.
void ParametersWindow::showSettings(const AppSettings& settings)
{
    m_serverUrl->setText(settings.serverUrl);
    const std::array<bool, 4> searches{settings.titleSearch, settings.contentSearch, settings.microblogSearch,
                                       settings.forumUserSearch};
    for (size_t i = 0; i < searches.size(); ++i)
        m_searches[i]->setChecked(searches[i]);
    m_directSending->setChecked(settings.directSending);
    m_redMarking->setChecked(settings.redMarking);
    // Both engine switches are stored as text, and only exactly "1" checks a box.
    m_searchEngine->setChecked(settings.searchEngineSwitch == u"1");
    m_secondSearchEngine->setChecked(settings.searchEngineSwitch2 == u"1");
    m_displayWindows[static_cast<size_t>(settings.displayWindow)]->setChecked(true);
    const RestartSetting& restart = m_sources.restart.setting();
    // Blocks currentIndexChanged while the stored hours are selected, so showing them never
    // reaches changeInterval.
    const QSignalBlocker quiet(m_interval);
    m_unattended->setChecked(restart.isOn());
    m_interval->setCurrentIndex(m_interval->findText(restart.hours));
}

void ParametersWindow::showSmsSwitches()
{
    for (size_t i = 0; i < m_smsSwitches.size(); ++i) {
        m_smsSwitches[i]->setChecked(m_sources.sms.switchOn(SmsQueue::Kind(i)));
        // The boxes can be clicked only while SMS is available; their checked state comes from
        // SmsAlerts either way.
        m_smsSwitches[i]->setEnabled(m_sources.sms.isAvailable());
    }
}

void ParametersWindow::switchSms(SmsQueue::Kind kind, QCheckBox* box)
{
    // When the switch is refused, the box goes back to the state SmsAlerts reports.
    if (!m_sources.sms.setSwitch(kind, box->isChecked()))
        box->setChecked(m_sources.sms.switchOn(kind));
}

void ParametersWindow::switchUnattendedMode(bool on)
{
    // Turning off always goes through. Turning on uses the interval shown and unchecks the box if
    // switchOn refuses it.
    if (!on)
        m_sources.restart.switchOff();
    else if (!m_sources.restart.switchOn(m_interval->currentText()))
        m_unattended->setChecked(false);
}

void ParametersWindow::changeInterval()
{
    // Nothing is sent while unattended mode is off or the window is hidden.
    if (m_unattended->isChecked() && isVisible())
        m_sources.restart.changeInterval(m_interval->currentText());
}

void ParametersWindow::openPhoneWindow()
{
    // The window is disabled only when the phone window reports that it opened, so the closed
    // handler always has something to undo.
    if (m_phoneWindow->open())
        setEnabled(false);
}

void ParametersWindow::save()
{
    // Each outcome shows one message. Only a bad address puts the focus back in the address box,
    // with its text selected.
    switch (m_sources.settings.save(m_serverUrl->text())) {
    case RunSettings::SaveOutcome::BadAddress:
        m_dialogs.fail(u"必须输入正确的数据库地址，有疑问请联系网络管理员。"_s);
        m_serverUrl->selectAll();
        m_serverUrl->setFocus();
        return;
    case RunSettings::SaveOutcome::WriteFailed:
        m_dialogs.fail(u"设置文件无法写入，数据未保存。"_s);
        return;
    case RunSettings::SaveOutcome::Saved:
        m_dialogs.inform(u"数据已保存！"_s);
        return;
    }
}

void ParametersWindow::showPushSettings()
{
    const PushSettings settings = m_push.current();
    // Recipients are joined with commas for display, and savePushSettings splits them back with
    // splitAddresses.
    const std::pair<const char*, QString> fields[] = {{"push/wecom", settings.wecom},
                                                      {"push/dingtalk", settings.dingtalk},
                                                      {"push/dingtalkSecret", settings.dingtalkSecret},
                                                      {"push/feishu", settings.feishu},
                                                      {"push/feishuSecret", settings.feishuSecret},
                                                      {"push/webhook", settings.webhook},
                                                      {"push/mailServer", settings.mailServer},
                                                      {"push/mailUser", settings.mailUser},
                                                      {"push/mailPassword", settings.mailPassword},
                                                      {"push/mailFrom", settings.mailFrom},
                                                      {"push/mailTo", settings.mailTo.join(u',')}};
    for (const auto& [key, value] : fields) {
        QLineEdit* edit = findChild<QLineEdit*>(pushFieldName(QLatin1String(key)));
        edit->setText(value);
        // The cursor goes to the start, so a long address shows its beginning rather than its end.
        edit->setCursorPosition(0);
    }
    const QStringList kinds = PushSettings::allKinds();
    for (size_t i = 0; i < m_pushKinds.size(); ++i)
        m_pushKinds[i]->setChecked(settings.wants(kinds[static_cast<qsizetype>(i)]));
}

void ParametersWindow::savePushSettings()
{
    // Fields are found by the same names pushFieldName gave them at build time.
    const auto field = [this](const char* key) { return findChild<QLineEdit*>(pushFieldName(QLatin1String(key))); };
    PushSettings settings;
    settings.wecom = field("push/wecom")->text();
    settings.dingtalk = field("push/dingtalk")->text();
    settings.dingtalkSecret = field("push/dingtalkSecret")->text();
    settings.feishu = field("push/feishu")->text();
    settings.feishuSecret = field("push/feishuSecret")->text();
    settings.webhook = field("push/webhook")->text();
    settings.mailServer = field("push/mailServer")->text();
    settings.mailUser = field("push/mailUser")->text();
    settings.mailPassword = field("push/mailPassword")->text();
    settings.mailFrom = field("push/mailFrom")->text();
    settings.mailTo = PushSetup::splitAddresses(field("push/mailTo")->text());
    // Cleared first, so the list holds only the kinds whose boxes are checked, whatever a new
    // PushSettings starts with.
    settings.kinds.clear();
    const QStringList kinds = PushSettings::allKinds();
    for (size_t i = 0; i < m_pushKinds.size(); ++i) {
        if (m_pushKinds[i]->isChecked())
            settings.kinds.append(kinds[static_cast<qsizetype>(i)]);
    }

    const PushSetup::SaveResult result = m_push.save(settings);
    switch (result.outcome) {
    case PushSetup::Outcome::Refused: {
        m_dialogs.fail(result.message);
        // The result names the refused key, and that key's edit gets the focus with its text
        // selected.
        QLineEdit* refused = findChild<QLineEdit*>(pushFieldName(result.refusedKey));
        refused->selectAll();
        refused->setFocus();
        return;
    }
    case PushSetup::Outcome::WriteFailed:
        m_dialogs.fail(result.message);
        return;
    case PushSetup::Outcome::Saved:
        // On success the page is refilled from m_push.current(), then pushSettingsSaved is emitted
        // before the message is shown.
        showPushSettings();
        emit pushSettingsSaved();
        m_dialogs.inform(u"数据已保存！"_s);
        return;
    }
}

void ParametersWindow::showPushStatus(const QList<PushChannelStatus>& statuses)
{
    const QStringList lines = PushSetup::statusTexts(statuses);
    for (qsizetype i = 0; i < m_pushStatus.size(); ++i)
        m_pushStatus[i]->setText(lines[i]);
}

void ParametersWindow::closeEvent(QCloseEvent* event)
{
    // The phone window closes together with this one, and closed() is emitted after that.
    m_phoneWindow->close();
    emit closed();
    event->accept();
}
