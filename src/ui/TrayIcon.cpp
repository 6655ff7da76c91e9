#include "ui/TrayIcon.h"

#include "alerts/AlertCenter.h"
#include "alerts/SmsAlerts.h"
#include "base/platform/Product.h"
#include "ui/AppIcon.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {
struct ResumeItemSpec {
    const char* name;
    const char* caption;
    AlertKind kind;
};
constexpr ResumeItemSpec resumeItemSpecs[] = {
    {"N3", "继续提示帖子监控", AlertKind::Post},
    {"N6", "继续提示微博监控", AlertKind::Microblog},
    {"N10", "继续提示论坛找人", AlertKind::WatchedUser},
};

struct SmsItemSpec {
    const char* name;
    const char* caption;
    SmsQueue::Kind kind;
};
constexpr SmsItemSpec smsItemSpecs[] = {
    {"N7", "搜到帖子标题的时候", SmsQueue::Kind::Title},
    {"N8", "搜到帖子内容的时候", SmsQueue::Kind::Content},
    {"N9", "搜到微博内容的时候", SmsQueue::Kind::Microblog},
};
} // namespace

TrayIcon::TrayIcon(AlertCenter& alerts, SmsAlerts& sms, QObject* parent)
    : QObject(parent)
    , m_alerts(alerts)
    , m_sms(sms)
    , m_menu(new QMenu)
    , m_icon(new QSystemTrayIcon(appIcon(), this))
{
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* showWindow = m_menu->addAction(QStringLiteral("显示主画面"));
    showWindow->setObjectName(QStringLiteral("N1"));
    m_menu->addSeparator();
    addAlertItems();
    addSmsItems();
    m_menu->addSeparator();
    QAction* quit = m_menu->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("N2"));
    connect(showWindow, &QAction::triggered, this, &TrayIcon::showMainWindowRequested);
    connect(quit, &QAction::triggered, this, &TrayIcon::quitRequested);

    m_icon->setToolTip(Product::title());
    m_icon->setContextMenu(m_menu);
    // A left click opens the same menu as a right click.
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
}

void TrayIcon::addAlertItems()
{
    for (const ResumeItemSpec& spec : resumeItemSpecs) {
        QAction* item = m_menu->addAction(QString::fromUtf8(spec.caption));
        item->setObjectName(QLatin1String(spec.name));
        item->setCheckable(true);
        // The item turns the alerts back on; it stays checked even when they were on already.
        connect(item, &QAction::triggered, this, [this, kind = spec.kind] {
            m_alerts.setAlertsOn(kind, true);
            showAlertSwitches();
        });
        m_resumeItems[static_cast<std::size_t>(spec.kind)] = item;
    }
    addImagePreviewItem();
    m_oldPostItem = m_menu->addAction(QStringLiteral("继续提示老帖"));
    m_oldPostItem->setObjectName(QStringLiteral("N5"));
    m_oldPostItem->setCheckable(true);
    connect(m_oldPostItem, &QAction::triggered, this, [this] {
        m_alerts.clickOldPostItem();
        showAlertSwitches();
    });
    connect(&m_alerts, &AlertCenter::switchesChanged, this, &TrayIcon::showAlertSwitches);
    showAlertSwitches();
}

void TrayIcon::addImagePreviewItem()
{
    m_imagePreviewItem = m_menu->addAction(QStringLiteral("继续显示图像预览"));
    m_imagePreviewItem->setObjectName(QStringLiteral("N47"));
    m_imagePreviewItem->setCheckable(true);
    m_imagePreviewItem->setChecked(true);
    // The item turns previews back on; it stays checked even when they were on already.
    connect(m_imagePreviewItem, &QAction::triggered, this, [this] {
        m_imagePreviewItem->setChecked(true);
        emit imagePreviewResumed();
    });
}

void TrayIcon::showImagePreviewOff(bool off)
{
    m_imagePreviewItem->setChecked(!off);
}

void TrayIcon::showAlertSwitches()
{
    for (const ResumeItemSpec& spec : resumeItemSpecs)
        m_resumeItems[static_cast<std::size_t>(spec.kind)]->setChecked(m_alerts.alertsOn(spec.kind));
    m_oldPostItem->setChecked(m_alerts.oldPostItemChecked());
}

void TrayIcon::addSmsItems()
{
    QMenu* smsMenu = m_menu->addMenu(QStringLiteral("用短信提示我"));
    smsMenu->menuAction()->setObjectName(QStringLiteral("N4"));
    for (const SmsItemSpec& spec : smsItemSpecs) {
        QAction* item = smsMenu->addAction(QString::fromUtf8(spec.caption));
        item->setObjectName(QLatin1String(spec.name));
        item->setCheckable(true);
        // Each click inverts the switch, which SMS alerts may refuse; the check mark follows the switch.
        connect(item, &QAction::triggered, this, [this, kind = spec.kind] { m_sms.toggleSwitch(kind); });
        m_smsItems[static_cast<std::size_t>(spec.kind)] = item;
    }
    connect(&m_sms, &SmsAlerts::switchesChanged, this, &TrayIcon::showSmsSwitches);
    showSmsSwitches();
}

void TrayIcon::showSmsSwitches()
{
    for (const SmsItemSpec& spec : smsItemSpecs)
        m_smsItems[static_cast<std::size_t>(spec.kind)]->setChecked(m_sms.switchOn(spec.kind));
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

bool TrayIcon::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::show()
{
    m_icon->show();
}

void TrayIcon::remove()
{
    m_icon->hide();
}

bool TrayIcon::isShown() const
{
    return m_icon->isVisible();
}
