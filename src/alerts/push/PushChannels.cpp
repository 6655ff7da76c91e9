/*
 * Builds the push channels from the settings in a fixed order: WeCom, DingTalk, Feishu, webhook,
 * then mail. That order is the order the dispatcher's statuses come in. A channel whose setting is
 * empty is skipped without a word. A set value the channel cannot use is skipped with a warning,
 * so a bad hand edit never stops the others.
 */
#include "alerts/push/PushChannels.h"

#include "alerts/push/MailChannel.h"
#include "alerts/push/RobotChannels.h"
#include "alerts/push/WebhookChannel.h"
#include "base/log/LogCategories.h"
#include "base/text/WebAddress.h"
#include "config/PushSettings.h"

namespace {

// A hand-written vestrel.ini may hold what the settings page refuses: such a channel stays off, with a log line.
bool usable(const char* key, bool usable)
{
    // It logs only the key, never the value, since the address may hold a token.
    if (!usable)
        qCWarning(lcConfig) << "push/" << key << "is no address this channel can use; the channel stays off";
    return usable;
}

bool webAddress(const char* key, const QString& address)
{
    // Any scheme WebAddress accepts will do; the value is not checked further here.
    return !address.isEmpty() && usable(key, WebAddress::schemeLength(address) > 0);
}

} // namespace

std::vector<std::unique_ptr<PushChannel>> makePushChannels(const PushSettings& settings, const FetchSettings& transport)
{
    std::vector<std::unique_ptr<PushChannel>> channels;
    if (webAddress("wecom", settings.wecom))
        channels.push_back(std::make_unique<WeComRobot>(settings.wecom, transport));
    if (webAddress("dingtalk", settings.dingtalk))
        channels.push_back(std::make_unique<DingTalkRobot>(settings.dingtalk, settings.dingtalkSecret, transport));
    if (webAddress("feishu", settings.feishu))
        channels.push_back(std::make_unique<FeishuRobot>(settings.feishu, settings.feishuSecret, transport));
    if (webAddress("webhook", settings.webhook))
        channels.push_back(std::make_unique<WebhookChannel>(settings.webhook, transport));
    const bool mailServer = settings.mailServer.startsWith(QLatin1String("smtp://")) ||
                            settings.mailServer.startsWith(QLatin1String("smtps://"));
    // Because of short-circuiting, the recipients are checked, and warned about, only when the
    // server address passed.
    if (!settings.mailServer.isEmpty() && usable("mailServer", mailServer) &&
        usable("mailTo", !settings.mailTo.isEmpty()))
        channels.push_back(std::make_unique<MailChannel>(settings, transport));
    return channels;
}
