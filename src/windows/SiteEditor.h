#pragma once

#include "config/ListStores.h"
#include "config/SiteListEdits.h"
#include "search/EditingPause.h"
#include "service/ForumDirectoryTree.h"

#include <QList>
#include <QWidget>

class Dialogs;
class LinkOpener;
class NewPageSteps;
class ServiceClient;
class SiteListGrid;
class SiteStore;
struct BuiltinSettings;
struct ForumDirectory;
class PopularForums;
class QLineEdit;
class QPushButton;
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
        StoredForumDirectory tables;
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
    void buildNewSitePane(const BuiltinSettings& builtin, LinkOpener& links);
    void buildDirectoryPane();
    void setweb();
    void showDirectory();
    void fillTree();
    void addSite();
    void deleteSite(const SiteListRow& row);
    void appendSites(const QStringList& siteLines);
    bool saveSites(const QStringList& siteLines, WalkRestart restart);
    void takeDirectoryForum(const QTreeWidgetItem* item);
    void updateDirectory();
    void showDirectoryUpdate(bool updated);
    void finishEditing();

    SiteStore& m_sites;
    Dialogs& m_dialogs;
    EditingPause m_pause;
    ForumDirectoryTree m_directory;
    SiteListGrid* m_siteGrid = nullptr; // StringGrid1
    QLineEdit* m_addressEdit = nullptr; // Edit1
    QLineEdit* m_prefixEdit = nullptr;  // EDIT2
    QLineEdit* m_nameEdit = nullptr;    // Edit3
    NewPageSteps* m_newSite = nullptr;
    QTreeWidget* m_tree = nullptr; // TreeView1
    PopularForums* m_popularForums = nullptr;
    QPushButton* m_updateButton = nullptr; // DxSpeedButton1
};
