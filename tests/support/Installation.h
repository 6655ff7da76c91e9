#pragma once

#include "app/Monitor.h"
#include "config/BuiltinSettings.h"
#include "config/ConfigFiles.h"
#include "fakeweb/FakeWeb.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/BoardScanner.h"
#include "search/title/TitleIntake.h"
#include "search/title/TitleSearch.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogs.h"

#include <QSettings>
#include <QTemporaryDir>
#include <memory>

// A data directory whose one board is a page of the fixture server, and runs of the program's core on it.
struct Installation {
    FakeWeb web;
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<Monitor> monitor;

    Installation()
    {
        // The search engine's own links are never hits, so it must not share the boards' host.
        setBuiltin(QStringLiteral("search/engine"), QStringLiteral("http://localhost:%1").arg(web.port()));
    }
    void setBoard(const QString& name, const char* page, const QString& title)
    {
        web.serve("/board", FakeReply::page(fixture(page)));
        ConfigFiles(dir.path()).writeSites({formatSiteRecord({name, web.url(u"/board"), web.baseUrl(), title})});
    }
    void setBuiltin(const QString& key, const QString& value)
    {
        QSettings(dir.filePath(BuiltinSettings::fileName()), QSettings::IniFormat).setValue(key, value);
    }
    void startRun()
    {
        monitor.reset();
        monitor = std::make_unique<Monitor>(dir.path(), BuiltinSettings::load(dir.path()), dialogs);
        monitor->start();
    }
    // One walk over the board, then one tick of the title intake.
    void walkAndTick()
    {
        monitor->titles().scanner().runPass();
        monitor->titles().scanner().runPass();
        monitor->titles().intake().tick();
    }
};
