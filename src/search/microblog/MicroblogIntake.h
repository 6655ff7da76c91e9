#pragma once

#include "alerts/AlertCenter.h"
#include "base/work/HitQueue.h"
#include "base/work/Snapshot.h"
#include "model/Findings.h"
#include "model/HitGridModel.h"
#include "search/ShownRows.h"
#include "store/StoredHits.h"

#include <QObject>
#include <QTime>

class PushQueue;
class SmsQueue;
class UploadQueue;
struct Configuration;
struct SearchSwitches;

// The microblog-hit intake (Timer10): takes the scanner's hits one per tick into the database, the upload and
// SMS queues, the microblog grid and the microblog pop-up.
class MicroblogIntake final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MicroblogIntake)

public:
    struct Context {
        const HitQueue<MicroblogHit>& hits;
        std::size_t& cursor; // the next hit to take; it starts behind the hits loaded at start-up
        const Snapshot<Configuration>& config;
        const SearchSwitches& switches;
        StoredHits store;
        PushQueue& push; // the hits it stores that go out through the push channels
        HitGrid<MicroblogHit>& grid;
        SmsQueue& sms;
        UploadQueue& uploads;
    };

    explicit MicroblogIntake(Context context, QObject* parent = nullptr);

    // One tick of Timer10 (the caller switches the timer off and on around it).
    void tick();

signals:
    void storingStatusChanged(const QString& text); // Label40
    void hitRowAdded(int row);
    void alertRequested(const MicroblogAlertInput& alert);

private:
    void takeHit(const MicroblogHit& hit);
    // The steps of a hit take its clean texts (CleanHits); the row keeps the hit as it came.
    bool storeIfNew(const MicroblogHit& clean, const QString& alertText, QTime now);
    void queueSms(const MicroblogHit& clean, const QString& text, bool storedHere);
    void showRow(const MicroblogHit& hit, const MicroblogHit& clean, const QString& foundTime);

    Context m_context;
    ShownByOtherWatchers<MicroblogHit> m_shownByOthers;
};
