#include "app/BriefingDraftRun.h"
#include "app/HeadlessRun.h"
#include "app/Monitor.h"
#include "app/ProgramStart.h"
#include "base/net/PageFetcher.h"
#include "base/platform/TerminationSignals.h"
#include "ui/AppIcon.h"
#include "ui/MainWindow.h"
#include "ui/QtTranslation.h"
#include "ui/WidgetDialogs.h"

#include <QApplication>
#include <QFontDatabase>

namespace {
// Chinese text needs a CJK font; without one every label is boxes.
void preferChineseFont(QApplication& app)
{
    const QString family = QStringLiteral("WenQuanYi Zen Hei");
    if (!QFontDatabase::families().contains(family))
        return;
    QFont font(family);
    font.setPixelSize(12);
    app.setFont(font);
}
} // namespace

int main(int argc, char* argv[])
{
    // The briefing's draft draws its chart offscreen: no window, nor a display.
    if (ProgramStart::briefingDraftRequested(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        const QGuiApplication app(argc, argv);
        return BriefingDraftRun::exec(app);
    }
    // Without a window no display is needed, nor any widget code.
    if (ProgramStart::headlessRequested(argc, argv)) {
        QCoreApplication app(argc, argv);
        return HeadlessRun::exec(app);
    }
    // Qt's windowed start aborts without a display; the command line's answers need none.
    if (!ProgramStart::displayGiven(argc, argv)) {
        QCoreApplication app(argc, argv);
        return ProgramStart::withoutDisplay(app);
    }
    QApplication app(argc, argv);
    installQtChineseTranslation(app); // before the first message box
    // From here on SIGTERM and SIGINT end the program in order, also while it starts: a request that arrives
    // before the main window exists ends the start (and any message box of it) and the program.
    TerminationSignals termination;
    bool terminatedWhileStarting = false;
    const QMetaObject::Connection earlyTermination =
        QObject::connect(&termination, &TerminationSignals::received, &app, [&terminatedWhileStarting] {
            terminatedWhileStarting = true;
            QCoreApplication::exit(0);
        });
    QApplication::setApplicationName(QStringLiteral("vestrel"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(appIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("cn.vestrel.Vestrel"));

    ProgramStart start(app);
    if (const std::optional<int> status = start.prepareDataDirectory())
        return *status;

    PageFetcher::globalInit();
    preferChineseFont(app);
    WidgetDialogs dialogs;
    Monitor monitor(start.dataDir(), start.builtinSettings(), dialogs);
    if (!monitor.start())
        return 1;
    if (terminatedWhileStarting)
        return 0;
    MainWindow window(monitor, dialogs);
    dialogs.setParentWindow(&window);
    QObject::disconnect(earlyTermination);
    QObject::connect(&termination, &TerminationSignals::received, &window, &MainWindow::quitConfirmed);

    window.show();
    const int status = QApplication::exec();
    // Calls a window started on the shared pool end at once; the pool is waited for as the application ends.
    PageFetcher::stopAll();
    // The unattended restart runs its command only now that the program has ended in order.
    monitor.unattendedRestart().startRestartCommandIfDue();
    return status;
}
