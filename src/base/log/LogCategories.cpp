/*
 * Defines the logging categories the header declares, each named under "vestrel." so one area can
 * be filtered by its name.
 */
#include "base/log/LogCategories.h"

Q_LOGGING_CATEGORY(lcFetch, "vestrel.fetch")
Q_LOGGING_CATEGORY(lcConfig, "vestrel.config")
Q_LOGGING_CATEGORY(lcStore, "vestrel.store")
Q_LOGGING_CATEGORY(lcService, "vestrel.service")
Q_LOGGING_CATEGORY(lcSearch, "vestrel.search")
Q_LOGGING_CATEGORY(lcApp, "vestrel.app")
Q_LOGGING_CATEGORY(lcBriefing, "vestrel.briefing")
