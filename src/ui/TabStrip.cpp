#include "ui/TabStrip.h"

#include "ui/ClickableLabel.h"
#include "ui/NewsTickerLabels.h"
#include "ui/ResultTabPage.h"

static_assert(TabStrip::TabCount == ResultTabPage::PageCount);

TabStrip::TabStrip(NewsTicker& ticker, LinkOpener& links, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel15"));
    setGeometry(102, 136, 785, 31);
    for (int tab = 0; tab < TabCount; ++tab) {
        auto* caption = new ClickableLabel(ResultTabPage::caption(tab), this);
        caption->setObjectName(ResultTabPage::captionName(tab));
        caption->setGeometry(ResultTabPage::captionLeft(tab), 3, 97 + (tab < 2 ? 18 : 8), 25);
        caption->setAlignment(Qt::AlignCenter);
        caption->setCursor(Qt::PointingHandCursor);
        connect(caption, &ClickableLabel::clicked, this, [this, tab] { emit tabClicked(tab); });
        m_captions[static_cast<size_t>(tab)] = caption;
    }
    // The headlines; the labels live as long as the strip.
    new NewsTickerLabels(ticker, links, this);
}

void TabStrip::showCurrent(int tab)
{
    for (int i = 0; i < TabCount; ++i) {
        const bool active = i == tab;
        m_captions[static_cast<size_t>(i)]->setStyleSheet(
            active ? QStringLiteral("background: #3C9B3C; color: white; font-weight: bold; "
                                    "border: 1px solid #2E7D2E; border-bottom: none;")
                   : QStringLiteral("background: #E6EDF5; color: #404040; "
                                    "border: 1px solid #B8C8DA; border-bottom: none;"));
    }
}
