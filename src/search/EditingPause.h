#pragma once

#include <QList>
#include <optional>
#include <vector>

class IntakeTimer;
class Worker;
struct SearchSwitches;

// What an editor holds still while it is open: each worker reading the lists it changes is waited for, the
// held intake timers are off, and the timers to resume are switched on when it closes.
struct PauseScope {
    std::vector<Worker*> readers;
    QList<IntakeTimer*> heldIntakes;
    QList<IntakeTimer*> intakesOnAtEnd;
};

// The pause an editor shows its user: the search is switched off while the editor is open and comes back as it
// was. The workers read the configuration from snapshots, so their safety does not depend on it; it keeps a
// pass from finding with lists that are about to change.
class EditingPause final {
public:
    EditingPause(SearchSwitches& switches, PauseScope scope);

    // Stops the held timers, saves the four search switches and switches them off, then waits, processing
    // events, until the busy flag of each reader in turn reads 0. While a pause is on, a second begin only waits.
    void begin();
    // Starts the timers again and gives the switches back the values they had. Does nothing without a pause.
    void end();
    bool isActive() const { return m_saved.has_value(); }
    const PauseScope& scope() const { return m_scope; }

private:
    struct SavedSwitches {
        bool title = false;
        bool content = false;
        bool microblog = false;
        bool forumUser = false;
    };

    SearchSwitches& m_switches;
    PauseScope m_scope;
    std::optional<SavedSwitches> m_saved;
};

// The pause of the watched-users window, which holds fewer searches and gives them back otherwise: the user finder
// and the title search are off while it is open, with the finder waited for, and both are on when it closes,
// whatever they were before.
class WatchedUserEditingPause final {
public:
    WatchedUserEditingPause(SearchSwitches& switches, std::vector<Worker*> readers);

    // Switches the two searches off, then waits, processing events, until each reader's busy flag reads 0.
    void begin();
    // Switches both searches on. Does nothing without a pause.
    void end();
    bool isActive() const { return m_active; }
    const std::vector<Worker*>& readers() const { return m_readers; }

private:
    SearchSwitches& m_switches;
    std::vector<Worker*> m_readers;
    bool m_active = false;
};
