#pragma once

#include "analysis/BriefingPeriod.h"

#include <QDialog>

class QDateEdit;
class QRadioButton;

// What "生成本周草稿" asks: the days of the draft. This week (from Monday) is chosen when it opens; two dates choose
// any days.
class BriefingPeriodDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BriefingPeriodDialog)

public:
    BriefingPeriodDialog(QDate today, QWidget* parent = nullptr);

    // The days chosen; empty for two dates the wrong way round.
    std::optional<BriefingPeriod> period() const;

private:
    QDate m_today;
    QRadioButton* m_thisWeek;
    QRadioButton* m_lastWeek;
    QRadioButton* m_sevenDays;
    QRadioButton* m_chosen;
    QDateEdit* m_first;
    QDateEdit* m_last;
};
