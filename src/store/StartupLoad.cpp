#include "store/StartupLoad.h"

#include "base/log/LogCategories.h"
#include "base/platform/DateFormats.h"
#include "base/text/Text.h"
#include "model/WatchedUserSummary.h"
#include "store/DatabaseAddress.h"
#include "store/StoredDayLabel.h"
#include "store/StoredHits.h"
#include "store/StoredParameters.h"
#include "store/StoredWatchedUsers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
constexpr int microblogTitleMaxChars = 30;

RestartSetting restartSetting(const std::optional<QString>& parameter)
{
    if (!parameter)
        return {};
    return {parameter->left(1), parameter->mid(1)};
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int twoDigits(const QString& text, qsizetype at)
{
    return (text[at].unicode() - u'0') * 10 + (text[at + 1].unicode() - u'0');
}

// "HH:mm:ss" with every field in range: the form every row stored by the program has.
bool isWellFormedStoredTime(const QString& text)
{
    if (text.size() != 8 || text[2] != u':' || text[5] != u':')
        return false;
    for (const qsizetype at : {0, 1, 3, 4, 6, 7}) {
        if (!isDigit(text[at]))
            return false;
    }
    return twoDigits(text, 0) < 24 && twoDigits(text, 3) < 60 && twoDigits(text, 6) < 60;
}

// Rows come day by day: the label of a day before today is made once for all its rows. The others are not kept:
// today's label is the row's own time, and so is that of a day that could not be read.
class DayLabels final {
public:
    explicit DayLabels(QDate today)
        : m_today(today)
    {}

    QString label(QDate found, const QString& time)
    {
        if (!found.isValid() || found >= m_today)
            return storedDayLabel(found, m_today, time, StoredDayUse::StartupLoad);
        if (found != m_day) {
            m_day = found;
            m_label = storedDayLabel(found, m_today, time, StoredDayUse::StartupLoad);
        }
        return m_label;
    }

private:
    QDate m_today;
    QDate m_day;
    QString m_label;
};

// What every row of one load shares.
struct RowMaking {
    const AppSettings& settings;
    QDate today;
    DayLabels days{today};
};

HitCells hitCells(const QString& title, const QString& column2, const QString& found, const QString& site)
{
    return {u" "_s + title, column2, found, site};
}

LoadedRow<WatchedUserHit> watchedUserRow(const WatchedUserPost& post, RowMaking& making)
{
    RowState state = RowState::New;
    if (post.readMark == u"1"_s)
        state = RowState::Read;
    else if (post.key == u"1"_s)
        state = RowState::Highlighted;
    const QString found = making.days.label(post.foundDate, longTimeOfStored(post.foundTime));
    return {hitCells(post.title, post.user, found, post.site),
            {post.user, post.site, post.title, post.key, post.link},
            state};
}

RowState hitState(bool read, const FoundPost& post, const AppSettings& settings, RowState unmarked)
{
    if (read)
        return RowState::Read;
    if (newHitState(post.keywords, settings.redMarking) == RowState::Highlighted)
        return RowState::Highlighted;
    return unmarked;
}

RowState todayOrHistory(const FoundPost& post, QDate today)
{
    return post.foundDate == today ? RowState::New : RowState::History;
}

// Only the title grid takes an empty 读取否 (rows older than the column) as unread.
bool readInTitleGrid(const FoundPost& post)
{
    return post.readMark == u"1"_s;
}

bool readInOtherGrids(const FoundPost& post)
{
    return post.readMark != u"0"_s;
}

// The long time is made once per row: the record and, for today, the label share it.
LoadedRow<TitleRow> titleRow(const FoundPost& post, const QString& time, RowMaking& making)
{
    return {hitCells(post.title, post.keywords, making.days.label(post.foundDate, time), post.site),
            {post.title, post.link, time, post.site},
            hitState(readInTitleGrid(post), post, making.settings, todayOrHistory(post, making.today))};
}

// The matched terms and the charset of a stored content hit are not kept: placeholders stand in.
LoadedRow<ContentHit> contentRow(const FoundPost& post, const QString& time, RowMaking& making)
{
    return {hitCells(post.title, post.keywords, making.days.label(post.foundDate, time), post.site),
            {post.title, u"1"_s, post.site, post.link, u"1"_s},
            hitState(readInOtherGrids(post), post, making.settings, todayOrHistory(post, making.today))};
}

LoadedRow<MicroblogHit> microblogRow(const FoundPost& post, const QString& time, RowMaking& making)
{
    return {hitCells(Text::elide(post.title, microblogTitleMaxChars), post.keywords,
                     making.days.label(post.foundDate, time), post.site),
            {post.link, post.title, post.keywords, post.site, time, u"1"_s, u"0"_s, multiTermMarker(post.keywords)},
            hitState(readInOtherGrids(post), post, making.settings, RowState::New)};
}

void appendHit(StoredHitRows& content, const FoundPost& post, RowMaking& making)
{
    const QString time = longTimeOfStored(post.foundTime);
    if (post.kind == u"0"_s)
        content.titleRows.append(titleRow(post, time, making));
    else if (post.kind == u"1"_s)
        content.contentRows.append(contentRow(post, time, making));
    else if (post.kind == u"2"_s)
        content.microblogRows.append(microblogRow(post, time, making));
}

void load(StartupContent& content, ResultsDatabase& db, const QString& path, const AppSettings& settings, QDate today)
{
    const ResultsDatabase::OpenResult opened = db.openOrCreate(path);
    content.databaseOpen = true;
    content.directoryTablesFlag = opened.cityTableExisted;
    content.directoryDownloadNeeded = opened.created || opened.directoryTablesAdded;

    const DateWindow window = displayWindow(settings.displayWindow, today);
    RowMaking making{settings, today};
    StoredHits hits(db);
    StoredWatchedUsers watchedUsers(db);
    StoredParameters parameters(db);
    content.lastIds = {hits.lastHitId(), watchedUsers.lastWatchedUserPostId()};
    // A new file holds no restart setting, no watched users and none of their posts.
    if (!opened.created) {
        content.restart = restartSetting(parameters.firstRunParameter());
        content.watchedUsers = watchedUsers.watchedUsers();
        content.watchedUserSummary = watchedUserSummary(content.watchedUsers);
        for (const WatchedUserPost& post : watchedUsers.watchedUserPosts(window))
            content.watchedUserRows.append(watchedUserRow(post, making));
    }

    hits.ensureReadMarkColumn();
    hits.forEachHit(window, [&](const FoundPost& post) { appendHit(content, post, making); });

    content.smsPhone = parameters.smsPhone();
    content.smsTableRead = true;
}
} // namespace

StoredHitRows rowsStoredAfter(ResultsDatabase& db, StoredIds after, StoredIds& newest, const AppSettings& settings,
                              QDate today)
{
    StoredHitRows rows;
    RowMaking making{settings, today};
    newest = after;
    for (const StoredWatchedUserPost& post : StoredWatchedUsers(db).watchedUserPostsAfter(after.watchedUserPost)) {
        rows.watchedUserRows.append(watchedUserRow(post.post, making));
        newest.watchedUserPost = std::max(newest.watchedUserPost, post.id);
    }
    for (const StoredHit& hit : StoredHits(db).hitsAfter(after.hit)) {
        appendHit(rows, hit.post, making);
        newest.hit = std::max(newest.hit, hit.id);
    }
    return rows;
}

DateWindow displayWindow(DisplayWindow setting, QDate today)
{
    return {today.addDays(-daysBack(setting)), today};
}

QString longTimeOfStored(const QString& storedTime)
{
    // Rows of a large window are nearly all well formed, and then the long form only drops a leading zero; any
    // other text goes through the general parse.
    if (isWellFormedStoredTime(storedTime))
        return storedTime.startsWith(u'0') ? storedTime.sliced(1) : storedTime;
    return DateFormats::longTime(DateFormats::parseStoredTime(storedTime));
}

StartupContent getcount(ResultsDatabase& db, const QString& path, const AppSettings& settings, QDate today)
{
    StartupContent content;
    try {
        load(content, db, path, settings, today);
        content.completed = true;
    } catch (const std::exception& error) {
        // Any failure, DatabaseError or other, ends the load: the program starts with what loaded so far.
        qCWarning(lcStore) << "start-up load of" << DatabaseAddress::shown(path) << "stopped:" << error.what();
        const auto* databaseError = dynamic_cast<const DatabaseError*>(&error);
        content.failure = databaseError ? *databaseError : DatabaseError(error.what());
    }
    return content;
}
