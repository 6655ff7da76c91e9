#pragma once

#include "preview/NewsTicker.h"

#include <QObject>
#include <array>

class ClickableLabel;
class LinkOpener;
class QWidget;

// The ticker's two labels in the tab strip (DxLabel1, DxLabel2): they show what the news ticker decides, light up
// red and underlined under the pointer, and a click opens the headline shown last in the browser.
class NewsTickerLabels final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NewsTickerLabels)

public:
    // The labels become children of the strip, and this object with them.
    NewsTickerLabels(NewsTicker& ticker, LinkOpener& links, QWidget* strip);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ClickableLabel* widget(NewsTicker::Label which) const;
    void follow(NewsTicker::Label which);
    void openShownHeadline();

    NewsTicker& m_ticker;
    LinkOpener& m_links;
    std::array<ClickableLabel*, 2> m_labels{};
};
