/*
 * Drains the board scanner's candidate queue on a timer tick. Each pass matches the candidates not
 * yet matched against the keyword rules and takes each hit that is neither a search-engine link
 * nor already a grid row. A taken hit becomes a grid row and is looked up in or stored to the
 * database through PostHitSteps. It may then queue an SMS, and it ends in an alert request.
 */
#include "search/title/TitleIntake.h"

#include "alerts/SmsQueue.h"
#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "base/platform/MemoryTrim.h"
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "config/ConfigFiles.h"
#include "model/SearchSwitches.h"
#include "model/UploadQueue.h"
#include "search/CleanHits.h"
#include "search/PostHitSteps.h"
#include "search/title/BoardScanner.h"
#include "store/ResultsDatabase.h"

#include <QUrl>

using namespace Qt::StringLiterals;

TitleIntake::TitleIntake(Context context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_matcher(context.builtin.spokespersonHost)
    , m_searchEngineHost(QUrl(context.builtin.searchEngine).host())
    , m_gridRows(context.grid, [](const TitleRow& row) { return std::pair(row.title, row.link); })
{
    m_matcher.setRules(m_context.config.get()->rules);
}

void TitleIntake::rulesChanged()
{
    m_matcher.setRules(m_context.config.get()->rules);
    m_rulesChanged = true;
}

void TitleIntake::tick()
{
    // Memory is trimmed on every tick, even with the title search off.
    trimMemory();
    if (!m_context.switches.title)
        return;
    try {
        showStatus();
        // A pass runs only while fewer passes have run than candidates are queued, so an empty
        // queue runs none.
        if (m_passCounter < m_context.scanner.candidates().size()) {
            runPass();
            ++m_passCounter;
        }
    } catch (const std::exception&) {
        emit scanStatusChanged(u"目前有错误"_s);
        // Any exception during the tick shows the error status and skips one board of the walk.
        m_context.scanner.skipSite();
    }
}

void TitleIntake::showStatus()
{
    const BoardScanner::Progress progress = m_context.scanner.takeProgressForStatus(40, 37);
    if (!progress.currentSite.isEmpty())
        emit siteStatusChanged(u"正在搜索:《"_s + progress.currentSite + u"》网站"_s);
    emit scanStatusChanged(u"搜索帖子标题，第("_s + QString::number(progress.pageCounter) + u")次完毕"_s);
}

void TitleIntake::runPass()
{
    // Example: with 10 matched and 14 queued, copyFrom(10) gives 4 and the mark moves to 14; after
    // a rules change the pass starts again at 0.
    const std::size_t from = m_rulesChanged ? 0 : m_matchedUpTo;
    const std::vector<CandidatePost> candidates = m_context.scanner.candidates().copyFrom(from);
    const QTime now = Clock::now().time();
    for (const TitleHit& hit : m_matcher.match(candidates))
        takeHit(hit, now);
    m_matchedUpTo = from + candidates.size();
    m_rulesChanged = false;
}

// Every row of the grid counts, also those a shared store's other watchers added.
bool TitleIntake::isDuplicate(const TitleHit& hit)
{
    // The host test is skipped when the host is empty, since every link contains an empty string.
    return (!m_searchEngineHost.isEmpty() && hit.link.contains(m_searchEngineHost)) ||
           m_gridRows.contains({hit.title, hit.link});
}

void TitleIntake::takeHit(const TitleHit& hit, QTime foundAt)
{
    if (isDuplicate(hit))
        return;
    const TitleHit clean = CleanHits::cleaned(hit);
    const QString foundTime = DateFormats::longTime(foundAt);
    // Taken before the append, the count is the new row's index.
    const int row = m_context.grid.hitCount();
    m_context.grid.appendHit({u" "_s + clean.title, clean.keywords, foundTime, clean.site},
                             {hit.title, hit.link, foundTime, hit.site},
                             newHitState(hit.keywords, m_context.config.get()->settings.redMarking));
    emit hitRowAdded(row);

    const QString alertText =
        PostHitSteps::smsText(foundTime, clean.site, clean.title, u"帖子 标题含关键字:"_s, clean.keywords, clean.link);
    const PostAlertInput alert = PostHitSteps::lookUpOrStore(
        m_context.grid, row, m_context.store, m_context.push, m_context.uploads, m_context.config.get()->settings,
        {clean.title, clean.link, clean.site, clean.keywords, u"0"_s, hit.charset, alertText}, foundAt);
    // storedHere is true when the lookup did not find the hit stored before, and sms.wants decides
    // with it.
    queueSms(hit, alertText, !alert.storedBefore);
    emit alertRequested(alert);
}

void TitleIntake::queueSms(const TitleHit& hit, const QString& text, bool storedHere)
{
    if (!m_context.sms.wants(SmsQueue::Kind::Title, storedHere))
        return;
    m_context.sms.enqueue(SmsQueue::Kind::Title, hit.title, text);
}
