#pragma once

#include "config/PopularForumList.h"

#include <QList>
#include <QWidget>

class Dialogs;
class QListWidget;
class SiteStore;

// The popular forums window TForm18: the user picks built-in boards; closing hands the picked site lines over.
// It opens beside the site editor, which stays usable.
class PopularForums final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PopularForums)

public:
    PopularForums(const SiteStore& sites, Dialogs& dialogs, QWidget* parent = nullptr);

    // Shows the window with nothing chosen yet.
    void open();

signals:
    // The window closed after open(): these lines, in the order chosen (maybe none), join the site list.
    void chosen(const QStringList& siteLines);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addSelected();
    void removeSelected();

    const SiteStore& m_sites;
    Dialogs& m_dialogs;
    const QList<PopularForum> m_forums = popularForums();
    PopularForumChoice m_choice;
    bool m_choosing = false;
    QListWidget* m_forumList = nullptr;  // ListBox1
    QListWidget* m_chosenList = nullptr; // ListBox2
};
