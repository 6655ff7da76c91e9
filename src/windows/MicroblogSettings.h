#pragma once

#include "search/EditingPause.h"

#include <QStringList>
#include <QWidget>

class Dialogs;
class LinkOpener;
class MicroblogStore;
class NewPageSteps;
class SiteListGrid;
struct BuiltinSettings;
struct SiteListRow;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The microblog settings TForm14: the microblog keywords (wbgjz.dat) and the monitored microblog pages (wbbasex.dat).
// A new page is checked by fetching it before it is added, and a click on a row deletes it; both are written at
// once. The keywords are edited as a copy, which closing writes. The microblog scanner is held while it is open.
class MicroblogSettings final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MicroblogSettings)

public:
    MicroblogSettings(MicroblogStore& store, EditingPause pause, const BuiltinSettings& builtin, Dialogs& dialogs,
                      LinkOpener& links, QWidget* parent = nullptr);

    // Holds the microblog scanner, then shows the keywords and pages of the moment.
    void open();

signals:
    // The keywords are saved and the scanner runs again.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildKeywordPane();
    void buildPageList();
    void buildNewPagePane(const BuiltinSettings& builtin, LinkOpener& links);
    void setwbweb();
    void addKeyword();
    void deleteKeyword(QListWidgetItem* item);
    void importForumKeywords();
    void appendKeyword(const QString& keyword);
    void addPage();
    void deletePage(const SiteListRow& row);
    void finishEditing();

    MicroblogStore& m_store;
    Dialogs& m_dialogs;
    EditingPause m_pause;
    QStringList m_keywords;
    QListWidget* m_keywordList = nullptr; // ListBox1
    QLineEdit* m_keywordEdit = nullptr;   // Edit1
    SiteListGrid* m_pageGrid = nullptr;   // StringGrid1
    NewPageSteps* m_newPage = nullptr;
};
