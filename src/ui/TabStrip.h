#pragma once

#include <QFrame>
#include <array>

class ClickableLabel;
class LinkOpener;
class NewsTicker;

// The strip above the result pages: a caption for each page, the current one drawn raised, and at its right end
// the news headlines.
class TabStrip final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TabStrip)

public:
    static constexpr int TabCount = 4;

    TabStrip(NewsTicker& ticker, LinkOpener& links, QWidget* parent);

    void showCurrent(int tab);

signals:
    void tabClicked(int tab);

private:
    std::array<ClickableLabel*, TabCount> m_captions{};
};
