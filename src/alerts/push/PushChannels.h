#pragma once

#include "alerts/push/PushChannel.h"

#include <memory>
#include <vector>

struct FetchSettings;
struct PushSettings;

// The channels of the [push] settings that have an address, each talking through the installation's transport. An
// address of a scheme the channel cannot use is left out with a log line.
std::vector<std::unique_ptr<PushChannel>> makePushChannels(const PushSettings& settings,
                                                           const FetchSettings& transport);
