#pragma once

#include "app/ProgramStart.h"

#include <QString>

class QGuiApplication;

// The briefing's draft without a window, as a timer runs it: the period's draft from the store, written as RTF to
// the file asked for and, when asked, mailed as an attachment to push/mailTo. It only reads the store, so it runs
// beside a running watcher on the same data directory and takes no lock. No network but the mail.
namespace BriefingDraftRun {
// The whole run, from the command line to the end; gives the exit status. The application draws the chart: a
// QGuiApplication, offscreen where there is no display.
int exec(const QGuiApplication& app);

struct Outcome {
    int status = 0;
    QString message; // what the run says on standard error when it fails, on standard output when it succeeds
};
// Today is the clock's.
Outcome run(const ProgramStart::BriefingDraftRequest& request, const QString& dataDir, const BuiltinSettings& builtin);
} // namespace BriefingDraftRun
