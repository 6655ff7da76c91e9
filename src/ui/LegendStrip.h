#pragma once

#include <QFrame>

class RankingBar;
struct TodayRanking;

// The legend strip under the result tabs: today's keyword ranking on the left, the row colours' legend on the
// right. A ranked keyword asks for the category view of its hits of today.
class LegendStrip final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LegendStrip)

public:
    explicit LegendStrip(QWidget* parent);

    void showRanking(const TodayRanking& ranking);

signals:
    void categoryViewRequested(const QString& keyword);

private:
    RankingBar* m_ranking;
};
