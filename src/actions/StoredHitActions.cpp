/*
 * Carries out the row actions of the stored-hits list and the keyword view. Each action first
 * finds the row's hit through rowHit, which treats a row with an empty title cell as empty. The
 * send and save actions then read the record again by its ID through storedRecord and hand it to
 * the shared free functions sendtoyq, senddataInBackground and savePostPage. Database errors are
 * caught in each action: a failed lookup shows the caller's failure text, a read mark that was not
 * stored is only logged, and a failed delete shows the error's own text.
 */
#include "actions/StoredHitActions.h"

#include "base/log/LogCategories.h"
#include "base/platform/Dialogs.h"
#include "base/platform/LinkOpener.h"
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "model/StoredHitsModel.h"

using namespace Qt::StringLiterals;

// The header is the model's ColumnCount column headers plus one link header, so every exported row
// has ColumnCount + 1 cells; rows whose title cell is empty are left out.
SpreadsheetTable storedHitsTable(const StoredHitsModel& rows)
{
    SpreadsheetTable table;
    for (int column = 0; column < StoredHitsModel::ColumnCount; ++column)
        table.header.append(rows.headerData(column, Qt::Horizontal).toString());
    table.header.append(u"帖子链接"_s);
    for (int row = 0; row < rows.hitCount(); ++row) {
        if (rows.cell(row, StoredHitsModel::TitleColumn).isEmpty())
            continue;
        QStringList cells;
        for (int column = 0; column < StoredHitsModel::ColumnCount; ++column)
            cells.append(rows.cell(row, column));
        // The link comes from the row's own hit record, not from a cell, and is trimmed of blanks.
        cells.append(Text::trimBlanks(rows.hit(row)->post.link));
        table.rows.append(cells);
    }
    return table;
}

StoredHitActions::StoredHitActions(StoredHitsModel& rows, ResultActions::Services services)
    : m_rows(rows)
    , m_services(services)
    , m_pageClient(windowFetchSettings(services.builtin))
{}

const StoredHit* StoredHitActions::rowHit(int row) const
{
    // The title cell decides emptiness, so m_rows.hit is never consulted for the empty row.
    return m_rows.cell(row, StoredHitsModel::TitleColumn).isEmpty() ? nullptr : m_rows.hit(row);
}

std::optional<FoundPost> StoredHitActions::storedRecord(int row, const QString& failureText)
{
    const StoredHit* hit = rowHit(row);
    if (!hit)
        return std::nullopt;
    try {
        // A StoredHits over the shared database is built for each lookup, and the lookup goes by
        // ID, never by title.
        return StoredHits(m_services.database).findHitById(hit->id);
    } catch (const DatabaseError& error) {
        qCWarning(lcStore) << "stored hit not read:" << error.what();
        m_services.dialogs.inform(failureText);
        return std::nullopt;
    }
}

void StoredHitActions::openPost(int row)
{
    const StoredHit* hit = rowHit(row);
    if (!hit)
        return;
    const QString link = Text::trimBlanks(hit->post.link);
    try {
        // The list row shows read only when markHitReadById returns true.
        if (StoredHits(m_services.database).markHitReadById(hit->id))
            m_rows.markRead(row);
    } catch (const DatabaseError& error) {
        // The browser opens the post all the same.
        qCWarning(lcStore) << "read mark not stored:" << error.what();
    }
    // Crawled links are outside input: only web links reach the browser.
    if (isWebLink(link))
        m_services.links.open(link);
}

void StoredHitActions::sendToBriefing(int row)
{
    if (const std::optional<FoundPost> record = storedRecord(row, u"发送到舆情简报失败。"_s))
        sendtoyq(BriefingMaterial(m_services.database), m_services.dialogs, *record);
}

void StoredHitActions::sendToServer(int row)
{
    if (const std::optional<FoundPost> record = storedRecord(row, u"网络故障，没有发送成功"_s))
        senddataInBackground(m_services.service, m_services.config, *record);
}

void StoredHitActions::savePage(int row)
{
    if (const std::optional<FoundPost> record = storedRecord(row, u"打开网页失败，保存没有成功"_s))
        savePostPage(m_pageClient, m_services.dialogs, record->link, record->title);
}

void StoredHitActions::deletePost(int row)
{
    const StoredHit* hit = rowHit(row);
    // The question is asked only for a non-empty row; declining it returns without touching the
    // database.
    if (!hit || !m_services.dialogs.confirm(u" 确实要删除当前数据吗？"_s))
        return;
    try {
        // Either result only shows a message; neither branch changes m_rows.
        if (StoredHits(m_services.database).deleteHitById(hit->id))
            m_services.dialogs.inform(u"删除数据成功！"_s);
        else
            m_services.dialogs.inform(u"此数据已删除，下次启动不再显示此数据！"_s);
    } catch (const DatabaseError& error) {
        // The database error's own text is shown, decoded from UTF-8.
        m_services.dialogs.fail(QString::fromUtf8(error.what()));
    }
}

void StoredHitActions::exportRows()
{
    sendtoexcel(m_services.dialogs, storedHitsTable(m_rows));
}
