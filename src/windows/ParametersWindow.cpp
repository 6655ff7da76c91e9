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
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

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
} // namespace

ParametersWindow::ParametersWindow(Sources sources, Dialogs& dialogs, LinkOpener& links, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_sources(std::move(sources))
    , m_dialogs(dialogs)
    , m_phoneWindow(std::make_unique<SmsPhoneWindow>(m_sources.sms, m_sources.database, dialogs))
{
    setObjectName(u"TForm12"_s);
    setWindowTitle(u"参数设置"_s);
    setFixedSize(560, 486);
    buildSearchGroup();
    buildServerGroup(links);
    buildDisplayGroup();
    buildMarkingGroup(links);
    buildSmsGroup();
    buildRestartRow();
    buildButtons();
    connect(m_phoneWindow.get(), &SmsPhoneWindow::closed, this, [this] { setEnabled(true); });
}

ParametersWindow::~ParametersWindow() = default;

void ParametersWindow::buildSearchGroup()
{
    QGroupBox* group = placeGroup(this, u"搜索设置"_s, QRect(10, 8, 540, 80));
    m_searches = placeCheckBoxRow<4>(group,
                                     {{{"CheckBox4", u"搜索帖子标题"_s, 12},
                                       {"CheckBox5", u"搜索帖子内容"_s, 140},
                                       {"CheckBox6", u"搜索微博（群）"_s, 268},
                                       {"CheckBox11", u"论坛找人"_s, 410}}},
                                     24, 124);
    for (size_t i = 0; i < m_searches.size(); ++i)
        connect(m_searches[i], &QCheckBox::clicked, this,
                [this, kind = SearchKind(i)](bool on) { m_sources.settings.setSearch(kind, on); });
    m_searchEngine = placeCheckBox(group, "CheckBox10", u"启用BAIDU搜索"_s, QRect(12, 50, 160, 20));
    connect(m_searchEngine, &QCheckBox::clicked, this, [this](bool on) { m_sources.settings.setSearchEngine(on); });
    m_secondSearchEngine = placeCheckBox(group, "CheckBox9", u"启用GOOGLE搜索"_s, QRect(180, 50, 160, 20));
    m_secondSearchEngine->hide();
    connect(m_secondSearchEngine, &QCheckBox::clicked, this,
            [this](bool on) { m_sources.settings.setSecondSearchEngine(on); });
}

void ParametersWindow::buildServerGroup(LinkOpener& links)
{
    QGroupBox* group = placeGroup(this, u"数据服务器"_s, QRect(10, 96, 540, 84));
    m_directSending = placeCheckBox(group, "CheckBox3", u"将搜索到的数据直接发送到服务器"_s, QRect(12, 24, 240, 20));
    connect(m_directSending, &QCheckBox::clicked, this, [this](bool on) { m_sources.settings.setDirectSending(on); });
    ClickableLabel* why = placeWebLink(group, "Label10", u"把数据发送到数据库服务器有什么用？点这里查看"_s,
                                       QRect(260, 26, 270, 18), m_sources.builtin.uploadHelpPage, links);
    why->setToolTip(u"具体情况,请点击这里查看"_s);
    placeLabel(group, u"数据库服务器地址"_s, QRect(12, 54, 104, 18));
    m_serverUrl = placeLineEdit(group, "Edit1", QRect(120, 52, 408, 22));
}

void ParametersWindow::buildDisplayGroup()
{
    QGroupBox* group = placeGroup(this, u"启动时主页面显示"_s, QRect(10, 188, 540, 52));
    const std::array<QString, 5> texts{u"今天已有记录"_s, u"最近一天记录"_s, u"最近三天记录"_s, u"最近一周记录"_s,
                                       u"最近一个月记录"_s};
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(texts[i], group);
        button->setObjectName(u"RadioButton%1"_s.arg(i + 1));
        button->setGeometry(12 + static_cast<int>(i) * 104, 22, 104, 20);
        connect(button, &QRadioButton::clicked, this,
                [this, window = DisplayWindow(i)] { m_sources.settings.setDisplayWindow(window); });
        m_displayWindows[i] = button;
    }
}

void ParametersWindow::buildMarkingGroup(LinkOpener& links)
{
    QGroupBox* group = placeGroup(this, u"提示方式"_s, QRect(10, 248, 540, 50));
    m_redMarking = placeCheckBox(group, "CheckBox1", u"发现一个帖子含多个关键字时，在主页面用红色提示我"_s,
                                 QRect(12, 22, 360, 20));
    connect(m_redMarking, &QCheckBox::clicked, this, [this](bool on) { m_sources.settings.setRedMarking(on); });
    ClickableLabel* example = placeWebLink(group, "Label9", u"看效果，请点这里"_s, QRect(400, 24, 120, 18),
                                           m_sources.builtin.markingHelpPage, links);
    example->setToolTip(u"具体效果情况,请点击这里查看"_s);
}

void ParametersWindow::buildSmsGroup()
{
    QGroupBox* group = placeGroup(this, u"短信设置"_s, QRect(10, 306, 540, 80));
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
    connect(&m_sources.sms, &SmsAlerts::switchesChanged, this, &ParametersWindow::showSmsSwitches);
    connect(&m_sources.sms, &SmsAlerts::statusTextChanged, this, &ParametersWindow::showSmsSwitches);
}

void ParametersWindow::buildRestartRow()
{
    m_unattended = placeCheckBox(this, "CheckBox100", u"每"_s, QRect(22, 398, 40, 20));
    connect(m_unattended, &QCheckBox::clicked, this, &ParametersWindow::switchUnattendedMode);
    m_interval = new QComboBox(this);
    m_interval->setObjectName(u"Combobox1"_s);
    m_interval->setGeometry(64, 396, 52, 22);
    for (int hours = 1; hours <= 12; ++hours)
        m_interval->addItem(QString::number(hours));
    connect(m_interval, &QComboBox::currentIndexChanged, this, &ParametersWindow::changeInterval);
    placeLabel(this, u"小时重启动电脑一次"_s, QRect(122, 400, 120, 18));
    placeColouredLabel(this, u"（无人值守模式，连续运行状态）"_s, QRect(246, 400, 220, 18), red);
}

void ParametersWindow::buildButtons()
{
    QPushButton* exportButton = placeButton(this, "DxSpeedButton1", u"导出设置"_s, QRect(250, 440, 90, 30));
    QPushButton* importButton = placeButton(this, "DxSpeedButton2", u"导入设置"_s, QRect(350, 440, 90, 30));
    QPushButton* saveButton = placeButton(this, "DxSpeedButton3", u"保存设置"_s, QRect(450, 440, 90, 30));
    connect(exportButton, &QPushButton::clicked, this, [this] { exportSettings(m_dialogs, m_sources.files); });
    connect(importButton, &QPushButton::clicked, this, [this] { importSettings(m_dialogs, m_sources.files); });
    connect(saveButton, &QPushButton::clicked, this, &ParametersWindow::save);
}

void ParametersWindow::open()
{
    showSettings(m_sources.settings.current());
    showSmsSwitches();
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
    m_searchEngine->setChecked(settings.searchEngineSwitch == u"1");
    m_secondSearchEngine->setChecked(settings.searchEngineSwitch2 == u"1");
    m_displayWindows[static_cast<size_t>(settings.displayWindow)]->setChecked(true);
    const RestartSetting& restart = m_sources.restart.setting();
    const QSignalBlocker quiet(m_interval);
    m_unattended->setChecked(restart.isOn());
    m_interval->setCurrentIndex(m_interval->findText(restart.hours));
}

void ParametersWindow::showSmsSwitches()
{
    for (size_t i = 0; i < m_smsSwitches.size(); ++i) {
        m_smsSwitches[i]->setChecked(m_sources.sms.switchOn(SmsQueue::Kind(i)));
        m_smsSwitches[i]->setEnabled(m_sources.sms.isAvailable());
    }
}

void ParametersWindow::switchSms(SmsQueue::Kind kind, QCheckBox* box)
{
    if (!m_sources.sms.setSwitch(kind, box->isChecked()))
        box->setChecked(m_sources.sms.switchOn(kind));
}

void ParametersWindow::switchUnattendedMode(bool on)
{
    if (!on)
        m_sources.restart.switchOff();
    else if (!m_sources.restart.switchOn(m_interval->currentText()))
        m_unattended->setChecked(false);
}

void ParametersWindow::changeInterval()
{
    if (m_unattended->isChecked() && isVisible())
        m_sources.restart.changeInterval(m_interval->currentText());
}

void ParametersWindow::openPhoneWindow()
{
    if (m_phoneWindow->open())
        setEnabled(false);
}

void ParametersWindow::save()
{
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

void ParametersWindow::closeEvent(QCloseEvent* event)
{
    m_phoneWindow->close();
    emit closed();
    event->accept();
}
