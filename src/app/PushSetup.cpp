#include "app/PushSetup.h"

#include "base/log/LogCategories.h"
#include "config/BuiltinSettings.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

struct Channel {
    QString key;  // in [push], and the key of its status
    QString name; // as the page names it
};

const QList<Channel>& channelList()
{
    static const QList<Channel> list{{u"wecom"_s, u"企业微信机器人"_s},
                                     {u"dingtalk"_s, u"钉钉机器人"_s},
                                     {u"feishu"_s, u"飞书机器人"_s},
                                     {u"webhook"_s, u"Webhook"_s},
                                     {u"mail"_s, u"邮件"_s}};
    return list;
}

QString refusal(const QString& key)
{
    if (key == u"push/mailServer")
        return u"邮件服务器地址应以smtp://或smtps://打头！"_s;
    return PushSetup::channelName(key.section(u'/', 1)) + u"地址应以http://或https://打头！"_s;
}

QStringList trimmed(const QStringList& items)
{
    QStringList result;
    for (const QString& item : items) {
        if (!item.trimmed().isEmpty())
            result.append(item.trimmed());
    }
    return result;
}

} // namespace

PushSetup::PushSetup(QString dataDir)
    : m_dataDir(std::move(dataDir))
{}

PushSettings PushSetup::current() const
{
    return PushSettings::load(m_dataDir);
}

PushSetup::SaveResult PushSetup::save(PushSettings settings) const
{
    for (QString* field :
         {&settings.wecom, &settings.dingtalk, &settings.dingtalkSecret, &settings.feishu, &settings.feishuSecret,
          &settings.webhook, &settings.mailServer, &settings.mailUser, &settings.mailFrom})
        *field = field->trimmed();
    settings.mailTo = trimmed(settings.mailTo);
    settings.kinds = trimmed(settings.kinds);

    if (const QString key = settings.refusedAddressKey(); !key.isEmpty())
        return {Outcome::Refused, key, refusal(key)};
    const QString path = QDir(m_dataDir).filePath(BuiltinSettings::fileName());
    if (!QSettings(path, QSettings::IniFormat).isWritable()) {
        qCWarning(lcConfig) << "the [push] settings were not saved:" << path << "cannot be written";
        return {Outcome::WriteFailed, {}, u"设置文件无法写入，数据未保存。"_s};
    }
    settings.save(m_dataDir);
    return {};
}

QStringList PushSetup::splitAddresses(const QString& text)
{
    static const QRegularExpression separator(u"[,，]"_s);
    return trimmed(text.split(separator));
}

QStringList PushSetup::channels()
{
    QStringList keys;
    for (const Channel& channel : channelList())
        keys.append(channel.key);
    return keys;
}

QString PushSetup::channelName(const QString& channel)
{
    for (const Channel& known : channelList()) {
        if (known.key == channel)
            return known.name;
    }
    return channel;
}

QString PushSetup::statusText(const PushChannelStatus& status)
{
    if (!status.time.isValid())
        return u"从未发送"_s;
    const QString time = status.time.toLocalTime().toString(u"yyyy/M/d H:mm:ss"_s);
    if (status.delivered)
        return time + u" 发送成功"_s;
    if (status.reason.isEmpty())
        return time + u" 发送失败"_s;
    return time + u" 发送失败："_s + status.reason;
}

QStringList PushSetup::statusTexts(const QList<PushChannelStatus>& statuses)
{
    QStringList lines;
    for (const Channel& channel : channelList()) {
        PushChannelStatus last;
        for (const PushChannelStatus& status : statuses) {
            if (status.channel == channel.key)
                last = status;
        }
        lines.append(channel.name + u"："_s + statusText(last));
    }
    return lines;
}
