#pragma once

#include "actions/StoredHitActions.h"
#include "model/StoredHitsModel.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;

// The records browser TForm7: every stored hit of table data, counted by site, searched by title and days, listed
// with its read state and its row actions, exported to a spreadsheet. It also asks for the statistics window, and
// wipes the results of a store of its own, after which the program is asked to end. It lives for the whole run;
// each opening starts afresh.
class RecordsBrowser final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordsBrowser)

public:
    explicit RecordsBrowser(ResultActions::Services services, QWidget* parent = nullptr);

    // The counts by site and the hits of the last seven days, the search emptied; then the window is shown.
    void open();

signals:
    void closed();
    void statisticsRequested(); // 显示统计数据
    // The results were wiped ("初始化数据"): the program ends, as the message announced.
    void programEndRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildCountsGroup();
    void buildSearchGroup();
    void buildFooter();
    void search();
    void wipe();

    StoredHits m_hits;
    Dialogs& m_dialogs;
    StoredHitsModel m_rows;
    StoredHitActions m_actions;
    QListWidget* m_siteCounts = nullptr; // ListBox1
    QLineEdit* m_searchText = nullptr;   // Edit1
    QDateEdit* m_firstDay = nullptr;     // DateTimepicker1
    QDateEdit* m_lastDay = nullptr;      // DateTimePicker2
    QLabel* m_wipePanel = nullptr;       // Panel1
};
