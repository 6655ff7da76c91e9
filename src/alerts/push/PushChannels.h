#pragma once

#include "alerts/push/PushChannel.h"
#include "base/net/PageFetcher.h"
#include "config/PushSettings.h"

#include <memory>
#include <vector>

// The channels vestrel.ini's [push] section switches on (an address given), over the installation's transport.
std::vector<std::unique_ptr<PushChannel>> makePushChannels(const PushSettings& settings,
                                                           const FetchSettings& transport);
