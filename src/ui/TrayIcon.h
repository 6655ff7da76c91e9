#pragma once

#include <QObject>
#include <array>

class AlertCenter;
class SmsAlerts;
class QAction;
class QMenu;
class QSystemTrayIcon;

// The notification-area icon and its menu. On a desktop without a tray it stays unused.
class TrayIcon final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TrayIcon)

public:
    TrayIcon(AlertCenter& alerts, SmsAlerts& sms, QObject* parent = nullptr);
    ~TrayIcon() override;

    static bool isAvailable();
    void show();
    void remove();
    bool isShown() const;
    QMenu* menu() const { return m_menu; }

public slots:
    // N47 is checked exactly while previews are on.
    void showImagePreviewOff(bool off);

signals:
    void showMainWindowRequested(); // N1
    void quitRequested();           // N2
    void imagePreviewResumed();     // N47

private:
    void addAlertItems();
    void addImagePreviewItem();
    void showAlertSwitches();
    void addSmsItems();
    void showSmsSwitches();

    AlertCenter& m_alerts;
    SmsAlerts& m_sms;
    QMenu* m_menu;
    QSystemTrayIcon* m_icon;
    std::array<QAction*, 3> m_resumeItems{}; // N3, N6, N10, by AlertKind
    QAction* m_imagePreviewItem = nullptr;   // N47
    QAction* m_oldPostItem = nullptr;        // N5
    std::array<QAction*, 3> m_smsItems{};    // N7, N8, N9, by SmsQueue::Kind
};
