#pragma once

#include "config/KeywordRule.h"
#include "config/KeywordRuleEdits.h"
#include "search/EditingPause.h"

#include <QList>
#include <QWidget>

class Dialogs;
class RuleStore;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;

// The keyword editor TForm2: adds and deletes keyword rules and limits a rule to chosen sites. It edits a copy
// of the rules while the search is paused; closing hands the copy to the rule store, which writes zxtnjsq1.dat.
class KeywordEditor final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeywordEditor)

public:
    static constexpr int narrowWidth = 269; // the keyword list only
    static constexpr int wideWidth = 538;   // with the site grids

    KeywordEditor(RuleStore& rules, EditingPause pause, Dialogs& dialogs, QWidget* parent = nullptr);

    // Pauses the search, then shows the rules and sites of the moment, narrow.
    void open();

signals:
    // The rules are saved and the search runs again.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildKeywordPane();
    void buildSitePane();
    void centre();
    void showLists();
    void selectRule(int index);
    void addKeyword(KeywordEntry entry);
    void deleteRule();
    void addSite();
    void removeSite();
    bool ruleSelected();
    void fillRestrictionGrid();
    void clearRestriction();
    void finishEditing();

    RuleStore& m_store;
    Dialogs& m_dialogs;
    EditingPause m_pause;
    QList<KeywordRule> m_rules;
    int m_selected = -1;
    QListWidget* m_keywordList = nullptr;      // listbox1
    QLineEdit* m_keywordEdit = nullptr;        // Edit1
    QLabel* m_currentLabel = nullptr;          // Label3
    QTableWidget* m_siteGrid = nullptr;        // StringGrid1
    QTableWidget* m_restrictionGrid = nullptr; // StringGrid2
    QLabel* m_allSitesPanel = nullptr;         // Panel1
};
