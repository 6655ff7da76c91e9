#pragma once

#include <QDate>
#include <QString>

// Who labels a stored hit's day.
enum class StoredDayUse {
    StartupLoad, // a row of the display window, read at start
    FoundAgain,  // a row of this run whose link an intake finds stored already
};

// Column 3 of a stored hit: timeText (what it shows for today), a word for its day, or its short date.
QString storedDayLabel(QDate found, QDate today, const QString& timeText, StoredDayUse use);
