#pragma once

#include "model/Records.h"

#include <QList>
#include <QString>

// The text of Label47: every watched user as ID + "(" + site + ")、", in list order, cut to its first 150 GBK bytes
// followed by "..." when longer.
QString watchedUserSummary(const QList<WatchedUser>& users);
