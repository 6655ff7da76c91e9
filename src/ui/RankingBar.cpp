#include "ui/RankingBar.h"

#include "ui/ClickableLabel.h"

#include <QCursor>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {
struct Place {
    const char* name;
    int left;
    int width;
};

constexpr Place totalPlace{"Label24", 4, 146};
constexpr std::array<Place, TodayRanking::labelCount> rankPlaces{{
    {"Label25", 150, 77},
    {"Label27", 230, 80},
    {"Label28", 313, 77},
    {"Label29", 393, 77},
    {"Label3", 474, 78},
    {"Label4", 555, 77},
}};
constexpr Place morePlace{"Label1", 635, 77};
constexpr int labelHeight = 20;

// 12-pixel 宋体 in the old window; the application's CJK face stands in for it here.
template <typename Label> Label* placeLabel(QWidget* parent, const Place& place)
{
    auto* label = new Label(parent);
    label->setObjectName(QLatin1String(place.name));
    label->setGeometry(place.left, 0, place.width, labelHeight);
    // Keyword texts are shown as they are stored, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setStyleSheet(u"background: transparent; color: #8F99F3;"_s);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

ClickableLabel* placeLink(QWidget* parent, const Place& place)
{
    auto* link = placeLabel<ClickableLabel>(parent, place);
    link->setCursor(Qt::PointingHandCursor);
    link->setUnderlinedOnHover(true);
    return link;
}
} // namespace

RankingBar::RankingBar(QWidget* parent)
    : QWidget(parent)
    , m_total(placeLabel<QLabel>(this, totalPlace))
    , m_more(new QMenu(this))
{
    setFixedSize(morePlace.left + morePlace.width, labelHeight);
    for (size_t rank = 0; rank < m_ranks.size(); ++rank) {
        m_ranks[rank] = placeLink(this, rankPlaces[rank]);
        connect(m_ranks[rank], &ClickableLabel::clicked, this, [this, rank] { openRank(rank); });
    }
    ClickableLabel* more = placeLink(this, morePlace);
    more->setText(u"更多..."_s);
    more->setAlignment(Qt::AlignCenter);
    m_more->setObjectName(u"PopupMenu2"_s);
    // Opened also without items, as the old menu was.
    connect(more, &ClickableLabel::clicked, this, [this] { m_more->popup(QCursor::pos()); });
    showRanking(m_ranking);
}

void RankingBar::showRanking(const TodayRanking& ranking)
{
    m_ranking = ranking;
    m_total->setText(ranking.totalText());
    for (size_t rank = 0; rank < m_ranks.size(); ++rank)
        m_ranks[rank]->setText(ranking.labels[rank].shown);
    fillMenu(ranking.moreCaptions);
}

// An empty rank (no hits today, or fewer than six keyword texts) opens nothing.
void RankingBar::openRank(size_t rank)
{
    const QString& keyword = m_ranking.labels[rank].keyword;
    if (!keyword.isEmpty())
        emit categoryViewRequested(keyword);
}

void RankingBar::fillMenu(const QStringList& captions)
{
    m_more->clear();
    for (const QString& caption : captions) {
        // The caption is the stored text: an "&" in it is shown, never taken for an access key.
        QAction* item = m_more->addAction(QString(caption).replace(u'&', u"&&"_s));
        connect(item, &QAction::triggered, this,
                [this, caption] { emit categoryViewRequested(TodayRanking::keywordOfCaption(caption)); });
    }
}
