#include "search/microblog/MicroblogIntake.h"

#include "alerts/SmsQueue.h"
#include "base/log/LogCategories.h"
#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "base/text/Text.h"
#include "config/ConfigFiles.h"
#include "model/SearchSwitches.h"
#include "model/UploadQueue.h"
#include "search/CleanHits.h"
#include "search/PostHitSteps.h"
#include "store/ResultsDatabase.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int statusMaxBytes = 40;
constexpr int statusKeptBytes = 37;
constexpr int smsTextChars = 50;
constexpr int gridTextChars = 30;
} // namespace

MicroblogIntake::MicroblogIntake(Context context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_shownByOthers(context.grid)
{}

void MicroblogIntake::tick()
{
    if (!m_context.switches.microblog)
        return;
    const std::optional<MicroblogHit> hit = m_context.hits.at(m_context.cursor);
    if (!hit)
        return;
    // A hit that fails (the database, above all) is dropped, so one bad entry cannot block those behind it.
    try {
        takeHit(*hit);
    } catch (const std::exception& error) {
        qCWarning(lcSearch) << "a microblog hit was dropped:" << error.what();
    }
    ++m_context.cursor;
}

// A text that another watcher of a shared store found first is a row already (stored and announced there).
void MicroblogIntake::takeHit(const MicroblogHit& hit)
{
    if (m_shownByOthers.contains(hit))
        return;
    const MicroblogHit clean = CleanHits::cleaned(hit);
    const QTime now = Clock::now().time();
    const QString foundTime = DateFormats::longTime(now);
    const QString alertText = PostHitSteps::smsText(foundTime, clean.site, Text::elide(clean.text, smsTextChars),
                                                    u"微博内容含关键字:"_s, clean.keywords, clean.link);
    const bool storedHere = storeIfNew(clean, alertText, now);
    queueSms(clean, alertText, storedHere);
    showRow(hit, clean, foundTime);
    emit alertRequested({clean.text, clean.keywords, clean.site, clean.link, hit.serviceKind});
}

// A text is stored once per link: found again on another page, it is stored again. True when this call stored it.
bool MicroblogIntake::storeIfNew(const MicroblogHit& clean, const QString& alertText, QTime now)
{
    if (m_context.store.findHit({clean.link, clean.text}))
        return false;
    emit storingStatusChanged(
        Text::shortenGbk(QString(u"正在加入《"_s + clean.text + u"》的微博内容"_s), statusMaxBytes, statusKeptBytes));
    return PostHitSteps::storeNew(
        m_context.store, m_context.push, m_context.uploads, m_context.config.get()->settings,
        {clean.text, clean.link, clean.site, clean.keywords, u"2"_s, clean.charset, alertText}, now);
}

// Stored and new hits alike, once per link in a run (on a shared store only those this watcher stored): the texts of a
// signed-in page, which all link to the page, raise one message.
void MicroblogIntake::queueSms(const MicroblogHit& clean, const QString& text, bool storedHere)
{
    if (!m_context.sms.wants(SmsQueue::Kind::Microblog, storedHere))
        return;
    m_context.sms.enqueue(SmsQueue::Kind::Microblog, clean.link, text);
}

// Unlike the post grids, a text stored before keeps the state of a new hit and the time of now.
void MicroblogIntake::showRow(const MicroblogHit& hit, const MicroblogHit& clean, const QString& foundTime)
{
    const bool highlighted = hit.multiTerm == u"1" && m_context.config.get()->settings.redMarking;
    const int row = m_context.grid.hitCount();
    m_shownByOthers.showHere(hit);
    m_context.grid.appendHit({u" "_s + Text::elide(clean.text, gridTextChars), clean.keywords, foundTime, clean.site},
                             hit, highlighted ? RowState::Highlighted : RowState::New);
    emit hitRowAdded(row);
}
