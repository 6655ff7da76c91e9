#pragma once

#include "analysis/PostingStatistics.h"
#include "base/work/Snapshot.h"
#include "model/Records.h"
#include "search/EditingPause.h"
#include "search/WatchedUserEdits.h"

#include <QList>
#include <QWidget>

class Dialogs;
class LinkOpener;
class QButtonGroup;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QStackedWidget;
class QTableWidget;
class ResultsDatabase;
class UserPostsWindow;
struct Configuration;

// The watched-users window TForm15: the watched users are added and deleted here while the user finder and the
// title search are paused, and the posts found for them are counted: a ranking of users over a period, and one
// user's posts per month and per day as bar charts. A ranked user's posts open in TForm17.
class WatchedUsersWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WatchedUsersWindow)

public:
    struct Sources {
        ResultsDatabase& database;
        Snapshot<QList<WatchedUser>>& watchedUsers; // the list the finder reads
        const Snapshot<Configuration>& config;      // the boards, whose site names are offered
    };

    WatchedUsersWindow(Sources sources, WatchedUserEditingPause pause, Dialogs& dialogs, LinkOpener& links,
                       QWidget* parent = nullptr);

    // Pauses the two searches, then shows the watched users of the moment.
    void open();

signals:
    // The text of Label47 after a watched user was added or deleted.
    void summaryChanged(const QString& summary);
    // The two searches are on again.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class View { Ranking, Months, Days }; // the three panels in one place

    void buildUserPane();
    void buildStatisticsPane();
    QWidget* buildRankingPanel();
    void showWatchedUsers();
    void appendUserRow(const WatchedUser& user);
    void fillSiteChoice();
    void addUser();
    void deleteUser(int row);
    void refreshView();
    void showView(View view);
    void rank(PostingStatistics::Period period);
    void rankBySelectedPeriod();
    void showChart(View view);
    QString currentUser() const;
    void showUserPosts(int row, int column);

    ResultsDatabase& m_database;
    const Snapshot<Configuration>& m_config;
    Dialogs& m_dialogs;
    WatchedUserEdits m_edits;
    WatchedUserEditingPause m_pause;
    QTableWidget* m_userGrid = nullptr;       // StringGrid1
    QLineEdit* m_userEdit = nullptr;          // Edit1
    QComboBox* m_siteChoice = nullptr;        // Combobox1
    QCheckBox* m_keyPersonBox = nullptr;      // CheckBox1
    QStackedWidget* m_views = nullptr;        // the ranking panel, Chart1 and Chart2
    QButtonGroup* m_periods = nullptr;        // the radio buttons, by PostingStatistics::Period
    QDateEdit* m_firstDay = nullptr;          // DateTimePicker1
    QDateEdit* m_secondDay = nullptr;         // DateTimePicker2
    QTableWidget* m_rankingGrid = nullptr;    // StringGrid2
    QChartView* m_monthChart = nullptr;       // Chart1
    QChartView* m_dayChart = nullptr;         // Chart2
    UserPostsWindow* m_postsWindow = nullptr; // TForm17
};
