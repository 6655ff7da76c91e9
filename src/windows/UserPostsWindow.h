#pragma once

#include "store/StoredWatchedUsers.h"

#include <QStringList>
#include <QWidget>

class Dialogs;
class LinkOpener;
class QLabel;
class QTableWidget;

// The posts window TForm17: every stored post of one watched user, newest first; a cell opens the post in the
// browser, and the list is exported to a spreadsheet with the posts' links.
class UserPostsWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UserPostsWindow)

public:
    UserPostsWindow(StoredWatchedUsers watchedUsers, Dialogs& dialogs, LinkOpener& links, QWidget* parent = nullptr);

    // Lists the user's posts and shows the window in the middle of the screen.
    void showPosts(const QString& user);

private:
    void buildHeader();
    void buildGrid();
    void openPost(int row, int column);
    void exportPosts();

    StoredWatchedUsers m_watchedUsers;
    Dialogs& m_dialogs;
    LinkOpener& m_links;
    QLabel* m_heading = nullptr;    // Label1
    QTableWidget* m_grid = nullptr; // StringGrid2
    QStringList m_postLinks;        // row i's link
};
