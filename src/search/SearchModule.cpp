#include "search/SearchModule.h"

#include "config/BuiltinSettings.h"

FetchSettings workerFetchSettings(const BuiltinSettings& builtin, int readTimeoutMs)
{
    FetchSettings settings;
    settings.userAgent = FetchSettings::workerUserAgent();
    settings.readTimeoutMs = readTimeoutMs;
    settings.connectTimeoutMs = builtin.connectTimeoutMs;
    return settings;
}

SearchModule::SearchModule(const char* timerName, int intervalMs, QObject* parent)
    : QObject(parent)
    , m_intakeTimer(
          timerName, intervalMs, [this] { tick(); }, this)
{}
