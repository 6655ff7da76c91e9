#include "search/SearchModule.h"

SearchModule::SearchModule(const char* timerName, int intervalMs, QObject* parent)
    : QObject(parent)
    , m_intakeTimer(
          timerName, intervalMs, [this] { tick(); }, this)
{}
