#pragma once

#include "actions/StoredHitActions.h"
#include "analysis/HitRecords.h"
#include "model/StoredHitsModel.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QLabel;
class QRadioButton;

// The keyword category view TForm11: the stored hits of one keyword text, today's as it opens, then today's,
// yesterday's or all of them as chosen, with the row actions open, send and save. While it is open the main window
// waits and the ranking is not refreshed.
class CategoryView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryView)

public:
    explicit CategoryView(ResultActions::Services services, QWidget* parent = nullptr);

    // Opens the view with today's hits of the keyword text, cut before its first "(". When the hits cannot be read
    // the view stays closed, and nothing is shown.
    void gettoday(const QString& keyword);
    // Lists the hits of the current keyword text for the choice of a radio button.
    void gets(HitRecords::KeywordDay day);

signals:
    void opened();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildChoices();
    void showChoices();

    StoredHits m_hits;
    Dialogs& m_dialogs;
    StoredHitsModel m_rows;
    StoredHitActions m_actions;
    QString m_keyword;
    QLabel* m_summary = nullptr; // Label1
    QButtonGroup* m_choiceGroup = nullptr;
    // radiobutton1, RadioButton3, RadioButton2, in the order of HitRecords::KeywordDay
    std::array<QRadioButton*, 3> m_choices{};
};
