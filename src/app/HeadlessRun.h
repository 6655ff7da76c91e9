#pragma once

#include "app/HitPrinter.h"

#include <QObject>

class Monitor;
class QCoreApplication;
class QIODevice;

// The run without a window or tray, as a service: the searches, uploads and SMS run as with the main window hidden
// (nobody sees a pop-up), each new hit is printed as a line on standard output, errors go to the log, and SIGTERM or
// SIGINT ends it in order. No widget is made: the application is a QCoreApplication.
class HeadlessRun final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeadlessRun)

public:
    // The whole run, from the command line to the end; gives the program's exit status.
    static int exec(QCoreApplication& app);

    // The monitor has started; hits are printed to hitOutput.
    HeadlessRun(Monitor& monitor, QIODevice& hitOutput, QObject* parent = nullptr);

    // The intake timers and the workers start as at the first show of the main window, which stays hidden.
    void begin();
    // Quitting, as a confirmed quit of the window: every worker ends, then the event loop.
    void end();

private:
    Monitor& m_monitor;
    HitPrinter m_printer;
};
