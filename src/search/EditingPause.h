#pragma once

#include <QList>
#include <array>
#include <optional>
#include <vector>

class QTimer;
class Worker;
struct SearchSwitches;

// The workers that read the forum lists (keyword rules and sites), and the one that reads the microblog lists.
inline constexpr std::array<const char*, 3> forumListReaders{"findbt", "findnr", "findperson"};
inline constexpr std::array<const char*, 1> microblogListReaders{"TListThread"};

// Keeps the workers away from the lists an editor changes. The lists are read without locks, so an editor
// switches the search off and waits until the readers are idle before it touches them.
class EditingPause final {
public:
    explicit EditingPause(SearchSwitches& switches);

    // Stops the timers, saves the four search switches and switches them off, then waits, processing events,
    // until the busy flag of each worker in turn reads 0. While a pause is on, a second begin only waits.
    void begin(const std::vector<Worker*>& workers, const QList<QTimer*>& timers = {});
    // Starts the timers again and gives the switches back the values they had. Does nothing without a pause.
    void end();
    bool isActive() const { return m_saved.has_value(); }

private:
    struct SavedSwitches {
        int title = 0;
        int content = 0;
        int microblog = 0;
        int forumUser = 0;
    };

    SearchSwitches& m_switches;
    std::optional<SavedSwitches> m_saved;
    QList<QTimer*> m_timers;
};
