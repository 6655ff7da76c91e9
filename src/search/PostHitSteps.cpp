/*
 * Shared steps for a search hit: look it up by link, store it if new with its push alert and an
 * optional upload, or mark its grid row and pop-up as stored before. lookUpOrStore drives the
 * others. It builds the alert input, queries the store and calls storeNew. When that insert fails,
 * it reads the stored row again and hands it to markStoredBefore. smsText and storedKeywords shape
 * the text and keywords that go in.
 */
#include "search/PostHitSteps.h"

#include "alerts/AlertCenter.h"
#include "alerts/push/PushQueue.h"
#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "model/AppSettings.h"
#include "model/HitGridModel.h"
#include "model/Records.h"
#include "model/UploadQueue.h"
#include "search/title/TitleMatcher.h"
#include "store/StoredDayLabel.h"
#include "store/StoredHits.h"

using namespace Qt::StringLiterals;

namespace {
// The kinds of push/kinds by 标志.
QString pushKind(const QString& kind)
{
    // The flag "0" maps to "title" and "1" to "content". Any other flag, an empty one included,
    // maps to "microblog".
    return kind == u"0" ? u"title"_s : kind == u"1" ? u"content"_s : u"microblog"_s;
}

} // namespace

namespace PostHitSteps {

void markStoredBefore(HitGridModel& grid, int row, const FoundPost& stored, PostAlertInput& alert)
{
    // Only the mark "1" counts as read; any other value shows the row as unread history.
    const bool read = stored.readMark == u"1";
    alert.storedBefore = true;
    alert.kind = read ? PostPopupKind::StoredRead : PostPopupKind::StoredUnread;
    grid.setRowState(row, read ? RowState::Read : RowState::History);
    // The label is built from the day the post was first stored, today, and the row's current
    // column-3 text.
    grid.setFoundCell(row,
                      storedDayLabel(stored.foundDate, Clock::today(), grid.cell(row, 3), StoredDayUse::FoundAgain));
}

QString storedKeywords(const QString& site, const QString& keywords)
{
    // A site whose name merely contains the spokesperson keyword as a substring is filed under
    // that keyword.
    const QString spokesperson = TitleMatcher::spokespersonKeyword();
    return site.contains(spokesperson) ? spokesperson : keywords;
}

QString smsText(const QString& foundTime, const QString& site, const QString& title, const QString& finding,
                const QString& keywords, const QString& link)
{
    // The date is today's, not the day found. With foundTime "09:30", site S, title T, finding F,
    // keywords K and link L, this gives "<today> 09:30在《S》发现【T】FK 网址:L".
    return DateFormats::shortDate(Clock::today()) + u" "_s + foundTime + u"在《"_s + site + u"》发现【"_s + title +
           u"】"_s + finding + keywords + u" 网址:"_s + link;
}

bool storeNew(StoredHits store, PushQueue& push, UploadQueue& uploads, const AppSettings& settings,
              const NewPostHit& hit, QTime foundAt)
{
    const QString& title = hit.title;
    const QString& link = hit.link;
    const QString& site = hit.site;
    const QString& keywords = hit.keywords;
    const QDate today = Clock::today();
    // The push alert gets the mapped kind name, while the stored row and the upload keep the raw
    // flag.
    const QString kind = pushKind(hit.kind);
    // The insert and the alert builder go to storeWith together; its result alone decides whether
    // an upload follows.
    const bool stored = push.storeWith(
        kind,
        [&] {
            // New hits start unread ("0"). Their time is formatted from foundAt and their date is
            // today.
            return store.insertHit({.title = title,
                                    .link = link,
                                    .site = site,
                                    .foundTime = DateFormats::storedTime(foundAt),
                                    .foundDate = today,
                                    .kind = hit.kind,
                                    .keywords = keywords,
                                    .readMark = QStringLiteral("0")});
        },
        [&] {
            return PushHit{.kind = kind,
                           .site = site,
                           .title = title,
                           .keywords = keywords,
                           .link = link,
                           .found = QDateTime(today, foundAt),
                           .text = hit.alertText};
        });
    // A failed store, or direct sending turned off, returns the store result with nothing queued.
    if (!stored || !settings.directSending)
        return stored;
    // Values are appended raw after each field name; no escaping happens here.
    uploads.push({QStringLiteral("title=") + title, QStringLiteral("link=") + link, QStringLiteral("web=") + site,
                  QStringLiteral("gjz=") + keywords, QStringLiteral("flag=") + hit.kind,
                  QStringLiteral("leibie=") + hit.charset});
    return true;
}

PostAlertInput lookUpOrStore(HitGridModel& grid, int row, StoredHits store, PushQueue& push, UploadQueue& uploads,
                             const AppSettings& settings, const NewPostHit& hit, QTime foundAt)
{
    // listEntries is the grid's hit count taken before anything is stored.
    PostAlertInput alert{.title = hit.title,
                         .keywords = hit.keywords,
                         .site = hit.site,
                         .link = hit.link,
                         .listEntries = grid.hitCount()};
    std::optional<FoundPost> stored = store.findHitByLink(hit.link);
    // Keywords pass through storedKeywords. Only a failed insert triggers the second lookup, which
    // finds the row another watcher stored. A successful insert leaves stored empty, so the alert
    // keeps its defaults.
    if (!stored && !storeNew(store, push, uploads, settings,
                             {.title = hit.title,
                              .link = hit.link,
                              .site = hit.site,
                              .keywords = storedKeywords(hit.site, hit.keywords),
                              .kind = hit.kind,
                              .charset = hit.charset,
                              .alertText = hit.alertText},
                             foundAt))
        stored = store.findHitByLink(hit.link);
    if (stored)
        markStoredBefore(grid, row, *stored, alert);
    return alert;
}

} // namespace PostHitSteps
