#pragma once

#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;

// The notification-area icon and its menu. On a desktop without a tray it stays unused.
class TrayIcon final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)

public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    static bool isAvailable();
    void show();
    void remove();
    bool isShown() const;
    QMenu* menu() const { return m_menu; }

signals:
    void showMainWindowRequested(); // N1
    void quitRequested();           // N2

private:
    QMenu* m_menu;
    QSystemTrayIcon* m_icon;
};
