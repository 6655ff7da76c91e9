#pragma once

#include "base/work/HitQueue.h"
#include "model/Findings.h"
#include "model/HitGridModel.h"
#include "model/UploadQueue.h"
#include "search/SearchModule.h"
#include "service/ServiceResponses.h"
#include "store/StartupLoad.h"

#include <memory>

class MicroblogIntake;
class MicroblogScanner;

// The microblog search: TListThread reads the monitored microblog pages, Timer10 takes its hits into the
// microblog grid.
class MicroblogSearch final : public SearchModule {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MicroblogSearch)

public:
    // The stored rows of the display window are the grid's first rows and the first hits, so the scanner does
    // not record their texts again and the intake starts behind them.
    MicroblogSearch(const SearchServices& services, QList<LoadedRow<MicroblogHit>> storedRows,
                    QObject* parent = nullptr);
    ~MicroblogSearch() override;

    std::vector<Worker*> workers() override;

    MicroblogScanner& scanner() { return *m_scanner; }
    MicroblogIntake& intake() { return *m_intake; }
    HitGrid<MicroblogHit>& grid() { return m_grid; }
    HitQueue<MicroblogHit>& hits() { return m_hits; }
    std::size_t cursor() const { return m_cursor; }
    UploadQueue& uploads() { return m_uploads; }

protected:
    void tick() override;

private:
    HitGrid<MicroblogHit> m_grid;
    HitQueue<MicroblogHit> m_hits;
    std::size_t m_cursor = 0;
    UploadQueue m_uploads;
    std::unique_ptr<MicroblogScanner> m_scanner;
    std::unique_ptr<MicroblogIntake> m_intake;
};
