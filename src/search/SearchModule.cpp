/*
 * Builds worker fetch settings from the base ones and ties each module's intake timer to its
 * tick().
 */
#include "search/SearchModule.h"

#include "config/BuiltinSettings.h"

FetchSettings workerFetchSettings(const BuiltinSettings& builtin, int readTimeoutMs)
{
    FetchSettings settings = baseFetchSettings(builtin);
    settings.userAgent = FetchSettings::workerUserAgent();
    settings.readTimeoutMs = readTimeoutMs;
    return settings;
}

// The timer is not started here, so by the first timeout tick() reaches the subclass override.
SearchModule::SearchModule(const char* timerName, int intervalMs, QObject* parent)
    : QObject(parent)
    , m_intakeTimer(
          timerName, intervalMs, [this] { tick(); }, this)
{}
