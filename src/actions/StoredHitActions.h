#pragma once

#include "actions/ResultActions.h"
#include "export/SpreadsheetExport.h"

#include <optional>

class StoredHitsModel;

// The export of the records browser: the seven columns as shown, and in column H the link of each row's own record.
SpreadsheetTable storedHitsTable(const StoredHitsModel& rows);

// The menu actions of the records browser and the keyword view on one row. Each works on the row's own stored
// record, read again by its ID, so that two posts of one title are told apart and a record deleted meanwhile is
// left alone. An action on the empty row (no title) does nothing.
class StoredHitActions final {
public:
    StoredHitActions(StoredHitsModel& rows, ResultActions::Services services);

    void openPost(int row);       // 查看原帖: read in the list and the database; the browser opens the row's link
    void sendToBriefing(int row); // 舆情简报
    void sendToServer(int row);   // 网络服务器: sent off the UI thread, nothing shown (failures logged)
    void savePage(int row);       // 保存此贴
    void deletePost(int row);     // 删除此贴, after the question; the row stays in the list
    void exportRows();            // 以上结果导出到EXCEL电子表格

private:
    const StoredHit* rowHit(int row) const;
    // The row's record as stored now; a failed read shows failureText and gives none.
    std::optional<FoundPost> storedRecord(int row, const QString& failureText);

    StoredHitsModel& m_rows;
    ResultActions::Services m_services;
    PageFetcher m_pageClient; // the window's client for whole pages, keeping its cookies
};
