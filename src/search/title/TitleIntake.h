#pragma once

#include "alerts/AlertCenter.h"
#include "base/work/Snapshot.h"
#include "model/HitGridModel.h"
#include "model/Records.h"
#include "search/ShownRows.h"
#include "search/title/TitleMatcher.h"
#include "store/StoredHits.h"

#include <QObject>
#include <utility>

class BoardScanner;
class PushQueue;
class SmsQueue;
class UploadQueue;
struct Configuration;
struct BuiltinSettings;
struct SearchSwitches;

// The title-hit intake (Timer1): matches the board scanner's candidates against the keyword rules and takes
// every new hit into the title grid, the database, the SMS and upload queues and the post pop-up.
//
// Every earlier hit is already a grid row and would be dropped by the duplicate check, so a pass matches only
// the candidates that arrived since the last pass, and all of them again only after the rules changed.
class TitleIntake final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitleIntake)

public:
    struct Context {
        BoardScanner& scanner;
        const Snapshot<Configuration>& config;
        const SearchSwitches& switches;
        const BuiltinSettings& builtin;
        StoredHits store;
        PushQueue& push; // the hits it stores that go out through the push channels
        HitGrid<TitleRow>& grid;
        SmsQueue& sms;
        UploadQueue& uploads;
    };

    explicit TitleIntake(Context context, QObject* parent = nullptr);

    // One tick of Timer1 (the caller switches the timer off and on around it).
    void tick();
    // The keyword rules were edited: the next pass matches every candidate again.
    void rulesChanged();

signals:
    void siteStatusChanged(const QString& text); // Label11
    void scanStatusChanged(const QString& text); // Label32
    void hitRowAdded(int row);
    void alertRequested(const PostAlertInput& alert);

private:
    void showStatus();
    void runPass();
    void takeHit(const TitleHit& hit, QTime foundAt);
    bool isDuplicate(const TitleHit& hit);
    void queueSms(const TitleHit& hit, const QString& text, bool storedHere);

    Context m_context;
    TitleMatcher m_matcher;
    QString m_searchEngineHost;
    ShownRows<TitleRow, std::pair<QString, QString>> m_gridRows; // (title, link) of every row of the title grid
    std::size_t m_passCounter = 0;
    std::size_t m_matchedUpTo = 0;
    bool m_rulesChanged = false;
};
