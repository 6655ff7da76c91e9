#pragma once

#include "model/SearchSwitches.h"

#include <QFrame>

class ClickableLabel;
class HitGridModel;
class QLabel;
class QTableView;

// One page of the main window's result tabs: its header with the column captions and the search's status, and its
// grid; the watched-user page also has the line of the watched users under its grid.
class ResultTabPage final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResultTabPage)

public:
    static constexpr int PageCount = 4;

    // The page of the tab (0 titles, 1 contents, 2 microblogs, 3 the watched users), in the main window.
    ResultTabPage(int tab, HitGridModel& model, QWidget* parent);

    // The caption of the tab on the tab strip, with its object name and left edge there.
    static QString caption(int tab);
    static QString captionName(int tab);
    static int captionLeft(int tab);

    QTableView* grid() const { return m_grid; }
    QLabel* status() const { return m_status; }
    // The watched users under the grid (Label47); null on the other pages.
    QLabel* watchedUsers() const { return m_watchedUsers; }

    // The header's status at start: the watched-user search running, and, once the workers started, a search
    // found switched off.
    void showForumUserSearchOn();
    void showPausedAtStart();
    // The search switched in the parameters window: the header tells at once.
    void showSwitched(bool on);

signals:
    // Label12 or Label47 was clicked.
    void watchedUsersWindowRequested();

private:
    void buildWatchedUserLine();

    int m_tab;
    QLabel* m_status = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_watchedUsers = nullptr;
};
