#pragma once

#include "config/ListStores.h"
#include "config/SiteListEdits.h"
#include "search/EditingPause.h"
#include "search/title/SitePageCheck.h"
#include "service/ForumDirectoryTree.h"

#include <QList>
#include <QWidget>

class Dialogs;
class LinkOpener;
class ResultsDatabase;
class ServiceClient;
class SiteStore;
struct BuiltinSettings;
struct ForumDirectory;
class PopularForums;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The site editor TForm4: the monitored board pages, a new one checked by fetching it before it is added, a click
// on a row deleting it, and the forum directory and the popular forums to pick addresses from. The search is
// paused while it is open; every change is written to zxtnbasex.dat at once.
class SiteEditor final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SiteEditor)

public:
    // What the forum directory is built from and kept in.
    struct Directory {
        ResultsDatabase& database;
        ServiceClient& service;
        ForumDirectory& lists;
    };

    SiteEditor(SiteStore& sites, EditingPause pause, const BuiltinSettings& builtin, Directory directory,
               Dialogs& dialogs, LinkOpener& links, QWidget* parent = nullptr);

    // Pauses the search, then shows the sites of the moment and the directory tree.
    void open();

signals:
    // The search runs again.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildSiteList();
    void buildNewSitePane();
    void buildDirectoryPane();
    void setweb();
    void showDirectory();
    void fillTree();
    void checkAddress();
    void showPageCheck(const PageCheck& check);
    void showBrokenCheck();
    void backToAddress(const QString& message);
    void showCheckStatus(const QString& text, const QColor& colour);
    void addressEdited();
    void forgetCheck();
    void addSite();
    void deleteSite(int gridRow, int column);
    void appendSites(const QStringList& siteLines);
    bool saveSites(const QStringList& siteLines, WalkRestart restart);
    void takeDirectoryForum(const QTreeWidgetItem* item);
    void updateDirectory();
    void showDirectoryUpdate(bool updated);
    void openSupportPage();
    void finishEditing();

    SiteStore& m_sites;
    QString m_supportPage;
    Dialogs& m_dialogs;
    LinkOpener& m_links;
    EditingPause m_pause;
    PageCheckRunner m_pageCheck;
    ForumDirectoryTree m_directory;
    QList<SiteListRow> m_rows;
    QString m_checkedAddress; // the address under check or that passed it, until the address box changes
    QString m_checkedTitle;
    QTableWidget* m_siteGrid = nullptr;   // StringGrid1
    QLineEdit* m_addressEdit = nullptr;   // Edit1
    QLineEdit* m_prefixEdit = nullptr;    // EDIT2
    QLineEdit* m_nameEdit = nullptr;      // Edit3
    QPushButton* m_checkButton = nullptr; // bitbtn1
    QPushButton* m_addButton = nullptr;   // bitbtn2
    QLabel* m_checkStatus = nullptr;      // Label12
    QTreeWidget* m_tree = nullptr;        // TreeView1
    PopularForums* m_popularForums = nullptr;
    QPushButton* m_updateButton = nullptr; // DxSpeedButton1
};
