/*
 * Lets the user act on a row of one of the three hit grids: open the post, mark or unmark it, save
 * its page, send it to the briefing material or to the server, or export a whole grid as a
 * spreadsheet. Each row action first turns the row into its link and title through rowPost, which
 * gives nothing for a row whose title cell (column 1) is empty, so such rows do nothing. Actions
 * that need the stored record read it through storedRecord. Database failures are logged; sending
 * to the briefing and reading a stored record also tell the user in a dialog. Pages are fetched
 * with the class's own fetcher, built from the window fetch settings.
 */
#include "actions/ResultActions.h"

#include "base/log/LogCategories.h"
#include "base/platform/Dialogs.h"
#include "base/platform/FileNames.h"
#include "base/platform/LinkOpener.h"
#include "base/text/Text.h"
#include "base/work/Snapshot.h"
#include "config/BuiltinSettings.h"
#include "config/ConfigFiles.h"
#include "export/SpreadsheetExport.h"
#include "service/ServiceClient.h"

#include <QSaveFile>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {
// The cells of every hit row exactly as shown, the title with its leading blank.
SpreadsheetTable gridTable(const HitGridModel& grid)
{
    // The header has five columns, and each kept row copies HitGridModel::ColumnCount cells as the
    // grid shows them.
    SpreadsheetTable table{{u"序号"_s, u"帖子标题"_s, u"关键字"_s, u"发现时间"_s, u"所在网站"_s}, {}};
    for (int row = 0; row < grid.rowCount(); ++row) {
        // Rows with an empty title cell are skipped, the same test rowPost uses to tell a hit row
        // from an empty one.
        if (grid.cell(row, 1).isEmpty())
            continue;
        QStringList cells;
        for (int column = 0; column < HitGridModel::ColumnCount; ++column)
            cells.append(grid.cell(row, column));
        table.rows.append(cells);
    }
    return table;
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any existing file as it was; comparing the written count catches short
    // writes.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

std::optional<QByteArray> fetchPage(PageFetcher& pageClient, const QString& link)
{
    try {
        // The link is trimmed first, and any FetchError becomes nullopt, so the caller has one
        // failure case to report.
        return pageClient.fetch(Text::trimBlanks(link), "Accept: text/html, */*");
    } catch (const FetchError&) {
        return std::nullopt;
    }
}
} // namespace

void sendtoyq(BriefingMaterial material, Dialogs& dialogs, const FoundPost& record)
{
    try {
        // Every text field is trimmed of blanks before it is stored; the times go in as recorded.
        material.insertBriefingItem({.title = Text::trimBlanks(record.title),
                                     .site = Text::trimBlanks(record.site),
                                     .link = Text::trimBlanks(record.link),
                                     .foundTime = record.foundTime,
                                     .foundDate = record.foundDate});
    } catch (const DatabaseError& error) {
        qCWarning(lcStore) << "briefing item not stored:" << error.what();
        dialogs.inform(u"发送到舆情简报失败。"_s);
    }
}

// The post leaves from a pool thread with a copy of the client, so the window never waits for the server.
void senddataInBackground(const ServiceClient& service, const Snapshot<Configuration>& config, const FoundPost& record)
{
    // The lambda captures by value, and the server URL is read from the snapshot when the task is
    // queued, so a settings change made later does not redirect a post already queued.
    QThreadPool::globalInstance()->start(
        [service, server = config.get()->settings.serverUrl, record] { service.senddata(server, record); });
}

void savePostPage(PageFetcher& pageClient, Dialogs& dialogs, const QString& link, const QString& title)
{
    const std::optional<QByteArray> page = fetchPage(pageClient, link);
    if (!page) {
        dialogs.inform(u"打开网页失败，保存没有成功"_s);
        return;
    }
    // An empty path means the dialog was cancelled; nothing is written and no message is shown.
    const QString chosen = dialogs.chooseSaveFile({{}, FileNames::safeFileName(title), u"*.html"_s});
    if (chosen.isEmpty())
        return;
    // The page text already ends with its line break.
    if (writeWhole(FileNames::withSuffix(chosen, u".html"), *page))
        dialogs.inform(u"本条数据已保存。"_s);
    else
        dialogs.inform(u"打开网页失败，保存没有成功"_s);
}

ResultActions::ResultActions(Grids grids, Services services)
    : m_grids(grids)
    , m_services(services)
    , m_pageClient(windowFetchSettings(services.builtin))
{}

HitGridModel& ResultActions::model(Grid grid) const
{
    // Titles breaks out to the return after the switch, so every path returns a reference, and any
    // other enum value also gets the titles grid.
    switch (grid) {
    case Grid::Contents:
        return m_grids.contents;
    case Grid::Microblogs:
        return m_grids.microblogs;
    case Grid::Titles:
        break;
    }
    return m_grids.titles;
}

std::optional<ResultActions::RowPost> ResultActions::rowPost(Grid grid, int row) const
{
    // An empty title cell marks a row with no hit, so every action that starts here does nothing
    // for it.
    if (model(grid).cell(row, 1).isEmpty())
        return std::nullopt;
    switch (grid) {
    case Grid::Contents: {
        const ContentHit& hit = *m_grids.contents.record(row);
        return RowPost{{hit.link, std::nullopt}, hit.title};
    }
    case Grid::Microblogs: {
        const MicroblogHit& hit = *m_grids.microblogs.record(row);
        // For a microblog hit the key holds the text as well as the link, and the text also serves
        // as the title.
        return RowPost{{hit.link, hit.text}, hit.text};
    }
    case Grid::Titles:
        break;
    }
    const TitleRow& title = *m_grids.titles.record(row);
    return RowPost{{title.link, std::nullopt}, title.title};
}

void ResultActions::openPost(Grid grid, int row)
{
    const std::optional<RowPost> post = rowPost(grid, row);
    if (!post)
        return;
    // The row is shown read before the mark is stored, so a failed database write still leaves it
    // read for this run, and the link opens either way.
    model(grid).setRowState(row, RowState::Read);
    markRead(post->key);
    // Crawled links are outside input: only web links reach the browser.
    if (isWebLink(post->key.link))
        m_services.links.open(Text::trimBlanks(post->key.link));
}

void ResultActions::markRead(const HitKey& key)
{
    try {
        StoredHits(m_services.database).markHitRead(key);
    } catch (const DatabaseError& error) {
        // The row shows read for this run; the browser opens the post all the same.
        qCWarning(lcStore) << "read mark not stored:" << error.what();
    }
}

std::optional<FoundPost> ResultActions::storedRecord(Grid grid, int row, const QString& failureText)
{
    const std::optional<RowPost> post = rowPost(grid, row);
    if (!post)
        return std::nullopt;
    try {
        return StoredHits(m_services.database).findHit(post->key);
    } catch (const DatabaseError& error) {
        qCWarning(lcStore) << "stored hit not read:" << error.what();
        m_services.dialogs.inform(failureText);
        return std::nullopt;
    }
}

void ResultActions::sendToBriefing(Grid grid, int row)
{
    // Each action passes its own failure text, which storedRecord shows when the stored hit cannot
    // be read.
    if (const std::optional<FoundPost> record = storedRecord(grid, row, u"发送到舆情简报失败。"_s))
        sendtoyq(BriefingMaterial(m_services.database), m_services.dialogs, *record);
}

void ResultActions::sendToServer(Grid grid, int row)
{
    if (const std::optional<FoundPost> record = storedRecord(grid, row, u"网络故障，没有发送成功"_s))
        senddataInBackground(m_services.service, m_services.config, *record);
}

void ResultActions::markKey(Grid grid, int row)
{
    // Highlighting replaces any state, Read included.
    if (rowPost(grid, row))
        model(grid).setRowState(row, RowState::Highlighted);
}

void ResultActions::unmarkKey(Grid grid, int row)
{
    // Unmarking puts a row back to New only if it was not read, so a read row stays read.
    if (rowPost(grid, row) && model(grid).rowState(row) != RowState::Read)
        model(grid).setRowState(row, RowState::New);
}

void ResultActions::savePage(Grid grid, int row)
{
    if (const std::optional<RowPost> post = rowPost(grid, row))
        savePostPage(m_pageClient, m_services.dialogs, post->key.link, post->title);
}

void ResultActions::exportGrid(Grid grid)
{
    // The export takes every non-empty row of the chosen grid, whatever its state.
    sendtoexcel(m_services.dialogs, gridTable(model(grid)));
}
