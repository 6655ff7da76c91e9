#pragma once

#include "base/platform/Dialogs.h"
#include "store/ResultsDatabase.h"

// Runs a window's step on the results database. A failed statement shows the database's own message, and the
// step ends there: false.
template <typename Step> bool runDatabaseStep(Dialogs& dialogs, Step&& step)
{
    try {
        step();
        return true;
    } catch (const DatabaseError& error) {
        dialogs.fail(QString::fromUtf8(error.what()));
        return false;
    }
}
