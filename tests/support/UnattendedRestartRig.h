#pragma once

#include "app/UnattendedRestart.h"
#include "store/ResultsDatabase.h"
#include "store/StoredParameters.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QTimer>
#include <memory>

// The unattended mode over a database, an autostart folder and a restart command of a temporary directory.
struct UnattendedRestartRig {
    QTemporaryDir dir;
    QTimer timer;
    ScriptedDialogs dialogs;
    ResultsDatabase database;
    std::unique_ptr<UnattendedRestart> restart;

    UnattendedRestartRig()
    {
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        database.openOrCreate(dir.filePath(ResultsDatabase::fileName()));
        const QString command = QStringLiteral("touch \"") + markerPath() + QLatin1Char('"');
        restart = std::make_unique<UnattendedRestart>(
            timer, dialogs, StoredParameters(database),
            AutostartEntry(QStringLiteral("vestrel"),
                           {QStringLiteral("/opt/vestrel/vestrel"), QStringLiteral("--data-dir"), dir.path()}),
            command);
    }
    QString markerPath() const { return dir.filePath(QStringLiteral("restart ran")); }
    QString autostartPath() const { return dir.filePath(QStringLiteral("config/autostart/vestrel.desktop")); }
    std::optional<QString> storedSetting() { return StoredParameters(database).firstRunParameter(); }
    void tick(int times)
    {
        for (int i = 0; i < times; ++i)
            restart->tick();
    }
};
