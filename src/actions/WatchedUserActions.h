#pragma once

#include "model/Findings.h"
#include "model/HitGridModel.h"

class LinkOpener;
class StoredWatchedUsers;

// A click on a row of the watched-user grid: the row shows read, the stored post with the row's link is marked read
// when there is one, and the browser opens the post. A click on an empty row does nothing.
void openWatchedUserPost(HitGrid<WatchedUserHit>& grid, int row, StoredWatchedUsers store, LinkOpener& links);
