/*
 * Loads and saves the program's line-per-entry configuration files, stored as GBK text in the data
 * directory. getbase() reads six files in a fixed order, creates any missing file from its
 * defaults, and stops at the first file that cannot be read or written. Warnings for empty lists
 * and the general error message are collected in the BaseLoad. List files go through ListFile
 * records, whose apply function stores both the raw lines and their parsed form in the
 * Configuration. Every write replaces the whole file through QSaveFile, with CR LF line ends that
 * readGbkLines splits again.
 */
#include "config/ConfigFiles.h"

#include "base/text/Text.h"
#include "config/MicroblogServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// A list file: its defaults, the warning an empty one gives, and where its lines go.
struct ListFile {
    QString fileName;
    QStringList defaults;
    QString emptyWarning;
    // apply stores the lines, and for rules, microblog pages and sites it also stores the parsed
    // values, so the raw lines and parsed values stay in step.
    void (*apply)(const QStringList& lines, Configuration& config);
};

ListFile microblogKeywordList()
{
    return {ConfigFiles::microblogKeywordsFile(),
            {u"市长"_s, u"城管"_s, u"拆迁"_s, u"公安"_s},
            u"注意：监控微博的关键字丢失，请启用备份！"_s,
            [](const QStringList& lines, Configuration& config) { config.microblogKeywords = lines; }};
}

ListFile ruleList()
{
    return {ConfigFiles::rulesFile(),
            {u"市长&1"_s, u"城管&1"_s, u"拆迁&1"_s, u"公安&1"_s},
            u"注意：监控关键字丢失，请启用备份！"_s,
            [](const QStringList& lines, Configuration& config) {
                config.ruleLines = lines;
                // Lines that parseKeywordRule rejects are kept in ruleLines but left out of rules.
                config.rules = rulesOfLines(lines);
            }};
}

// The two microblog services' public start pages.
ListFile microblogPageList()
{
    const MicroblogServices services = MicroblogServices::defaults();
    const QStringList defaults = {
        formatSiteRecord({u"新浪微博"_s, services.sinaStartPage, u"http://"_s + services.sinaHost,
                          u"新浪微博-随时随地分享身边的新鲜事儿"_s}),
        formatSiteRecord(
            {u"腾讯微博"_s, services.tencentStartPage, u"http://"_s + services.tencentHost, u"腾讯微博-大家在说"_s}),
    };
    return {ConfigFiles::microblogPagesFile(), defaults, u"注意：监控微博网址丢失，请启用备份！"_s,
            [](const QStringList& lines, Configuration& config) {
                config.microblogPageLines = lines;
                config.microblogPages = parseSiteRecords(lines);
            }};
}

// Busy national boards, each its list page and site root:
//   人民网强国论坛  http://bbs1.people.com.cn/board/1.html      http://bbs1.people.com.cn
//   新浪网-新浪杂谈 http://club.china.sina.com.cn/forum-2-1.html  http://club.china.sina.com.cn
//   天涯论坛        http://bbs.tianya.cn/list-free-1.shtml       http://bbs.tianya.cn
//   西祠胡同        http://www.xici.net/b39583/board.asp        http://www.xici.net
//   网易新闻论坛    http://bbs.news.163.com/list/news.html       http://bbs.news.163.com
ListFile siteList()
{
    const QStringList defaults = {
        formatSiteRecord({u"人民网强国论坛"_s, u"http://bbs1.people.com.cn/board/1.html"_s,
                          u"http://bbs1.people.com.cn"_s, u"强国论坛_强国社区_人民网"_s}),
        formatSiteRecord({u"新浪网-新浪杂谈"_s, u"http://club.china.sina.com.cn/forum-2-1.html"_s,
                          u"http://club.china.sina.com.cn"_s, u"新浪杂谈_新浪论坛_新浪网"_s}),
        formatSiteRecord({u"天涯论坛"_s, u"http://bbs.tianya.cn/list-free-1.shtml"_s, u"http://bbs.tianya.cn"_s,
                          u"天涯杂谈_天涯论坛_天涯社区"_s}),
        formatSiteRecord({u"西祠胡同"_s, u"http://www.xici.net/b39583/board.asp"_s, u"http://www.xici.net"_s,
                          u"南京零距离_西祠胡同"_s}),
        formatSiteRecord({u"网易新闻论坛"_s, u"http://bbs.news.163.com/list/news.html"_s, u"http://bbs.news.163.com"_s,
                          u"新闻论坛_网易论坛"_s}),
    };
    return {ConfigFiles::sitesFile(), defaults, u"注意：监控网址丢失，请启用备份！"_s,
            [](const QStringList& lines, Configuration& config) {
                config.siteLines = lines;
                config.sites = parseSiteRecords(lines);
            }};
}

QStringList splitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    // A CR LF pair ends one line, and a lone CR or LF ends one line each. So "a\r\n\r\nb" gives
    // "a", an empty line, and "b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines << text.sliced(start, i - start).toString();
        // Skips the LF of a CR LF pair, so the pair does not also end an empty line.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.sliced(start).toString();
    return lines;
}

// A default file, once written, is an ordinary file: defaults never replace an existing one, even an empty one.
std::optional<QStringList> loadOrCreate(const QString& path, const QStringList& defaults)
{
    // A failed write of the defaults or a failed read gives nothing, and the caller counts that as
    // a failed load.
    if (!QFileInfo::exists(path) && !writeGbkLines(path, defaults))
        return std::nullopt;
    return readGbkLines(path);
}

bool loadList(const ConfigFiles& files, const ListFile& list, BaseLoad& load)
{
    const auto lines = loadOrCreate(files.path(list.fileName), list.defaults);
    if (!lines)
        return false;
    // An empty list is still applied, so the configuration's list is emptied; the only extra is a
    // warning.
    if (lines->isEmpty())
        load.messages << list.emptyWarning;
    list.apply(*lines, load.config);
    return true;
}

bool loadSearchSwitches(const ConfigFiles& files, BaseLoad& load)
{
    // At least two lines are needed, and any lines after the second are ignored.
    const auto lines = loadOrCreate(files.path(ConfigFiles::searchSwitchesFile()), {u"0"_s, u"0"_s});
    if (!lines || lines->size() < 2)
        return false;
    load.config.settings.searchEngineSwitch = lines->at(0);
    load.config.settings.searchEngineSwitch2 = lines->at(1);
    return true;
}

bool switchValue(const QString& line)
{
    // Only exactly "1" switches a setting on. "0", " 1" and an empty line all mean off.
    return line == u"1";
}

// Any value but "2" to "5" shows today's hits only.
DisplayWindow displayWindowValue(const QString& line)
{
    // Example: "3" gives DisplayWindow(2), while "1", "6" and "10" all give Today.
    const int value = line.size() == 1 ? line.front().digitValue() : -1;
    return value >= 2 && value <= 5 ? DisplayWindow(value - 1) : DisplayWindow::Today;
}

// Line 9 is trusted only in a file of exactly nine lines.
void applyParameterLines(const QStringList& lines, AppSettings& settings)
{
    settings.serverUrl = lines[0];
    settings.directSendLine = lines[1];
    settings.line3 = lines[2];
    settings.displayWindow = displayWindowValue(lines[3]);
    settings.redMarking = switchValue(lines[4]);
    settings.titleSearch = switchValue(lines[5]);
    settings.contentSearch = switchValue(lines[6]);
    settings.microblogSearch = switchValue(lines[7]);
    settings.directSending = lines[1] != u"xx";
    if (lines.size() == 9)
        settings.forumUserSearch = switchValue(lines[8]);
}

// The defaults carry "1" on line 5, the red marking's start value, so a new file loads like any nine-line file.
QStringList defaultParameterLines(const QString& serverUrl)
{
    // Nine lines: the server, "xx" so direct sending starts off, "yy", then six "1"s. The first
    // "1" sets the display window, which displayWindowValue reads as today, and the other five
    // turn on every switch.
    QStringList lines = {serverUrl, u"xx"_s, u"yy"_s};
    for (int i = 0; i < 6; ++i)
        lines << u"1"_s;
    return lines;
}

bool loadParameters(const ConfigFiles& files, const QString& serverUrl, BaseLoad& load)
{
    const QString filePath = files.path(ConfigFiles::parametersFile());
    auto lines = loadOrCreate(filePath, defaultParameterLines(serverUrl));
    // With fewer than eight lines the load fails and nothing is applied.
    if (!lines || lines->size() < 8)
        return false;
    bool written = true;
    if (lines->size() == 8) { // written before the forum-user search existed; it starts switched on
        QStringList upgraded = *lines;
        upgraded.append(u"1"_s);
        written = writeGbkLines(filePath, upgraded);
        if (written)
            lines = upgraded;
    }
    // A file that could not be upgraded still holds its eight settings; they apply, and the failure is reported.
    load.config.parameterLines = *lines;
    applyParameterLines(*lines, load.config.settings);
    // Returns false only when an eight-line file could not be rewritten, and getbase then adds its
    // error message.
    return written;
}

} // namespace

ConfigFiles::ConfigFiles(QString dataDir)
    : m_dataDir(std::move(dataDir))
{}

BaseLoad ConfigFiles::getbase(const QString& serverUrl) const
{
    BaseLoad load;
    // The && chain stops at the first failure, so the files after it are neither loaded nor
    // created, and their parts of the configuration stay unset.
    const bool complete = loadList(*this, microblogKeywordList(), load) && loadSearchSwitches(*this, load) &&
                          loadList(*this, ruleList(), load) && loadList(*this, microblogPageList(), load) &&
                          loadList(*this, siteList(), load) && loadParameters(*this, serverUrl, load);
    if (!complete)
        load.messages << u"获取基础参数出错"_s;
    return load;
}

bool ConfigFiles::writeSites(const QStringList& lines) const
{
    return writeGbkLines(path(sitesFile()), lines);
}

bool ConfigFiles::writeMicroblogPages(const QStringList& lines) const
{
    return writeGbkLines(path(microblogPagesFile()), lines);
}

bool ConfigFiles::writeRules(const QStringList& lines) const
{
    return writeGbkLines(path(rulesFile()), lines);
}

bool ConfigFiles::writeMicroblogKeywords(const QStringList& lines) const
{
    return writeGbkLines(path(microblogKeywordsFile()), lines);
}

bool ConfigFiles::writeParameters(const QStringList& lines) const
{
    return writeGbkLines(path(parametersFile()), lines);
}

bool ConfigFiles::writeSearchSwitches(const QStringList& lines) const
{
    return writeGbkLines(path(searchSwitchesFile()), lines);
}

std::optional<QStringList> ConfigFiles::readParameters() const
{
    return readGbkLines(path(parametersFile()));
}

QString ConfigFiles::path(const QString& fileName) const
{
    return QDir(m_dataDir).filePath(fileName);
}

QList<SiteRecord> parseSiteRecords(const QStringList& lines)
{
    QList<SiteRecord> records;
    records.reserve(lines.size());
    for (const QString& line : lines)
        records << parseSiteRecord(line);
    return records;
}

QList<KeywordRule> rulesOfLines(const QStringList& lines)
{
    QList<KeywordRule> rules;
    for (const QString& line : lines) {
        if (const auto rule = parseKeywordRule(line))
            rules << *rule;
    }
    return rules;
}

// Lines may end in CR LF, LF or CR; a line end after the last line adds no empty line.
std::optional<QStringList> readGbkLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A read error after opening counts as a failure, so partial contents are never split into
    // lines.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return splitLines(Text::fromGbk(bytes));
}

QStringList ConfigFiles::fileNames()
{
    return {microblogKeywordsFile(), searchSwitchesFile(), rulesFile(),
            microblogPagesFile(),    sitesFile(),          parametersFile()};
}

bool writeGbkLines(const QString& path, const QStringList& lines)
{
    QString text;
    // Every line gets CR LF, the last one included. splitLines adds no empty line for the final
    // end, so the same lines are read back.
    for (const QString& line : lines)
        text += line + u"\r\n";
    const QByteArray bytes = Text::toGbk(text);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit(). A failed or
    // short write therefore leaves the old file untouched.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QStringList parameterLinesOf(const AppSettings& settings)
{
    const auto flag = [](bool on) { return on ? u"1"_s : u"0"_s; };
    // Always nine lines, in the order applyParameterLines reads them. Direct sending is written as
    // "11" or "xx", and any value other than "xx" reads back as on. The display window is written
    // as its value plus one, matching the minus one in displayWindowValue.
    return {settings.serverUrl,
            settings.directSending ? u"11"_s : u"xx"_s,
            u"yy"_s,
            QString::number(static_cast<int>(settings.displayWindow) + 1),
            flag(settings.redMarking),
            flag(settings.titleSearch),
            flag(settings.contentSearch),
            flag(settings.microblogSearch),
            flag(settings.forumUserSearch)};
}

QStringList searchSwitchLinesOf(const AppSettings& settings)
{
    return {settings.searchEngineSwitch, settings.searchEngineSwitch2};
}
