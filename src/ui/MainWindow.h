#pragma once

#include <QWidget>
#include <array>

class ClickableLabel;
class Dialogs;
class HitGridModel;
class Monitor;
class QFrame;
class QLabel;
class QTableView;
class TrayIcon;

// The main window: the result tabs with their grids, the status line, the tray and the way out.
class MainWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    static constexpr int TabCount = 4;

    MainWindow(Monitor& monitor, Dialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    void showTab(int tab);
    int currentTab() const { return m_currentTab; }
    // Hidden in the tray, or minimised where there is no tray: the alert pop-ups then speak.
    bool isHiddenForAlerts() const;
    TrayIcon* trayIcon() const { return m_tray; }

public slots:
    void showFromTray();
    void requestQuit();
    // Ends the program in order without asking (after the question, or on SIGTERM).
    void quitConfirmed();

signals:
    void hiddenToTray();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct ResultTab {
        ClickableLabel* caption = nullptr;
        QFrame* panel = nullptr;
        QLabel* status = nullptr;
        QTableView* grid = nullptr;
    };

    void buildBanner();
    void buildSideMenu();
    void buildTabStrip();
    void buildResultPanels();
    ResultTab buildResultPanel(int tab, HitGridModel& model);
    void buildWatchedUserLine(const ResultTab& tab);
    void buildStatusBar();
    void showStartupTexts();
    void showPausedSearches();
    void centre();
    void hideToTray();

    Monitor& m_monitor;
    Dialogs& m_dialogs;
    TrayIcon* m_tray;
    std::array<ResultTab, TabCount> m_tabs{};
    QLabel* m_productLabel = nullptr;       // Label13
    QLabel* m_startLabel = nullptr;         // Label14
    QLabel* m_titleStatusLabel = nullptr;   // Label32
    QLabel* m_contentStatusLabel = nullptr; // Label33
    QLabel* m_restartLabel = nullptr;       // Label34
    QLabel* m_watchedUsersLabel = nullptr;  // Label47
    int m_currentTab = 0;
    bool m_firstShowDone = false;
    bool m_quitting = false;
};
