#include "store/StartupLoad.h"

#include "base/log/LogCategories.h"
#include "base/platform/DateFormats.h"
#include "base/text/Text.h"
#include "store/StoredDayLabel.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int summaryMaxBytes = 150; // Label47 has room for this much
constexpr int microblogTitleMaxChars = 30;

struct WindowChoice {
    QStringView setting;
    int daysBack;
};
constexpr WindowChoice rangeWindows[] = {{u"2", 1}, {u"3", 3}, {u"4", 7}, {u"5", 30}};

RestartSetting restartSetting(const std::optional<QString>& parameter)
{
    if (!parameter)
        return {};
    return {parameter->left(1), parameter->mid(1)};
}

QString watchedUserSummary(const QList<WatchedUser>& users)
{
    QString summary;
    for (const WatchedUser& user : users)
        summary += user.user + u"("_s + user.site + u")、"_s;
    return Text::shortenGbk(summary, summaryMaxBytes, summaryMaxBytes);
}

QString longTimeOf(const QString& storedTime)
{
    return DateFormats::longTime(DateFormats::parseStoredTime(storedTime));
}

HitCells hitCells(const QString& title, const QString& column2, QDate foundDate, const QString& foundTime,
                  const QString& site, QDate today)
{
    return {u" "_s + title, column2, storedDayLabel(foundDate, today, longTimeOf(foundTime), StoredDayUse::StartupLoad),
            site};
}

LoadedRow<WatchedUserHit> watchedUserRow(const WatchedUserPost& post, QDate today)
{
    RowState state = RowState::New;
    if (post.readMark == u"1"_s)
        state = RowState::Read;
    else if (post.key == u"1"_s)
        state = RowState::Highlighted;
    return {hitCells(post.title, post.user, post.foundDate, post.foundTime, post.site, today),
            {post.user, post.site, post.title, post.key, post.link},
            state};
}

RowState hitState(bool read, const FoundPost& post, const AppSettings& settings, RowState unmarked)
{
    if (read)
        return RowState::Read;
    if (settings.redMarking == 1 && post.keywords.contains(u','))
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

LoadedRow<TitleRow> titleRow(const FoundPost& post, const AppSettings& settings, QDate today)
{
    return {hitCells(post.title, post.keywords, post.foundDate, post.foundTime, post.site, today),
            {post.title, post.link, longTimeOf(post.foundTime), post.site},
            hitState(readInTitleGrid(post), post, settings, todayOrHistory(post, today))};
}

// The matched terms and the charset of a stored content hit are not kept: placeholders stand in.
LoadedRow<ContentHit> contentRow(const FoundPost& post, const AppSettings& settings, QDate today)
{
    return {hitCells(post.title, post.keywords, post.foundDate, post.foundTime, post.site, today),
            {post.title, u"1"_s, post.site, post.link, u"1"_s},
            hitState(readInOtherGrids(post), post, settings, todayOrHistory(post, today))};
}

LoadedRow<MicroblogHit> microblogRow(const FoundPost& post, const AppSettings& settings, QDate today)
{
    const QString multiTerm = post.keywords.contains(u',') ? u"1"_s : u"0"_s;
    return {hitCells(Text::elide(post.title, microblogTitleMaxChars), post.keywords, post.foundDate, post.foundTime,
                     post.site, today),
            {post.link, post.title, post.keywords, post.site, longTimeOf(post.foundTime), u"1"_s, u"0"_s, multiTerm},
            hitState(readInOtherGrids(post), post, settings, RowState::New)};
}

void appendHit(StartupContent& content, const FoundPost& post, const AppSettings& settings, QDate today)
{
    if (post.kind == u"0"_s)
        content.titleRows.append(titleRow(post, settings, today));
    else if (post.kind == u"1"_s)
        content.contentRows.append(contentRow(post, settings, today));
    else if (post.kind == u"2"_s)
        content.microblogRows.append(microblogRow(post, settings, today));
}

void load(StartupContent& content, ResultsDatabase& db, const QString& path, const AppSettings& settings, QDate today)
{
    const ResultsDatabase::OpenResult opened = db.openOrCreate(path);
    content.databaseOpen = true;
    content.directoryTablesFlag = opened.cityTableExisted;
    content.directoryDownloadNeeded = opened.created || opened.directoryTablesAdded;

    const DateWindow window = displayWindow(settings.displayWindow, today);
    // A new file holds no restart setting, no watched users and none of their posts.
    if (!opened.created) {
        content.restart = restartSetting(db.firstRunParameter());
        content.watchedUsers = db.watchedUsers();
        content.watchedUserSummary = watchedUserSummary(content.watchedUsers);
        for (const WatchedUserPost& post : db.watchedUserPosts(window))
            content.watchedUserRows.append(watchedUserRow(post, today));
    }

    db.ensureReadMarkColumn();
    for (const FoundPost& post : db.hits(window))
        appendHit(content, post, settings, today);

    content.smsPhone = db.smsPhone();
    content.smsTableRead = true;
}
} // namespace

DateWindow displayWindow(const QString& setting, QDate today)
{
    for (const WindowChoice& choice : rangeWindows) {
        if (choice.setting == setting)
            return {today.addDays(-choice.daysBack), today};
    }
    return {today, today};
}

StartupContent getcount(ResultsDatabase& db, const QString& path, const AppSettings& settings, QDate today)
{
    StartupContent content;
    try {
        load(content, db, path, settings, today);
        content.completed = true;
    } catch (const std::exception& error) {
        // Any failure, DatabaseError or other, ends the load: the program starts with what loaded so far.
        qCWarning(lcStore) << "start-up load of" << path << "stopped:" << error.what();
    }
    return content;
}
