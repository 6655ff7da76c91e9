#include "search/watchedusers/WatchedUserIntake.h"

#include "alerts/push/PushQueue.h"
#include "base/log/LogCategories.h"
#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "base/text/Text.h"
#include "model/Records.h"
#include "model/SearchSwitches.h"
#include "search/CleanHits.h"
#include "search/PostHitSteps.h"
#include "store/ResultsDatabase.h"
#include "store/StoredDayLabel.h"

using namespace Qt::StringLiterals;

WatchedUserIntake::WatchedUserIntake(Context context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_shownByOthers(context.grid)
{}

void WatchedUserIntake::tick()
{
    if (!m_context.switches.forumUser)
        return;
    const std::optional<WatchedUserHit> hit = m_context.hits.at(m_context.cursor);
    if (!hit)
        return;
    // A hit that fails (the database, above all) is dropped, so one bad entry cannot block those behind it.
    try {
        takeHit(*hit);
    } catch (const std::exception& error) {
        qCWarning(lcSearch) << "a watched user's post was dropped:" << error.what();
    }
    ++m_context.cursor;
}

// The row and the pop-up come before the database, so a post whose storing fails is still seen. A post that another
// watcher of a shared store found first is already a row.
void WatchedUserIntake::takeHit(const WatchedUserHit& hit)
{
    if (m_shownByOthers.contains(hit))
        return;
    const QTime now = Clock::now().time();
    const int row = m_context.grid.hitCount();
    // A key person's post stands out whatever the red-marking switch says.
    const RowState state = hit.keyFlag == u"1" ? RowState::Highlighted : RowState::New;
    m_shownByOthers.showHere(hit);
    const WatchedUserHit clean = CleanHits::cleaned(hit);
    m_context.grid.appendHit({u" "_s + clean.title, clean.user, DateFormats::longTime(now), clean.site}, hit, state);
    emit alertRequested({clean.user, clean.site, clean.title, clean.link});
    lookUpOrStore(clean, row, now);
}

void WatchedUserIntake::lookUpOrStore(const WatchedUserHit& clean, int row, QTime now)
{
    std::optional<WatchedUserPost> stored = m_context.store.findWatchedUserPost(clean.user, clean.link);
    // Another watcher sharing the store may have stored the post since the lookup: it then counts as stored before.
    if (!stored && !storeNew(clean, now))
        stored = m_context.store.findWatchedUserPost(clean.user, clean.link);
    if (stored)
        showStoredBefore(row, *stored);
}

// The post with its alert for the push channels, whose text is built as a post hit's SMS text is.
bool WatchedUserIntake::storeNew(const WatchedUserHit& clean, QTime now)
{
    const WatchedUserPost post{.user = clean.user,
                               .title = clean.title,
                               .link = clean.link,
                               .site = clean.site,
                               .foundTime = DateFormats::storedTime(now),
                               .foundDate = Clock::today(),
                               .readMark = u"0"_s,
                               .key = clean.keyFlag};
    return m_context.push.storeWith(
        u"user"_s, [&] { return m_context.store.insertWatchedUserPost(post); },
        [&] {
            return PushHit{.kind = u"user"_s,
                           .site = post.site,
                           .title = post.title,
                           .keywords = post.user,
                           .link = post.link,
                           .found = QDateTime(post.foundDate, now),
                           .text = PostHitSteps::smsText(DateFormats::longTime(now), post.site, post.title,
                                                         u"关注用户发帖:"_s, post.user, post.link)};
        });
}

// Unlike a post grid's row, a stored post never shows as history: opened, it shows read; else new or key.
void WatchedUserIntake::showStoredBefore(int row, const WatchedUserPost& stored)
{
    if (stored.readMark == u"1")
        m_context.grid.setRowState(row, RowState::Read);
    m_context.grid.setFoundCell(
        row, storedDayLabel(stored.foundDate, Clock::today(), m_context.grid.cell(row, 3), StoredDayUse::FoundAgain));
}
