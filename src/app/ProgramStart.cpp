#include "app/ProgramStart.h"

#include "base/log/LogFile.h"
#include "base/platform/DataDirectory.h"
#include "base/platform/Product.h"
#include "base/platform/SaveLeftovers.h"
#include "config/ConfigFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* const headlessOption = "headless";
const char* const briefingDraftOption = "briefing-draft";

bool optionGiven(int argc, const char* const argv[], const char* option)
{
    const std::size_t length = std::strlen(option);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strncmp(argv[i], "--", 2) == 0 && std::strncmp(argv[i] + 2, option, length) == 0 &&
            (argv[i][2 + length] == '\0' || argv[i][2 + length] == '='))
            return true;
    }
    return false;
}
} // namespace

bool ProgramStart::headlessRequested(int argc, const char* const argv[])
{
    return optionGiven(argc, argv, headlessOption);
}

bool ProgramStart::briefingDraftRequested(int argc, const char* const argv[])
{
    return optionGiven(argc, argv, briefingDraftOption);
}

bool ProgramStart::displayGiven(int argc, const char* const argv[])
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    // Qt takes its own options with one dash or two.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

int ProgramStart::withoutDisplay(const QCoreApplication& app)
{
    // Reading the command line answers --help, --version and a wrong option, and ends the program there.
    const ProgramStart start(app);
    std::fputs("vestrel: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set): start it in "
               "a desktop session, or with --headless to run without a window\n",
               stderr);
    return 1;
}

ProgramStart::ProgramStart(const QCoreApplication& app)
{
    QCoreApplication::setApplicationVersion(Product::version());
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vestrel: watches forums and microblogs for keyword posts."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Keep every file of the program in DIR."), QStringLiteral("DIR"));
    const QCommandLineOption headless(QLatin1String(headlessOption),
                                      QStringLiteral("Run without a window: print each new hit on standard output."));
    const QCommandLineOption database(
        QStringLiteral("db"),
        QStringLiteral(
            "Keep the results in the PostgreSQL store at URL, postgresql://user[:password]@host[:port]/dbname."),
        QStringLiteral("URL"));
    const QCommandLineOption shard(
        QStringLiteral("shard"),
        QStringLiteral(
            "Scan only share K of N of the boards, microblog pages and searches, for N watchers on one store."),
        QStringLiteral("K/N"));
    const QCommandLineOption briefingDraft(
        QLatin1String(briefingDraftOption),
        QStringLiteral("Write the draft of the briefing of PERIOD (this-week, last-week, 7d or YYYY-MM-DD..YYYY-MM-DD) "
                       "to the file of --out, without a window, and end."),
        QStringLiteral("PERIOD"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The RTF file of --briefing-draft."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption mail(QStringLiteral("mail"),
                                  QStringLiteral("Also mail the draft of --briefing-draft to push/mailTo."));
    parser.addOptions({dataDir, headless, database, shard, briefingDraft, out, mail});
    parser.process(app);
    m_dataDir = DataDirectory::resolve(parser.value(dataDir));
    m_databaseUrl = parser.value(database);
    m_briefingDraft = {parser.value(briefingDraft), parser.value(out), parser.isSet(mail)};
    if (!parser.isSet(briefingDraft) && (parser.isSet(out) || parser.isSet(mail))) {
        std::fputs("vestrel: --out and --mail go with --briefing-draft\n", stderr);
        std::exit(2);
    }
    if (parser.isSet(shard)) {
        m_shard = Shard::parse(parser.value(shard));
        if (!m_shard) {
            std::fprintf(stderr, "vestrel: --shard wants K/N with 1 <= K <= N, not '%s'\n",
                         qUtf8Printable(parser.value(shard)));
            std::exit(2);
        }
    }
}

BuiltinSettings ProgramStart::builtinSettings() const
{
    BuiltinSettings builtin = BuiltinSettings::load(m_dataDir);
    if (!m_databaseUrl.isEmpty())
        builtin.databaseUrl = m_databaseUrl;
    if (m_shard)
        builtin.shard = *m_shard;
    return builtin;
}

std::optional<int> ProgramStart::prepareDataDirectory()
{
    QString error;
    if (!DataDirectory::ensureExists(m_dataDir, &error)) {
        std::fprintf(stderr, "vestrel: %s\n", qUtf8Printable(error));
        return 1;
    }
    m_instance.emplace(m_dataDir);
    if (!m_instance->acquire())
        return 0;
    LogFile::install(QDir(m_dataDir).filePath(LogFile::fileName()));
    removeSaveLeftovers(m_dataDir, builtinSettings());
    return std::nullopt;
}

void ProgramStart::removeSaveLeftovers(const QString& dataDir, const BuiltinSettings& builtin)
{
    const QDir dir(dataDir);
    QStringList saved;
    for (const QString& name : ConfigFiles::fileNames())
        saved.append(dir.filePath(name));
    // The lock covers the data directory only: a template elsewhere may be another copy's.
    const QString briefingTemplate = QFileInfo(builtin.briefingTemplate).absoluteFilePath();
    if (briefingTemplate.startsWith(dir.absolutePath() + u'/'))
        saved.append(briefingTemplate);
    SaveLeftovers::remove(saved);
}
