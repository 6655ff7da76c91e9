#include "alerts/push/PushChannels.h"

#include "alerts/push/WebhookChannel.h"
#include "base/log/LogCategories.h"
#include "base/text/WebAddress.h"
#include "config/PushSettings.h"

std::vector<std::unique_ptr<PushChannel>> makePushChannels(const PushSettings& settings, const FetchSettings& transport)
{
    std::vector<std::unique_ptr<PushChannel>> channels;
    const auto webAddress = [](const char* key, const QString& address) {
        if (address.isEmpty())
            return false;
        if (WebAddress::schemeLength(address) > 0)
            return true;
        qCWarning(lcService) << "the alert channel" << key << "is off: its address is neither http nor https";
        return false;
    };
    // The chat group robots and mail go here, each from its keys.
    if (webAddress("push/webhook", settings.webhook))
        channels.push_back(std::make_unique<WebhookChannel>(settings.webhook, transport));
    return channels;
}
