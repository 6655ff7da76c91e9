#include "config/PushSettings.h"

#include "base/text/WebAddress.h"
#include "config/BuiltinSettings.h"

#include <QDir>
#include <QSettings>

namespace {

// Qt's reader hands a value with a "," over as a list, one without it as text.
QStringList listValue(const QSettings& ini, const char* key, const QStringList& fallback)
{
    const QVariant value = ini.value(QLatin1String(key));
    if (!value.isValid())
        return fallback;
    QStringList items =
        value.typeId() == QMetaType::QStringList ? value.toStringList() : value.toString().split(QLatin1Char(','));
    for (QString& item : items)
        item = item.trimmed();
    items.removeAll(QString());
    return items;
}

// Qt writes an empty list as "@Invalid()", which reads back as no value at all: no kinds would come back as all four.
QVariant listToWrite(const QStringList& items)
{
    return items.isEmpty() ? QVariant(QString()) : QVariant(items);
}

} // namespace

PushSettings PushSettings::load(const QString& dataDir)
{
    const QSettings ini(QDir(dataDir).filePath(BuiltinSettings::fileName()), QSettings::IniFormat);
    PushSettings s;
    const auto text = [&ini](const char* key) { return ini.value(QLatin1String(key)).toString().trimmed(); };
    s.wecom = text("push/wecom");
    s.dingtalk = text("push/dingtalk");
    s.dingtalkSecret = text("push/dingtalkSecret");
    s.feishu = text("push/feishu");
    s.feishuSecret = text("push/feishuSecret");
    s.webhook = text("push/webhook");
    s.mailServer = text("push/mailServer");
    s.mailUser = text("push/mailUser");
    s.mailPassword = ini.value(QLatin1String("push/mailPassword")).toString();
    s.mailFrom = text("push/mailFrom");
    s.mailTo = listValue(ini, "push/mailTo", {});
    s.kinds = listValue(ini, "push/kinds", allKinds());
    return s;
}

void PushSettings::save(const QString& dataDir) const
{
    QSettings ini(QDir(dataDir).filePath(BuiltinSettings::fileName()), QSettings::IniFormat);
    ini.setValue(QStringLiteral("push/wecom"), wecom);
    ini.setValue(QStringLiteral("push/dingtalk"), dingtalk);
    ini.setValue(QStringLiteral("push/dingtalkSecret"), dingtalkSecret);
    ini.setValue(QStringLiteral("push/feishu"), feishu);
    ini.setValue(QStringLiteral("push/feishuSecret"), feishuSecret);
    ini.setValue(QStringLiteral("push/webhook"), webhook);
    ini.setValue(QStringLiteral("push/mailServer"), mailServer);
    ini.setValue(QStringLiteral("push/mailUser"), mailUser);
    ini.setValue(QStringLiteral("push/mailPassword"), mailPassword);
    ini.setValue(QStringLiteral("push/mailFrom"), mailFrom);
    // A QStringList is written unquoted with its items joined by ", "; a single item stays plain text.
    ini.setValue(QStringLiteral("push/mailTo"), listToWrite(mailTo));
    ini.setValue(QStringLiteral("push/kinds"), listToWrite(kinds));
}

bool PushSettings::anyChannel() const
{
    return !wecom.isEmpty() || !dingtalk.isEmpty() || !feishu.isEmpty() || !webhook.isEmpty() || !mailServer.isEmpty();
}

QString PushSettings::refusedAddressKey() const
{
    const std::pair<const char*, const QString*> webAddresses[] = {
        {"push/wecom", &wecom}, {"push/dingtalk", &dingtalk}, {"push/feishu", &feishu}, {"push/webhook", &webhook}};
    for (const auto& [key, address] : webAddresses) {
        if (!address->isEmpty() && WebAddress::schemeLength(*address) == 0)
            return QLatin1String(key);
    }
    if (!mailServer.isEmpty() && !mailServer.startsWith(QLatin1String("smtp://")) &&
        !mailServer.startsWith(QLatin1String("smtps://")))
        return QStringLiteral("push/mailServer");
    return {};
}
