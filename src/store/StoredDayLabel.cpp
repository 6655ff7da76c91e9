#include "store/StoredDayLabel.h"

#include "base/platform/DateFormats.h"

using namespace Qt::StringLiterals;

QString storedDayLabel(QDate found, QDate today, const QString& timeText, StoredDayUse use)
{
    // The two uses differ where their rows differ. The start-up load names the days its display window settings
    // reach back to; a row found again may be of any day, where those words would mean nothing.
    const bool startupLoad = use == StoredDayUse::StartupLoad;
    const qint64 daysAgo = found.daysTo(today); // 0 for a date that could not be read
    if (daysAgo == 0)
        return timeText;
    if (daysAgo < 0) {
        // A day after today comes from a clock set back. Read at start, nothing is known to show for it; found
        // again, the row keeps the time it was shown with a moment ago.
        return startupLoad ? QString() : timeText;
    }
    if (daysAgo == 1)
        return u"昨天"_s;
    if (daysAgo == 2)
        return u"前天"_s;
    if (startupLoad && daysAgo == 3)
        return u"三天前"_s;
    if (startupLoad && daysAgo == 7)
        return u"一周前"_s;
    return DateFormats::shortDate(found);
}
