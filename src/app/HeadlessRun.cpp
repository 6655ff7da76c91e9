#include "app/HeadlessRun.h"

#include "app/Monitor.h"
#include "app/ProgramStart.h"
#include "base/net/PageFetcher.h"
#include "base/platform/HeadlessDialogs.h"
#include "base/platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QFile>
#include <csignal>
#include <unistd.h>

int HeadlessRun::exec(QCoreApplication& app)
{
    TerminationSignals termination;
    // A reader of the hit lines that goes away (a closed pipe) must not end the run mid-write.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication::setApplicationName(QStringLiteral("vestrel"));
    ProgramStart start(app);
    if (const std::optional<int> status = start.prepareDataDirectory())
        return *status;

    PageFetcher::globalInit();
    HeadlessDialogs dialogs;
    Monitor monitor(start.dataDir(), start.builtinSettings(), dialogs);
    if (!monitor.start())
        return 1;
    QFile standardOutput;
    standardOutput.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    HeadlessRun run(monitor, standardOutput);
    // The start does not wait for events: a signal that arrived meanwhile is taken by the event loop, and ends the run.
    connect(&termination, &TerminationSignals::received, &run, &HeadlessRun::end);
    connect(&monitor.unattendedRestart(), &UnattendedRestart::applicationEndRequested, &run, &HeadlessRun::end);
    run.begin();
    const int status = QCoreApplication::exec();
    PageFetcher::stopAll();
    monitor.unattendedRestart().startRestartCommandIfDue();
    return status;
}

HeadlessRun::HeadlessRun(Monitor& monitor, QIODevice& hitOutput, QObject* parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_printer(hitOutput)
{
    m_printer.follow(m_monitor);
}

void HeadlessRun::begin()
{
    m_monitor.alerts().setMainWindowHidden(true);
    m_monitor.firstShow();
}

void HeadlessRun::end()
{
    m_monitor.shutdown();
    QCoreApplication::quit();
}
