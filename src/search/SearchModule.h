#pragma once

#include "base/net/PageFetcher.h"
#include "config/ListStores.h"
#include "search/IntakeTimer.h"

#include <QObject>
#include <vector>

class AlertCenter;
class PushQueue;
class ResultsDatabase;
class SmsQueue;
class Worker;
struct BuiltinSettings;
struct Configuration;
struct SearchSwitches;
template <typename T> class Snapshot;

// How a search's worker fetches: the worker User-Agent, the connect time-out of the settings, its own read time-out.
FetchSettings workerFetchSettings(const BuiltinSettings& builtin, int readTimeoutMs);

// What every search module is built from: the run's shared services.
struct SearchServices {
    const Snapshot<Configuration>& config;
    const SearchSwitches& switches;
    const BuiltinSettings& builtin;
    ResultsDatabase& database;
    PushQueue& push;
    SmsQueue& sms;
    AlertCenter& alerts;
};

// One search: its workers find on their threads, its intake takes their findings on the UI thread at each tick of
// its timer. The run starts the workers, and tells the module when the configuration changed.
class SearchModule : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchModule)

public:
    ~SearchModule() override = default;

    // The workers the run starts on threads of their own; the module keeps owning them.
    virtual std::vector<Worker*> workers() = 0;
    // The configuration changed; each module reacts to what concerns it.
    virtual void rulesChanged() {}
    virtual void sitesChanged(WalkRestart /*restart*/) {}

    IntakeTimer& intakeTimer() { return m_intakeTimer; }

protected:
    SearchModule(const char* timerName, int intervalMs, QObject* parent);
    // One tick of the intake timer.
    virtual void tick() = 0;

private:
    IntakeTimer m_intakeTimer;
};
