#pragma once

#include <QFrame>
#include <array>

class ClickableLabel;

// The six large entries at the left edge that open the other windows. An entry lights up under the pointer;
// an entry whose window is not there yet is shown disabled.
class SideMenu final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SideMenu)

public:
    enum Entry { Records, Microblogs, Sites, Keywords, Parameters, Briefing, EntryCount };

    explicit SideMenu(QWidget* parent = nullptr);

    void setEntryEnabled(Entry entry, bool enabled);
    // Every entry back to its normal picture (the pointer moved over a grid).
    void restoreAll();
    bool isHighlighted(Entry entry) const;

signals:
    void entryClicked(SideMenu::Entry entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHighlighted(int entry, bool highlighted);

    std::array<ClickableLabel*, EntryCount> m_entries{};
    std::array<bool, EntryCount> m_highlighted{};
};
