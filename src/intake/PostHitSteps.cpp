#include "intake/PostHitSteps.h"

#include "intake/AlertCenter.h"
#include "intake/TitleMatcher.h"
#include "platform/Clock.h"
#include "platform/DateFormats.h"
#include "store/HitGridModel.h"
#include "store/Records.h"

using namespace Qt::StringLiterals;

namespace {
// Column 3 of a hit that was stored before: its own day, unless it is today's.
QString storedDayLabel(QDate stored, QDate today, const QString& foundTime)
{
    if (stored == today.addDays(-1))
        return u"昨天"_s;
    if (stored == today.addDays(-2))
        return u"前天"_s;
    if (stored.isValid() && stored < today)
        return DateFormats::shortDate(stored);
    return foundTime;
}
} // namespace

namespace PostHitSteps {

void markStoredBefore(HitGridModel& grid, int row, const FoundPost& stored, PostAlertInput& alert)
{
    const bool read = stored.readMark == u"1";
    alert.storedBefore = true;
    alert.kind = read ? PostPopupKind::StoredRead : PostPopupKind::StoredUnread;
    grid.setRowState(row, read ? RowState::Read : RowState::History);
    grid.setFoundCell(row, storedDayLabel(stored.foundDate, Clock::today(), grid.cell(row, 3)));
}

QString storedKeywords(const QString& site, const QString& keywords)
{
    const QString spokesperson = TitleMatcher::spokespersonKeyword();
    return site.trimmed().contains(spokesperson) ? spokesperson : keywords;
}

QString smsText(const QString& foundTime, const QString& site, const QString& title, const QString& finding,
                const QString& keywords, const QString& link)
{
    return DateFormats::shortDate(Clock::today()) + u" "_s + foundTime + u"在《"_s + site.trimmed() + u"》发现【"_s +
           title.trimmed() + u"】"_s + finding + keywords.trimmed() + u" 网址:"_s + link.trimmed();
}

} // namespace PostHitSteps
