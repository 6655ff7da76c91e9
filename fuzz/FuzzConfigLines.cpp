// A configuration file's bytes: its lines read back as they were written, each line as a site record and a keyword
// rule whose format keeps them, and the start-up load of a data directory whose six files all hold these bytes.

#include "FuzzInput.h"
#include "base/text/Text.h"
#include "config/ConfigFiles.h"
#include "config/KeywordRule.h"
#include "config/SiteRecord.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using FuzzInput::require;

namespace {
// One temporary directory for the whole run, with the config files rooted in it; every input
// overwrites the same files there instead of making a new directory.
struct Scratch {
    QTemporaryDir dir;
    ConfigFiles files{dir.path()};
};

// Set once by LLVMFuzzerInitialize before any input is run; every helper below dereferences it.
Scratch* scratch = nullptr;

void writeRaw(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                file.write(bytes.data(), bytes.size()) == bytes.size(),
            "the scratch file is written");
}

// The input is written to a file and read back as GBK lines; the file exists right after the
// write, so an empty result fails the check.
QStringList read(QByteArrayView bytes)
{
    const QString path = scratch->files.path(u"read.dat"_s);
    writeRaw(path, bytes);
    const std::optional<QStringList> lines = readGbkLines(path);
    require(lines.has_value(), "a file that exists is read");
    return *lines;
}

// A line holding a line end would come back as several lines, and the expected lines pass through
// GBK first, so text that GBK changes still counts as read back.
void checkRewrite(const QStringList& lines)
{
    QStringList expected;
    for (const QString& line : lines) {
        require(!line.contains(u'\r') && !line.contains(u'\n'), "a line holds no line end");
        expected.append(Text::throughGbk(line));
    }
    const QString path = scratch->files.path(u"rewritten.dat"_s);
    require(writeGbkLines(path, lines), "the lines are written");
    require(readGbkLines(path) == expected, "written lines read back as GBK holds them");
}

// Each line must keep its parts through a format-and-parse round trip as a site record under both
// URL marks, and it parses as a keyword rule exactly when it holds '&'.
void checkRecords(const QString& line)
{
    for (const UrlMarks urlMarks : {UrlMarks::Scheme, UrlMarks::SchemeColon}) {
        const SiteRecord site = parseSiteRecord(line, urlMarks);
        require(parseSiteRecord(formatSiteRecord(site), urlMarks) == site, "a site record keeps its parts");
    }
    const std::optional<KeywordRule> rule = parseKeywordRule(line);
    require(rule.has_value() == line.contains(u'&'), "a line with \"&\" is a rule");
    require(!rule || formatKeywordRule(*rule) == line, "a rule is written as it was read");
}

// getbase stops at the first file it cannot use: the search switches need two lines, the parameters eight.
void checkLoad(QByteArrayView bytes, const QStringList& lines)
{
    for (const QString& name :
         {ConfigFiles::microblogKeywordsFile(), ConfigFiles::searchSwitchesFile(), ConfigFiles::rulesFile(),
          ConfigFiles::microblogPagesFile(), ConfigFiles::sitesFile(), ConfigFiles::parametersFile()})
        writeRaw(scratch->files.path(name), bytes);
    const BaseLoad load = scratch->files.getbase(u"http://127.0.0.1:9/yq"_s);
    // The parameters need eight lines, so from eight on the load is expected to finish: a
    // five-line input stops at the parameters, a one-line input already at the search switches.
    const bool complete = lines.size() >= 8;
    require(load.messages.contains(u"获取基础参数出错"_s) != complete, "only a short file stops the load");
    require(load.config.microblogKeywords == lines, "the microblog keywords are the file's lines");
    // With fewer than two lines the load stopped before the rules and sites were read, so only the
    // microblog keywords can be checked.
    if (lines.size() < 2)
        return;
    require(load.config.ruleLines == lines, "the rules are the lines");
    require(load.config.siteLines == lines && load.config.microblogPageLines == lines, "the sites are the lines");
    if (complete)
        require(load.config.parameterLines == (lines.size() == 8 ? lines + QStringList{u"1"_s} : lines),
                "the parameters are the lines, an eight-line file with the forum-user search added");
}
} // namespace

// The scratch directory is static so that it lives for the whole process.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzInput::quietLogs();
    static Scratch scratchFiles;
    scratch = &scratchFiles;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes = FuzzInput::bytes(data, size);
    // The lines read here are the reference for every check that follows.
    const QStringList lines = read(bytes);
    checkRewrite(lines);
    for (const QString& line : lines)
        checkRecords(line);
    checkLoad(bytes, lines);
    return 0;
}
