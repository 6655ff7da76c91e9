#include "ui/LegendStrip.h"

#include "ui/RankingBar.h"

#include <QLabel>
#include <array>
#include <tuple>

LegendStrip::LegendStrip(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    setGeometry(6, 629, 881, 21);
    setStyleSheet(QStringLiteral("#Panel1 { background: white; }"));
    const std::array<std::tuple<int, const char*, QString>, 4> entries{{
        {708, "#FF0600", QStringLiteral("多关键字")},
        {766, "#FFE1DF", QStringLiteral("历史")},
        {802, "#FFFF99", QStringLiteral("已读")},
        {837, "#FFFFFF", QStringLiteral("今天")},
    }};
    for (const auto& [left, fill, caption] : entries) {
        auto* square = new QFrame(this);
        square->setGeometry(left, 6, 9, 9);
        square->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #B0B0B0;").arg(QLatin1String(fill)));
        // The captions fit between the squares only in a slightly smaller face than the grids'.
        auto* text = new QLabel(caption, this);
        text->setGeometry(left + 11, 2, 46, 16);
        text->setStyleSheet(QStringLiteral("color: #8F99F3; font-size: 11px;"));
    }
    // The left part: today's ranking, read again by Timer6.
    m_ranking = new RankingBar(this);
    connect(m_ranking, &RankingBar::categoryViewRequested, this, &LegendStrip::categoryViewRequested);
}

void LegendStrip::showRanking(const TodayRanking& ranking)
{
    m_ranking->showRanking(ranking);
}
