#pragma once

#include "analysis/TodayRanking.h"

#include <QWidget>
#include <array>

class ClickableLabel;
class QLabel;
class QMenu;

// The left part of the main window's legend strip: today's hits and the keyword texts ranked by them. A ranked
// label, or an item of the "更多..." menu, asks for that keyword's category view.
class RankingBar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RankingBar)

public:
    explicit RankingBar(QWidget* parent = nullptr);

    void showRanking(const TodayRanking& ranking);

signals:
    void categoryViewRequested(const QString& keyword);

private:
    void openRank(size_t rank);
    void fillMenu(const QStringList& captions);

    QLabel* m_total = nullptr; // Label24
    std::array<ClickableLabel*, TodayRanking::labelCount> m_ranks{};
    QMenu* m_more = nullptr; // PopupMenu2
    TodayRanking m_ranking;
};
