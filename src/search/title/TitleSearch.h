#pragma once

#include "model/HitGridModel.h"
#include "model/Records.h"
#include "model/UploadQueue.h"
#include "search/SearchModule.h"
#include "store/StartupLoad.h"

#include <memory>

class BoardScanner;
class TitleIntake;

// The title search: findbt walks the boards for candidate posts, Timer1 takes the title hits among them into the
// title grid.
class TitleSearch final : public SearchModule {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleSearch)

public:
    // The stored rows of the display window are the grid's first rows.
    TitleSearch(const SearchServices& services, QList<LoadedRow<TitleRow>> storedRows, QObject* parent = nullptr);
    ~TitleSearch() override;

    std::vector<Worker*> workers() override;
    void rulesChanged() override;
    void sitesChanged(WalkRestart restart) override;

    BoardScanner& scanner() { return *m_scanner; }
    TitleIntake& intake() { return *m_intake; }
    HitGrid<TitleRow>& grid() { return m_grid; }
    UploadQueue& uploads() { return m_uploads; }

protected:
    void tick() override;

private:
    HitGrid<TitleRow> m_grid;
    UploadQueue m_uploads;
    std::unique_ptr<BoardScanner> m_scanner;
    std::unique_ptr<TitleIntake> m_intake;
};
