#include "app/Monitor.h"
#include "base/log/LogFile.h"
#include "base/net/PageFetcher.h"
#include "base/platform/DataDirectory.h"
#include "base/platform/Product.h"
#include "base/platform/SingleInstance.h"
#include "base/platform/TerminationSignals.h"
#include "config/BuiltinSettings.h"
#include "ui/MainWindow.h"
#include "ui/WidgetDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFontDatabase>
#include <cstdio>

namespace {
QString parseDataDirOption(const QApplication& app, QString& databaseUrl)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vestrel: watches forums and microblogs for keyword posts."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Keep every file of the program in DIR."), QStringLiteral("DIR"));
    parser.addOption(dataDir);
    const QCommandLineOption database(
        QStringLiteral("db"),
        QStringLiteral(
            "Keep the results in the PostgreSQL store at URL, postgresql://user[:password]@host[:port]/dbname."),
        QStringLiteral("URL"));
    parser.addOption(database);
    parser.process(app);
    databaseUrl = parser.value(database);
    return parser.value(dataDir);
}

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
    QApplication app(argc, argv);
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

    QString databaseUrl;
    const QString dataDir = DataDirectory::resolve(parseDataDirOption(app, databaseUrl));
    QString error;
    if (!DataDirectory::ensureExists(dataDir, &error)) {
        std::fprintf(stderr, "vestrel: %s\n", qUtf8Printable(error));
        return 1;
    }
    SingleInstance instance(dataDir);
    if (!instance.acquire())
        return 0;
    LogFile::install(QDir(dataDir).filePath(LogFile::fileName()));

    PageFetcher::globalInit();
    preferChineseFont(app);
    WidgetDialogs dialogs;
    BuiltinSettings builtin = BuiltinSettings::load(dataDir);
    if (!databaseUrl.isEmpty())
        builtin.databaseUrl = databaseUrl;
    Monitor monitor(dataDir, builtin, dialogs);
    monitor.start();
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
