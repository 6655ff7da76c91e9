#pragma once

#include "base/text/Text.h"
#include "config/ConfigFiles.h"
#include "config/SiteRecord.h"
#include "model/AppSettings.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The two configurations the configuration saver writes in turn. They differ in every file and in length, and are
// large enough that a write takes a while, so a torn or emptied file cannot pass for either.
struct SavedConfiguration {
    QStringList rules;
    QStringList sites;
    QStringList microblogKeywords;
    QStringList microblogPages;
    AppSettings settings;

    // Each file's name with the bytes it holds once this configuration is saved: GBK lines, each ending in CR LF.
    QMap<QString, QByteArray> fileBytes() const
    {
        const auto bytes = [](const QStringList& lines) {
            QString text;
            for (const QString& line : lines)
                text += line + QStringLiteral("\r\n");
            return Text::toGbk(text);
        };
        return {{ConfigFiles::rulesFile(), bytes(rules)},
                {ConfigFiles::sitesFile(), bytes(sites)},
                {ConfigFiles::microblogKeywordsFile(), bytes(microblogKeywords)},
                {ConfigFiles::microblogPagesFile(), bytes(microblogPages)},
                {ConfigFiles::parametersFile(), bytes(parameterLinesOf(settings))},
                {ConfigFiles::searchSwitchesFile(), bytes(searchSwitchLinesOf(settings))}};
    }
};

// Configuration 0 or 1.
inline SavedConfiguration savedConfiguration(int which)
{
    const int size = which == 0 ? 240 : 150;
    const QString mark = which == 0 ? QStringLiteral("甲") : QStringLiteral("乙");
    SavedConfiguration config;
    for (int i = 0; i < size; ++i) {
        const QString number = QString::number(i);
        config.rules << mark + QStringLiteral("关键字") + number + QStringLiteral("&1");
        config.microblogKeywords << mark + QStringLiteral("微博词") + number;
        if (i % 3 == 0)
            config.sites << formatSiteRecord({mark + QStringLiteral("论坛") + number,
                                              QStringLiteral("http://127.0.0.1:9/board/") + number,
                                              QStringLiteral("http://127.0.0.1:9"), mark + QStringLiteral("版面")});
        if (i % 10 == 0)
            config.microblogPages << formatSiteRecord(
                {mark + QStringLiteral("微博") + number, QStringLiteral("http://127.0.0.1:9/hall/") + number,
                 QStringLiteral("http://127.0.0.1:9"), mark + QStringLiteral("大厅")});
    }
    AppSettings& settings = config.settings;
    settings.serverUrl = QStringLiteral("http://127.0.0.1:9/server-") + mark;
    settings.directSending = which == 1;
    settings.displayWindow = which == 0 ? DisplayWindow::Today : DisplayWindow::LastWeek;
    settings.redMarking = which == 0;
    settings.titleSearch = true;
    settings.contentSearch = which == 0;
    settings.microblogSearch = which == 1;
    settings.forumUserSearch = which == 0;
    settings.searchEngineSwitch = which == 0 ? QStringLiteral("0") : QStringLiteral("1");
    settings.searchEngineSwitch2 = QStringLiteral("0");
    return config;
}
