#pragma once

#include "base/platform/SingleInstance.h"
#include "config/BuiltinSettings.h"

#include <QString>
#include <optional>

class QCoreApplication;

// What the windowed and the headless run do alike before the run: the command line, the data directory with its
// one-copy lock, and the log in it.
class ProgramStart final {
public:
    // --briefing-draft: the draft of a briefing written to a file without a window, then the program ends.
    struct BriefingDraftRequest {
        QString period; // as given; empty when no draft is asked for
        QString out;
        bool mail = false;
    };
    static bool briefingDraftRequested(int argc, const char* const argv[]);

    // --headless decides which kind of application is made, so it is looked for before there is one.
    static bool headlessRequested(int argc, const char* const argv[]);
    // Whether the windows have a display to go to: $DISPLAY, $WAYLAND_DISPLAY, $QT_QPA_PLATFORM or Qt's -platform.
    // Without one Qt's windowed start aborts, so this too is looked at before there is an application.
    static bool displayGiven(int argc, const char* const argv[]);
    // The start without a display: --help, --version and a wrong command line are answered as ever, and a run is
    // refused with one line on standard error. Gives the status to end with.
    static int withoutDisplay(const QCoreApplication& app);

    // Reads the command line; --help, --version and a wrong option end the program here.
    explicit ProgramStart(const QCoreApplication& app);

    const QString& dataDir() const { return m_dataDir; }
    const BriefingDraftRequest& briefingDraft() const { return m_briefingDraft; }

    // The data directory's vestrel.ini with what the command line sets over it (--db, --shard).
    BuiltinSettings builtinSettings() const;

    // Creates the data directory, takes its lock for this copy, starts the log there and removes what killed saves
    // left in it. Empty when the run may go on, else the status to end with: 1 for an unusable directory, 0 when
    // another copy runs on it.
    std::optional<int> prepareDataDirectory();

    // Removes what saves killed mid-way left of the files the program saves whole in the data directory: the
    // configuration files, and the briefing template when it lies there. Only while this copy holds the lock.
    static void removeSaveLeftovers(const QString& dataDir, const BuiltinSettings& builtin);

private:
    QString m_dataDir;
    QString m_databaseUrl;
    std::optional<Shard> m_shard;
    BriefingDraftRequest m_briefingDraft;
    std::optional<SingleInstance> m_instance;
};
