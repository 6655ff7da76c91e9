#pragma once

#include "model/Records.h"

#include <QList>
#include <QString>

// The line under the watched-user grid (Label47): every watched user as "ID(site)、" in list order, cut at
// 150 GBK bytes followed by "...". Made at start and again after each change of the list.
QString watchedUserSummary(const QList<WatchedUser>& users);
