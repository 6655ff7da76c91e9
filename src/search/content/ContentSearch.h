#pragma once

#include "base/work/HitQueue.h"
#include "model/Findings.h"
#include "model/HitGridModel.h"
#include "model/UploadQueue.h"
#include "search/SearchModule.h"
#include "store/StartupLoad.h"

#include <memory>

class ContentIntake;
class ContentMatcher;
class TitleSearch;

// The content search: findnr reads the page of every candidate post the title search found, Timer3 takes the
// content hits into the content grid.
class ContentSearch final : public SearchModule {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentSearch)

public:
    // The stored rows of the display window are the grid's first rows and the first hits, so they are not
    // read again and the intake starts behind them.
    ContentSearch(const SearchServices& services, TitleSearch& titles, QList<LoadedRow<ContentHit>> storedRows,
                  QObject* parent = nullptr);
    ~ContentSearch() override;

    std::vector<Worker*> workers() override;

    ContentMatcher& matcher() { return *m_matcher; }
    ContentIntake& intake() { return *m_intake; }
    HitQueue<ContentHit>& hits() { return m_hits; }
    std::size_t cursor() const { return m_cursor; }
    HitGrid<ContentHit>& grid() { return m_grid; }
    UploadQueue& uploads() { return m_uploads; }

protected:
    void tick() override;

private:
    HitGrid<ContentHit> m_grid;
    HitQueue<ContentHit> m_hits;
    std::size_t m_cursor = 0;
    UploadQueue m_uploads;
    std::unique_ptr<ContentMatcher> m_matcher;
    std::unique_ptr<ContentIntake> m_intake;
};
