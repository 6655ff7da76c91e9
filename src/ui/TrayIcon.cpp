#include "ui/TrayIcon.h"

#include "platform/Product.h"
#include "ui/AppIcon.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent)
    , m_menu(new QMenu)
    , m_icon(new QSystemTrayIcon(appIcon(), this))
{
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* showWindow = m_menu->addAction(QStringLiteral("显示主画面"));
    showWindow->setObjectName(QStringLiteral("N1"));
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
