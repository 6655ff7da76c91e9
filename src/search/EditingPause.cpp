/*
 * Holds the searches still while an editor is open. EditingPause pauses its held intake timers,
 * saves the four search switches and clears them, then waits for each reader worker to go idle;
 * end restores the saved values and resumes the held timers together with those in intakesOnAtEnd.
 * WatchedUserEditingPause clears only the forum-user and title switches and sets both on at end,
 * whatever they were before.
 */
#include "search/EditingPause.h"

#include "base/work/Worker.h"
#include "model/SearchSwitches.h"
#include "search/IntakeTimer.h"

#include <QCoreApplication>
#include <QThread>

namespace {
// A worker lowers its flag at the top of its next cycle at the latest, once its switch is off.
void waitUntilIdle(Worker& worker)
{
    while (worker.busy() != 0) {
        // Events are handled in 10 ms slices so the UI keeps running while a worker finishes its
        // cycle.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}
} // namespace

EditingPause::EditingPause(SearchSwitches& switches, PauseScope scope)
    : m_switches(switches)
    , m_scope(std::move(scope))
{}

void EditingPause::begin()
{
    // A second begin must not save again: it would save the cleared switches, and end would then
    // leave the search off.
    if (!m_saved) {
        for (IntakeTimer* timer : std::as_const(m_scope.heldIntakes))
            timer->pause();
        m_saved = SavedSwitches{m_switches.title, m_switches.content, m_switches.microblog, m_switches.forumUser};
        m_switches.title = false;
        m_switches.content = false;
        m_switches.microblog = false;
        m_switches.forumUser = false;
    }
    for (Worker* worker : m_scope.readers)
        waitUntilIdle(*worker);
}

void EditingPause::end()
{
    if (!m_saved)
        return;
    // A timer listed in both lists is resumed twice.
    for (IntakeTimer* timer : m_scope.heldIntakes + m_scope.intakesOnAtEnd)
        timer->resume();
    m_switches.title = m_saved->title;
    m_switches.content = m_saved->content;
    m_switches.microblog = m_saved->microblog;
    m_switches.forumUser = m_saved->forumUser;
    // Clearing the saved values makes a later end do nothing.
    m_saved.reset();
}

WatchedUserEditingPause::WatchedUserEditingPause(SearchSwitches& switches, std::vector<Worker*> readers)
    : m_switches(switches)
    , m_readers(std::move(readers))
{}

void WatchedUserEditingPause::begin()
{
    m_active = true;
    m_switches.forumUser = false;
    m_switches.title = false;
    for (Worker* worker : m_readers)
        waitUntilIdle(*worker);
}

void WatchedUserEditingPause::end()
{
    if (!m_active)
        return;
    // Set on unconditionally, unlike EditingPause, which restores what it saved.
    m_switches.forumUser = true;
    m_switches.title = true;
    m_active = false;
}
