#pragma once

#include "alerts/SmsQueue.h"
#include "alerts/push/PushQueue.h"
#include "config/BuiltinSettings.h"
#include "model/AppSettings.h"
#include "model/SearchSwitches.h"
#include "model/UploadQueue.h"
#include "search/title/BoardScanner.h"
#include "search/title/TitleIntake.h"
#include "store/ResultsDatabase.h"
#include "support/TestConfiguration.h"
#include "support/TestStores.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

// A title intake on a scratch database, fed with candidates by hand instead of by a board walk.
struct TitleIntakeRig {
    QTemporaryDir dir;
    TestConfiguration config;
    SearchSwitches switches;
    BuiltinSettings builtin = BuiltinSettings::defaults(dir.path());
    QString location = TestStores::ofThisRun().freshLocation(dir);
    ResultsDatabase database{QStringLiteral("title-intake-rig")};
    PushQueue push;
    HitGrid<TitleRow> grid;
    SmsQueue sms;
    UploadQueue uploads;
    std::unique_ptr<BoardScanner> scanner;
    std::unique_ptr<TitleIntake> intake;

    explicit TitleIntakeRig(QList<KeywordRule> initialRules)
    {
        config.setRules(std::move(initialRules));
        switches.title = 1;
        database.openOrCreate(location);
        scanner =
            std::make_unique<BoardScanner>(BoardScanner::Sources{config.snapshot, switches, builtin}, FetchSettings{});
        intake = std::make_unique<TitleIntake>(TitleIntake::Context{*scanner, config.snapshot, switches, builtin,
                                                                    StoredHits(database), push, grid, sms, uploads});
    }
    void add(const CandidatePost& post) { scanner->candidates().append(post); }
};
