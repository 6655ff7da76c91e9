#include "search/content/ContentIntake.h"

#include "alerts/SmsQueue.h"
#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "base/text/Text.h"
#include "config/ConfigFiles.h"
#include "model/SearchSwitches.h"
#include "model/UploadQueue.h"
#include "search/CleanHits.h"
#include "search/PostHitSteps.h"
#include "search/content/ContentMatcher.h"
#include "store/ResultsDatabase.h"

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype statusMaxBytes = 43;
constexpr qsizetype statusKeptBytes = 40;
} // namespace

ContentIntake::ContentIntake(Context context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_shownByOthers(context.grid)
{}

void ContentIntake::tick()
{
    if (!m_context.switches.content)
        return;
    showStatus();
    const std::optional<ContentHit> hit = m_context.hits.at(m_context.cursor);
    if (!hit)
        return;
    // A hit that fails (the database, above all) is dropped, so one bad entry cannot block those behind it.
    try {
        takeHit(*hit);
    } catch (const std::exception&) {
        emit readCountChanged(u"目前有错误"_s);
    }
    ++m_context.cursor;
}

void ContentIntake::showStatus()
{
    const ContentMatcher::Progress progress = m_context.matcher.takeProgressForStatus(statusMaxBytes, statusKeptBytes);
    if (!progress.status.isEmpty())
        emit readingStatusChanged(u"正在搜索:"_s + progress.status);
    emit readCountChanged(u"读取帖子内容，第("_s + QString::number(progress.readCounter) + u")次完毕"_s);
}

// A post that another watcher of a shared store found first is a row already (stored and announced there).
void ContentIntake::takeHit(const ContentHit& hit)
{
    if (m_shownByOthers.contains(hit))
        return;
    const ContentHit clean = CleanHits::cleaned(hit);
    const QTime now = Clock::now().time();
    const QString foundTime = DateFormats::longTime(now);
    const int row = m_context.grid.hitCount();
    m_context.grid.appendHit({u" "_s + clean.title, hit.terms, foundTime, clean.site}, hit,
                             newHitState(hit.terms, m_context.config.get()->settings.redMarking));
    m_shownByOthers.showHere(hit);
    emit hitRowAdded(row);

    const QString alertText =
        PostHitSteps::smsText(foundTime, clean.site, clean.title, u"帖子内容含关键字:"_s, clean.terms, clean.link);
    const PostAlertInput alert = PostHitSteps::lookUpOrStore(
        m_context.grid, row, m_context.store, m_context.push, m_context.uploads, m_context.config.get()->settings,
        {clean.title, clean.link, clean.site, clean.terms, u"1"_s, hit.charset, alertText}, now);
    queueSms(clean, alertText, !alert.storedBefore);
    emit alertRequested(alert);
}

// Stored and new posts alike, once per link in a run; on a shared store only those this watcher stored.
void ContentIntake::queueSms(const ContentHit& clean, const QString& text, bool storedHere)
{
    if (!m_context.sms.wants(SmsQueue::Kind::Content, storedHere))
        return;
    m_context.sms.enqueue(SmsQueue::Kind::Content, clean.link, text);
}
