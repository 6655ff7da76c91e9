/*
 * Builds the installation settings and the HTTP client settings made from them. defaults() fills
 * in built-in values and places the file paths in the data directory. load() starts from those
 * defaults and replaces each value with the ini key of the same name when one is present.
 * baseFetchSettings copies the transport values into a FetchSettings. windowFetchSettings adds
 * read and total time-outs to that base and closes each connection after its request.
 */
#include "config/BuiltinSettings.h"

#include "base/log/LogCategories.h"

#include <QDir>
#include <QSettings>

BuiltinSettings BuiltinSettings::defaults(const QString& dataDir)
{
    BuiltinSettings s;
    s.serviceBase = QStringLiteral("http://yq.vestrel.cn/yq");
    s.searchEngine = QStringLiteral("http://www.baidu.com");
    s.newsHome = QStringLiteral("http://news.baidu.com");
    s.spokespersonHost = QStringLiteral("fyr.vestrel.cn");
    s.cookieHost = QStringLiteral("xici");
    s.forumCookie = QString();
    s.bannerPage = QStringLiteral("http://yq.vestrel.cn/yq/banner.htm");
    s.supportPage = QStringLiteral("http://yq.vestrel.cn/yq/support.htm");
    s.markingHelpPage = QStringLiteral("http://yq.vestrel.cn/yq/help/marking.htm");
    s.uploadHelpPage = QStringLiteral("http://yq.vestrel.cn/yq/help/upload.htm");
    s.smsClientCode = QStringLiteral("4101");
    s.smsSupportContact = QStringLiteral("800041010");
    s.restartCommand = QStringLiteral("systemctl reboot");
    // The template and cookie paths are joined to the data directory, so they follow it wherever
    // it is.
    s.briefingTemplate = QDir(dataDir).filePath(QStringLiteral("pelvor/normal.rtf"));
    s.connectTimeoutMs = 10000;
    s.uiReadTimeoutMs = 30000;
    s.cookieFile = QDir(dataDir).filePath(QStringLiteral("cookies.txt"));
    return s;
}

BuiltinSettings BuiltinSettings::load(const QString& dataDir)
{
    BuiltinSettings s = defaults(dataDir);
    // A missing or unreadable ini file yields no keys, so every value keeps its default.
    const QSettings ini(QDir(dataDir).filePath(fileName()), QSettings::IniFormat);
    // The current value is passed as the fallback. A key that is present replaces the value, even
    // when it is empty; an absent key leaves the value as it was.
    const auto text = [&ini](const char* key, QString& value) {
        value = ini.value(QLatin1String(key), value).toString();
    };
    // A number must parse and be positive. Zero, negative or non-numeric entries keep the default,
    // so http/maxInFlight=0 leaves 32.
    const auto number = [&ini](const char* key, int& value) {
        bool ok = false;
        const int read = ini.value(QLatin1String(key), value).toInt(&ok);
        if (ok && read > 0)
            value = read;
    };
    text("service/base", s.serviceBase);
    text("search/engine", s.searchEngine);
    text("news/home", s.newsHome);
    text("forum/spokespersonHost", s.spokespersonHost);
    text("forum/cookieHost", s.cookieHost);
    text("forum/cookie", s.forumCookie);
    text("ui/bannerPage", s.bannerPage);
    text("ui/supportPage", s.supportPage);
    text("ui/markingHelpPage", s.markingHelpPage);
    text("ui/uploadHelpPage", s.uploadHelpPage);
    text("sms/clientCode", s.smsClientCode);
    text("sms/supportContact", s.smsSupportContact);
    text("restart/command", s.restartCommand);
    text("briefing/template", s.briefingTemplate);
    text("database/url", s.databaseUrl);
    text("http/caFile", s.caFile);
    // A relative CA path is resolved against the data directory. An absolute path comes back
    // unchanged.
    if (!s.caFile.isEmpty())
        s.caFile = QDir(dataDir).absoluteFilePath(s.caFile);
    text("http/proxy", s.proxy);
    // An absent or empty shard leaves the default. One that does not parse is logged and also
    // leaves the default.
    const QString shard = ini.value(QLatin1String("search/shard")).toString();
    if (!shard.isEmpty()) {
        if (const std::optional<Shard> share = Shard::parse(shard))
            s.shard = *share;
        else
            qCWarning(lcConfig) << "search/shard in" << fileName()
                                << "is not K/N, so this watcher scans every board:" << shard;
    }
    number("http/connectTimeoutMs", s.connectTimeoutMs);
    number("http/uiReadTimeoutMs", s.uiReadTimeoutMs);
    number("http/maxInFlight", s.maxInFlight);
    return s;
}

FetchSettings baseFetchSettings(const BuiltinSettings& builtin)
{
    FetchSettings settings;
    settings.connectTimeoutMs = builtin.connectTimeoutMs;
    settings.caFile = builtin.caFile;
    // The proxy is passed to the fetcher as UTF-8 bytes.
    settings.proxy = builtin.proxy.toUtf8();
    settings.cookieFile = builtin.cookieFile;
    settings.maxInFlight = builtin.maxInFlight;
    return settings;
}

FetchSettings windowFetchSettings(const BuiltinSettings& builtin)
{
    FetchSettings settings = baseFetchSettings(builtin);
    settings.userAgent = FetchSettings::windowUserAgent();
    settings.readTimeoutMs = builtin.uiReadTimeoutMs;
    // The total time-out is the sum of the two. With the built-in values that is 10000 + 30000 =
    // 40000 ms.
    settings.totalTimeoutMs = builtin.connectTimeoutMs + builtin.uiReadTimeoutMs;
    settings.closeAfterRequest = true;
    return settings;
}
