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

class ContentMatcher;
class PushQueue;
class SmsQueue;
class UploadQueue;
struct Configuration;
struct SearchSwitches;

// The content-hit intake (Timer3): takes the content matcher's hits one per tick into the content grid, the
// database, the upload and SMS queues and the post pop-up, and keeps the content tab's status lines.
class ContentIntake final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentIntake)

public:
    struct Context {
        ContentMatcher& matcher;
        const HitQueue<ContentHit>& hits;
        std::size_t& cursor; // the next hit to take; it starts behind the hits loaded at start-up
        const Snapshot<Configuration>& config;
        const SearchSwitches& switches;
        StoredHits store;
        PushQueue& push; // the hits it stores that go out through the push channels
        HitGrid<ContentHit>& grid;
        SmsQueue& sms;
        UploadQueue& uploads;
    };

    explicit ContentIntake(Context context, QObject* parent = nullptr);

    // One tick of Timer3 (the caller switches the timer off and on around it).
    void tick();

signals:
    void readingStatusChanged(const QString& text); // Label22
    void readCountChanged(const QString& text);     // Label33
    void hitRowAdded(int row);
    void alertRequested(const PostAlertInput& alert);

private:
    void showStatus();
    void takeHit(const ContentHit& hit);
    void queueSms(const ContentHit& clean, const QString& text, bool storedHere); // of the hit's clean texts

    Context m_context;
    ShownByOtherWatchers<ContentHit> m_shownByOthers;
};
