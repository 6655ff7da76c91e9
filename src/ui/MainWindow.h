#pragma once

#include "model/SearchSwitches.h"
#include "ui/DesktopClipboard.h"
#include "ui/DesktopLinkOpener.h"

#include <QWidget>
#include <array>
#include <memory>

class AlertPopups;
class BriefingEditor;
class CategoryView;
class Dialogs;
class ImagePreviewWindow;
class KeywordEditor;
class KeywordStatisticsWindow;
class LegendStrip;
class MicroblogSettings;
class ParametersWindow;
class Monitor;
class QMenu;
class SideMenu;
class SiteEditor;
class StatusLines;
class TabStrip;
class QTableView;
class RecordsBrowser;
class ResultActions;
class ResultTabPage;
class RestartCountdownWindow;
class TrayIcon;
class WatchedUsersWindow;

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
    // "返回" of the post pop-up: the grids select the rows of the first alerts (0 leaves a grid alone).
    void selectAlertRows(int titleRow, int contentRow);
    // True while the program, not the user, moves a grid's current row.
    bool isSelectionSetByProgram() const { return m_selectionByProgram; }

public slots:
    void showFromTray();
    void requestQuit();
    // Ends the program in order without asking (after the question, or on SIGTERM).
    void quitConfirmed();
    // Label12 and Label47: the watched-users window, with this window disabled until it closes.
    void openWatchedUsersWindow();

signals:
    void hiddenToTray();
    // Label12 or Label47 was clicked.
    void watchedUsersWindowRequested();
    // A keyword of today's ranking was clicked: the category view of its hits of today.
    void categoryViewRequested(const QString& keyword);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBanner();
    void buildSideMenu();
    void buildResultPages();
    void buildResultMenus();
    void connectResultActions();
    void openResultMenu(int tab, const QPoint& position);
    void previewCurrentRow(int tab);
    QTableView* grid(int tab) const;
    void openCurrentWatchedUserPost();
    void connectTitleIntake();
    void connectContentIntake();
    void connectMicroblogIntake();
    void showStartupTexts();
    void showPausedSearches();
    void centre();
    void hideToTray();
    void buildAlertPopups();
    void buildKeywordEditor();
    void openKeywordEditor();
    void buildSiteEditor();
    void openSiteEditor();
    void buildMicroblogSettings();
    void openMicroblogSettings();
    void buildWatchedUsersWindow();
    void buildRestartCountdown();
    void buildParametersWindow();
    void openParametersWindow();
    // The parameters window's push page shows the results of the sending of the moment.
    void followPushDispatcher();
    void buildRecordsBrowser();
    void buildCategoryView();
    void buildBriefingEditor();
    void buildImagePreview();
    void showSearchSwitched(SearchKind kind, bool on);
    void waitForEditor();
    void editorClosed();
    void noteAlertVisibility();
    void bringBack();

    Monitor& m_monitor;
    Dialogs& m_dialogs;
    TrayIcon* m_tray;
    SideMenu* m_sideMenu = nullptr;
    TabStrip* m_tabStrip = nullptr;
    std::array<ResultTabPage*, TabCount> m_pages{};
    std::array<QMenu*, TabCount> m_menus{}; // none for the watched-user grid
    StatusLines* m_statusLines = nullptr;
    int m_currentTab = 0;
    bool m_firstShowDone = false;
    bool m_quitting = false;
    DesktopLinkOpener m_linkOpener;
    DesktopClipboard m_clipboard;
    std::unique_ptr<AlertPopups> m_alertPopups;
    std::unique_ptr<ResultActions> m_resultActions;
    std::unique_ptr<KeywordEditor> m_keywordEditor;         // no child: disabling this window would disable it too
    std::unique_ptr<SiteEditor> m_siteEditor;               // no child, for the same reason
    std::unique_ptr<MicroblogSettings> m_microblogSettings; // no child, for the same reason
    bool m_selectionByProgram = false;
    // No child of this window either, which it disables while the watched users are edited.
    std::unique_ptr<WatchedUsersWindow> m_watchedUsersWindow;
    std::unique_ptr<RestartCountdownWindow> m_restartCountdown;  // TForm21: no child, so that it stays usable
    std::unique_ptr<ParametersWindow> m_parametersWindow;        // TForm12: no child, for the editors' reason
    std::unique_ptr<RecordsBrowser> m_recordsBrowser;            // TForm7: no child, for the editors' reason
    std::unique_ptr<KeywordStatisticsWindow> m_statisticsWindow; // TForm8: no child, for the editors' reason
    std::unique_ptr<CategoryView> m_categoryView;                // TForm11: no child, for the editors' reason
    std::unique_ptr<BriefingEditor> m_briefingEditor;            // TForm19: a window of its own beside this one
    std::unique_ptr<ImagePreviewWindow> m_imagePreviewWindow;    // TForm22, with TForm23: on top, beside this one
};
