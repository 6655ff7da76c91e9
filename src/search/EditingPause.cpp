#include "search/EditingPause.h"

#include "base/work/Worker.h"
#include "model/SearchSwitches.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {
// A worker lowers its flag at the top of its next cycle at the latest, once its switch is off.
void waitUntilIdle(Worker& worker)
{
    while (worker.busy() != 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}
} // namespace

EditingPause::EditingPause(SearchSwitches& switches)
    : m_switches(switches)
{}

void EditingPause::begin(const std::vector<Worker*>& workers, const QList<QTimer*>& timers)
{
    if (!m_saved) {
        m_timers = timers;
        for (QTimer* timer : std::as_const(m_timers))
            timer->stop();
        m_saved = SavedSwitches{m_switches.title, m_switches.content, m_switches.microblog, m_switches.forumUser};
        m_switches.title = 0;
        m_switches.content = 0;
        m_switches.microblog = 0;
        m_switches.forumUser = 0;
    }
    for (Worker* worker : workers)
        waitUntilIdle(*worker);
}

void EditingPause::end()
{
    if (!m_saved)
        return;
    for (QTimer* timer : std::as_const(m_timers))
        timer->start();
    m_switches.title = m_saved->title;
    m_switches.content = m_saved->content;
    m_switches.microblog = m_saved->microblog;
    m_switches.forumUser = m_saved->forumUser;
    m_saved.reset();
    m_timers.clear();
}
