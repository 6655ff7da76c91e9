#pragma once

#include "base/net/PageFetcher.h"
#include "model/Findings.h"
#include "model/HitGridModel.h"
#include "model/Records.h"
#include "store/BriefingMaterial.h"
#include "store/ResultsDatabase.h"
#include "store/StoredHits.h"

#include <optional>

class Dialogs;
class LinkOpener;
class ServiceClient;
struct Configuration;
template <typename T> class Snapshot;
struct BuiltinSettings;

// sendtoyq: appends a stored post to the briefing material (table jbzl). A failure shows
// "发送到舆情简报失败。". No duplicate check: sending a post twice gives two items.
void sendtoyq(BriefingMaterial material, Dialogs& dialogs, const FoundPost& record);
// senddata of a stored post to the collection server of the current configuration, from a pool thread with a copy
// of the client, so the window never waits for the server; failures are logged only.
void senddataInBackground(const ServiceClient& service, const Snapshot<Configuration>& config, const FoundPost& record);
// Fetches the post's page with the window's client and writes it as an HTML file under the name the user chooses
// (the title proposed), with the program's messages of success and failure.
void savePostPage(PageFetcher& pageClient, Dialogs& dialogs, const QString& link, const QString& title);

// The actions of the context menus of the title, content and microblog grids, on one row or the whole grid.
// An action on an empty row (no title) does nothing.
class ResultActions final {
public:
    enum class Grid { Titles, Contents, Microblogs };
    struct Grids {
        HitGrid<TitleRow>& titles;
        HitGrid<ContentHit>& contents;
        HitGrid<MicroblogHit>& microblogs;
    };
    struct Services {
        ResultsDatabase& database; // its stored hits, their statistics and the briefing material
        const ServiceClient& service;
        const Snapshot<Configuration>& config; // the collection server address
        const BuiltinSettings& builtin;
        Dialogs& dialogs;
        LinkOpener& links;
    };

    ResultActions(Grids grids, Services services);

    void openPost(Grid grid, int row);       // 查看原帖: read, in the grid and the database; the browser opens it
    void sendToBriefing(Grid grid, int row); // 舆情简报
    void sendToServer(Grid grid, int row);   // 网络服务器: sent off the UI thread, nothing shown (failures logged)
    void markKey(Grid grid, int row);        // 设为重点
    void unmarkKey(Grid grid, int row);      // 取消重点: a read row stays read
    void savePage(Grid grid, int row);       // 本条保存: the post's page as an HTML file
    void exportGrid(Grid grid);              // 本页导出

private:
    // What an action needs of a row: its record's link, title and site, never the cells.
    struct RowPost {
        HitKey key;
        QString title;
    };

    HitGridModel& model(Grid grid) const;
    std::optional<RowPost> rowPost(Grid grid, int row) const;
    // The stored record of a row; a failed lookup shows failureText and gives none.
    std::optional<FoundPost> storedRecord(Grid grid, int row, const QString& failureText);
    void markRead(const HitKey& key);

    Grids m_grids;
    Services m_services;
    PageFetcher m_pageClient; // the window's client for whole pages, keeping its cookies
};
