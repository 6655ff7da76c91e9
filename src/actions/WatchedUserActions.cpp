#include "actions/WatchedUserActions.h"

#include "base/log/LogCategories.h"
#include "base/platform/LinkOpener.h"
#include "base/text/Text.h"
#include "store/StoredWatchedUsers.h"

void openWatchedUserPost(HitGrid<WatchedUserHit>& grid, int row, StoredWatchedUsers store, LinkOpener& links)
{
    const WatchedUserHit* hit = grid.record(row);
    if (!hit)
        return;
    grid.setRowState(row, RowState::Read);
    const QString link = Text::trimBlanks(hit->link);
    try {
        store.markWatchedUserPostRead(link);
    } catch (const DatabaseError& error) {
        // The row shows read for this run; the browser opens the post all the same.
        qCWarning(lcStore) << "read mark of a watched user's post not stored:" << error.what();
    }
    // Crawled links are outside input: only web links reach the browser.
    if (isWebLink(link))
        links.open(link);
}
