/*
 * Checks the configuration layer: parsing and formatting of site records and keyword rules, GBK
 * line files read and written with CR LF, and ConfigFiles::getbase loading a directory of .dat
 * files. Each getbase case starts from a fresh temporary directory, may seed one file with raw
 * bytes, then inspects the returned BaseLoad, its messages and the files left on disk. The cases
 * show getbase writing defaults for absent files, upgrading an eight-line parameters file,
 * stopping at the first file it cannot use with a single error message, and only warning when a
 * list file is empty.
 */
#include "base/text/Text.h"
#include "config/ConfigFiles.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers the two enums with the meta-type system so they can serve as data columns and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(DisplayWindow)
Q_DECLARE_METATYPE(UrlMarks)

namespace {
// The collection server a new zxtnip5.dat names: the service base address in use.
const QString defaultServer = u"http://yq.vestrel.cn/yq"_s;

// The single message getbase returns when loading stops at a file; errorStopsLoading expects
// exactly this one.
const QString loadError = u"获取基础参数出错"_s;

// Each line, the last included, is GBK-encoded and followed by CR LF, the layout getbase itself
// writes, so seeded files can be compared byte for byte with what it leaves behind.
QByteArray gbkLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += Text::toGbk(line) + "\r\n";
    return bytes;
}

// True only if the file opened and every byte was written; an empty array writes nothing and still
// counts as success, which the empty-file cases rely on.
bool writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray readRaw(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestConfig final : public QObject {
    Q_OBJECT

private slots:
    void siteRecordParse_data();
    void siteRecordParse();
    void keywordRuleParse_data();
    void keywordRuleParse();
    void ruleAppliesTo_data();
    void ruleAppliesTo();
    void readLines_data();
    void readLines();
    void writeLinesReplacesWholeFile();
    void firstStartLoadsDefaults();
    void firstStartFilesAreGbkWithCrLf_data();
    void firstStartFilesAreGbkWithCrLf();
    void parametersFile_data();
    void parametersFile();
    void errorStopsLoading_data();
    void errorStopsLoading();
    void emptyListFileOnlyWarns_data();
    void emptyListFileOnlyWarns();
    void rulesFileYieldsRules();
};

void TestConfig::siteRecordParse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<UrlMarks>("urlMarks");
    QTest::addColumn<SiteRecord>("expected");
    QTest::addColumn<bool>("roundTrips");
    const auto editors = UrlMarks::Scheme;
    const auto scanner = UrlMarks::SchemeColon;
    // A record is the name, the address from its scheme on, then &&&2 and the prefix, then &&&1
    // and the title.
    QTest::newRow("board") << u"天涯论坛http://bbs.tianya.cn/list-free-1.shtml&&&2http://bbs.tianya.cn&&&1天涯杂谈"_s
                           << editors
                           << SiteRecord{u"天涯论坛"_s, u"http://bbs.tianya.cn/list-free-1.shtml"_s,
                                         u"http://bbs.tianya.cn"_s, u"天涯杂谈"_s}
                           << true;
    // Only the first &&&2 and the first &&&1 after it split the line; everything later belongs to
    // the title.
    QTest::newRow("title keeps later markers")
        << u"论坛http://a.cn/l&&&2http://a.cn&&&1标题&&&2&&&1http://b"_s << editors
        << SiteRecord{u"论坛"_s, u"http://a.cn/l"_s, u"http://a.cn"_s, u"标题&&&2&&&1http://b"_s} << true;
    // Blanks around each part are kept, so formatting reproduces the line exactly.
    QTest::newRow("parts not trimmed") << u" 论坛 http://a.cn/l &&&2 http://a.cn &&&1 标题 "_s << editors
                                       << SiteRecord{u" 论坛 "_s, u"http://a.cn/l "_s, u" http://a.cn "_s, u" 标题 "_s}
                                       << true;
    // formatSiteRecord always writes both separators, so empty prefix and title still round-trip
    // here.
    QTest::newRow("empty prefix and title")
        << u"论坛http://a.cn/l&&&2&&&1"_s << editors << SiteRecord{u"论坛"_s, u"http://a.cn/l"_s, {}, {}} << true;
    // With no scheme the whole text before &&&2 is the name and the address is empty.
    QTest::newRow("without http://") << u"论坛a.cn&&&2a.cn&&&1标题"_s << editors
                                     << SiteRecord{u"论坛a.cn"_s, {}, u"a.cn"_s, u"标题"_s} << true;
    // Missing separators leave prefix and title empty; formatting then adds &&&2&&&1, so the line
    // is not reproduced.
    QTest::newRow("without separators") << u"论坛http://a.cn/l"_s << editors
                                        << SiteRecord{u"论坛"_s, u"http://a.cn/l"_s, {}, {}} << false;
    QTest::newRow("https board")
        << u"天涯论坛https://bbs.tianya.cn/list-free-1.shtml&&&2https://bbs.tianya.cn&&&1天涯杂谈"_s << editors
        << SiteRecord{u"天涯论坛"_s, u"https://bbs.tianya.cn/list-free-1.shtml"_s, u"https://bbs.tianya.cn"_s,
                      u"天涯杂谈"_s}
        << true;
    QTest::newRow("https page, http prefix")
        << u"论坛https://a.cn/l&&&2http://a.cn&&&1标题"_s << editors
        << SiteRecord{u"论坛"_s, u"https://a.cn/l"_s, u"http://a.cn"_s, u"标题"_s} << true;
    // Whichever scheme comes first starts the address; a later scheme inside it stays part of the
    // address.
    QTest::newRow("https:// before an http:// in the address")
        << u"论坛https://a.cn/go?to=http://b.cn&&&2https://a.cn&&&1标题"_s << editors
        << SiteRecord{u"论坛"_s, u"https://a.cn/go?to=http://b.cn"_s, u"https://a.cn"_s, u"标题"_s} << true;
    QTest::newRow("http:// before an https:// in the address")
        << u"论坛http://a.cn/go?to=https://b.cn&&&2http://a.cn&&&1标题"_s << editors
        << SiteRecord{u"论坛"_s, u"http://a.cn/go?to=https://b.cn"_s, u"http://a.cn"_s, u"标题"_s} << true;
    // "https" without a colon and slashes is no scheme, so it stays in the name.
    QTest::newRow("a name with https in it")
        << u"https论坛http://a.cn/l&&&2http://a.cn&&&1标题"_s << editors
        << SiteRecord{u"https论坛"_s, u"http://a.cn/l"_s, u"http://a.cn"_s, u"标题"_s} << true;
    QTest::newRow("scanner, http board") << u"论坛 http://a.cn/l &&&2 http://a.cn &&&1 标题"_s << scanner
                                         << SiteRecord{u"论坛 "_s, u"http://a.cn/l "_s, u" http://a.cn "_s, u" 标题"_s}
                                         << true;
    QTest::newRow("scanner, https board")
        << u"论坛https://a.cn/l&&&2https://a.cn&&&1标题"_s << scanner
        << SiteRecord{u"论坛"_s, u"https://a.cn/l"_s, u"https://a.cn"_s, u"标题"_s} << true;
    // The scanner starts the address at "http:" even with no slashes after it, so the text that
    // follows becomes part of the address.
    QTest::newRow("scanner, a name ending in http:")
        << u"论坛http:说明http://a.cn/l&&&2http://a.cn&&&1标题"_s << scanner
        << SiteRecord{u"论坛"_s, u"http:说明http://a.cn/l"_s, u"http://a.cn"_s, u"标题"_s} << true;
    QTest::newRow("scanner, an https: before the address")
        << u"论坛https:说明http://a.cn/l&&&2http://a.cn&&&1标题"_s << scanner
        << SiteRecord{u"论坛"_s, u"https:说明http://a.cn/l"_s, u"http://a.cn"_s, u"标题"_s} << true;
}

void TestConfig::siteRecordParse()
{
    QFETCH(QString, line);
    QFETCH(UrlMarks, urlMarks);
    QFETCH(SiteRecord, expected);
    QFETCH(bool, roundTrips);
    const SiteRecord site = parseSiteRecord(line, urlMarks);
    QCOMPARE(site.name, expected.name);
    QCOMPARE(site.url, expected.url);
    QCOMPARE(site.prefix, expected.prefix);
    QCOMPARE(site.title, expected.title);
    // roundTrips tells whether formatting the parsed record must give back the original line.
    QCOMPARE(formatSiteRecord(site) == line, roundTrips);
}

void TestConfig::keywordRuleParse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("isRule");
    QTest::addColumn<QString>("restriction");
    QTest::addColumn<QStringList>("terms");
    // Terms come before the first '&' and the restriction after it; "1" means every site.
    QTest::newRow("one term, all sites") << u"市长&1"_s << true << u"1"_s << QStringList{u"市长"_s};
    QTest::newRow("two terms") << u"市长 拆迁&1"_s << true << u"1"_s << QStringList{u"市长"_s, u"拆迁"_s};
    // Terms are split on blanks with empty parts dropped, yet formatKeywordRule still returns the
    // original line, so the terms text is kept as written.
    QTest::newRow("double blank gives no empty term")
        << u"市长  拆迁&1"_s << true << u"1"_s << QStringList{u"市长"_s, u"拆迁"_s};
    // Only the first '&' splits, so the restriction keeps its own ampersands.
    QTest::newRow("restriction keeps further ampersands")
        << u"公安&天涯论坛&"_s << true << u"天涯论坛&"_s << QStringList{u"公安"_s};
    // A line without any '&' gives no rule.
    QTest::newRow("no ampersand is no rule") << u"市长"_s << false << QString() << QStringList();
}

void TestConfig::keywordRuleParse()
{
    QFETCH(QString, line);
    QFETCH(bool, isRule);
    QFETCH(QString, restriction);
    QFETCH(QStringList, terms);
    const std::optional<KeywordRule> rule = parseKeywordRule(line);
    QCOMPARE(rule.has_value(), isRule);
    if (!rule)
        return;
    QCOMPARE(rule->restriction, restriction);
    QCOMPARE(rule->termList(), terms);
    QCOMPARE(formatKeywordRule(*rule), line);
}

void TestConfig::ruleAppliesTo_data()
{
    QTest::addColumn<QString>("restriction");
    QTest::addColumn<QString>("site");
    QTest::addColumn<bool>("applies");
    // A restriction other than "1" lists site names, each ended by '&'; the rule applies when the
    // site is one of them.
    QTest::newRow("all sites") << u"1"_s << u"天涯论坛"_s << true;
    QTest::newRow("the named site") << u"天涯论坛&"_s << u"天涯论坛"_s << true;
    QTest::newRow("another site") << u"天涯论坛&"_s << u"西祠胡同"_s << false;
    QTest::newRow("second of two named sites") << u"天涯论坛&西祠胡同&"_s << u"西祠胡同"_s << true;
}

void TestConfig::ruleAppliesTo()
{
    QFETCH(QString, restriction);
    QFETCH(QString, site);
    QFETCH(bool, applies);
    QCOMPARE((KeywordRule{u"公安"_s, restriction}.appliesTo(site)), applies);
}

void TestConfig::readLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // Lines end at CR LF, LF or a lone CR; a last line without an end still counts.
    QTest::newRow("CR LF, final line end") << "a\r\nb\r\n"_ba << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("no final line end") << "a\r\nb"_ba << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("LF only") << "a\nb\n"_ba << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("CR only") << "a\rb\r"_ba << QStringList{u"a"_s, u"b"_s};
    // A final line end adds no empty line, but empty lines before it are kept: three ends after
    // "a" give three lines.
    QTest::newRow("empty lines kept") << "a\r\n\r\n\r\n"_ba << QStringList{u"a"_s, {}, {}};
    // An empty file is a successful read of no lines, not an absent result.
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("GBK text") << QByteArray::fromHex("d6d0cec4e9460d0a") << QStringList{u"中文镕"_s};
}

void TestConfig::readLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"lines.dat"_s);
    QVERIFY(writeRaw(path, bytes));
    // A value in the optional means the read succeeded.
    QCOMPARE(readGbkLines(path), std::optional<QStringList>(lines));
}

void TestConfig::writeLinesReplacesWholeFile()
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"lines.dat"_s);
    QVERIFY(writeRaw(path, "an older and much longer content\r\n"_ba));
    QVERIFY(writeGbkLines(path, {u"中文"_s, {}, u"a"_s}));
    // The older, longer content is gone: only the new lines remain, each GBK-encoded and ended
    // with CR LF, the empty line included.
    QCOMPARE(readRaw(path).toHex(), "d6d0cec40d0a0d0a610d0a"_ba);
}

void TestConfig::firstStartLoadsDefaults()
{
    const QTemporaryDir dir;
    // An empty directory holds none of the files, so getbase writes every default file and loads
    // from it.
    const BaseLoad load = ConfigFiles(dir.path()).getbase(defaultServer);
    const Configuration& config = load.config;

    // Creating the defaults reports no message.
    QCOMPARE(load.messages, QStringList());
    QCOMPARE(readRaw(dir.filePath(u"wbgjz.dat"_s)).toHex(), "cad0b3a40d0ab3c7b9dc0d0ab2f0c7a80d0ab9abb0b20d0a"_ba);
    QCOMPARE(config.microblogKeywords, (QStringList{u"市长"_s, u"城管"_s, u"拆迁"_s, u"公安"_s}));
    // Four default rules, each restricted to "1", every site.
    QCOMPARE(config.rules.size(), 4);
    for (const KeywordRule& rule : config.rules)
        QCOMPARE(rule.restriction, u"1"_s);

    QStringList siteNames;
    for (const SiteRecord& site : config.sites) {
        siteNames << site.name;
        QVERIFY2(site.prefix.startsWith(u"http://") && !site.prefix.endsWith(u'/'), qPrintable(site.prefix));
        QVERIFY2(site.url.startsWith(site.prefix + u'/'), qPrintable(site.url));
        QVERIFY(!site.title.isEmpty());
    }
    QCOMPARE(siteNames,
             (QStringList{u"人民网强国论坛"_s, u"新浪网-新浪杂谈"_s, u"天涯论坛"_s, u"西祠胡同"_s, u"网易新闻论坛"_s}));
    QCOMPARE(config.microblogPages.size(), 2);
    QCOMPARE(config.microblogPages[0].name, u"新浪微博"_s);
    QCOMPARE(config.microblogPages[0].title, u"新浪微博-随时随地分享身边的新鲜事儿"_s);
    QCOMPARE(config.microblogPages[1].name, u"腾讯微博"_s);
    QCOMPARE(config.microblogPages[1].title, u"腾讯微博-大家在说"_s);

    const AppSettings& settings = config.settings;
    // The server of a new parameters file is the one passed to getbase.
    QCOMPARE(settings.serverUrl, u"http://yq.vestrel.cn/yq"_s);
    // The other defaults: display window today, search engine switch "0", direct sending off, red
    // marking and every search on.
    QCOMPARE(settings.displayWindow, DisplayWindow::Today);
    QCOMPARE(settings.searchEngineSwitch, u"0"_s);
    QVERIFY(!settings.directSending);
    QVERIFY(settings.redMarking);
    QVERIFY(settings.titleSearch);
    QVERIFY(settings.contentSearch);
    QVERIFY(settings.microblogSearch);
    QVERIFY(settings.forumUserSearch);
}

void TestConfig::firstStartFilesAreGbkWithCrLf_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("beginning");
    QTest::newRow("microblog keywords") << u"wbgjz.dat"_s << 4 << u"市长\r\n城管\r\n"_s;
    QTest::newRow("search switches") << u"searchbg.dat"_s << 2 << u"0\r\n0\r\n"_s;
    QTest::newRow("keyword rules") << u"zxtnjsq1.dat"_s << 4 << u"市长&1\r\n城管&1\r\n"_s;
    QTest::newRow("microblog pages") << u"wbbasex.dat"_s << 2 << u"新浪微博http://"_s;
    QTest::newRow("forum boards") << u"zxtnbasex.dat"_s << 5 << u"人民网强国论坛http://"_s;
    QTest::newRow("parameters") << u"zxtnip5.dat"_s << 9 << u"http://yq.vestrel.cn/yq\r\nxx\r\nyy\r\n1\r\n"_s;
}

void TestConfig::firstStartFilesAreGbkWithCrLf()
{
    QFETCH(QString, fileName);
    QFETCH(int, lineCount);
    QFETCH(QString, beginning);
    const QTemporaryDir dir;
    ConfigFiles(dir.path()).getbase(defaultServer);
    const QByteArray bytes = readRaw(dir.filePath(fileName));
    QVERIFY(bytes.endsWith("\r\n"));
    // Equal counts of CR LF, LF and CR mean every line end is a CR LF pair, with no stray CR or
    // LF.
    QCOMPARE(bytes.count("\r\n"), lineCount);
    QCOMPARE(bytes.count('\n'), lineCount);
    QCOMPARE(bytes.count('\r'), lineCount);
    // GB18030 is a superset of GBK, so decoding GBK files with it gives the same text.
    QStringDecoder gbk("GB18030");
    QVERIFY(QString(gbk.decode(bytes)).startsWith(beginning));
}

void TestConfig::parametersFile_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("linesAfter");
    QTest::addColumn<DisplayWindow>("displayWindow");
    QTest::addColumn<QList<int>>("switches"); // red marking, title, content, microblog, forum user
    QTest::addColumn<bool>("directSending");
    const QString server = u"http://10.1.2.3/yq"_s;
    // Parameters lines: the server, the direct-sending marker, a third line, the display-window
    // code ("3" here, the last three days) and the five switches in column order.
    const QStringList nine = {server, u"xx"_s, u"yy"_s, u"3"_s, u"0"_s, u"1"_s, u"0"_s, u"1"_s, u"0"_s};
    const QStringList eight = nine.first(8);
    QTest::newRow("nine lines") << nine << nine << DisplayWindow::LastThreeDays << QList<int>{0, 1, 0, 1, 0} << false;
    // An eight-line file gets a ninth line "1" appended and written back, turning forum user
    // search on.
    QTest::newRow("eight lines upgraded") << eight << QStringList(eight + QStringList{u"1"_s})
                                          << DisplayWindow::LastThreeDays << QList<int>{0, 1, 0, 1, 1} << false;
    QStringList ten = nine;
    ten[8] = u"1"_s;
    ten << u"1"_s;
    // A file of more than nine lines is left as it is.
    QTest::newRow("more than nine lines")
        << ten << ten << DisplayWindow::LastThreeDays << QList<int>{0, 1, 0, 1, 0} << false;
    QStringList sending = nine;
    sending[1] = u"11"_s;
    // Direct sending is on when the second line is anything but "xx"; the comparison is
    // case-sensitive, as the "XX" row shows.
    QTest::newRow("second line 11") << sending << sending << DisplayWindow::LastThreeDays << QList<int>{0, 1, 0, 1, 0}
                                    << true;
    sending[1] = u"XX"_s;
    QTest::newRow("second line other than xx")
        << sending << sending << DisplayWindow::LastThreeDays << QList<int>{0, 1, 0, 1, 0} << true;
    // Display-window codes: 1 today, 2 since yesterday, 3 last three days, 4 last week, 5 last
    // month; any other text, empty included, falls back to today.
    const std::pair<const char16_t*, DisplayWindow> windows[] = {
        {u"1", DisplayWindow::Today},     {u"2", DisplayWindow::SinceYesterday}, {u"4", DisplayWindow::LastWeek},
        {u"5", DisplayWindow::LastMonth}, {u"6", DisplayWindow::Today},          {u"22", DisplayWindow::Today},
        {u"", DisplayWindow::Today}};
    for (const auto& [line, window] : windows) {
        QStringList shown = nine;
        shown[3] = QString::fromUtf16(line);
        // The row name quotes the code so every row is distinct, the empty code included.
        QTest::newRow(qPrintable(u"display window \""_s + shown[3] + u"\""_s))
            << shown << shown << window << QList<int>{0, 1, 0, 1, 0} << false;
    }
}

void TestConfig::parametersFile()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, linesAfter);
    QFETCH(DisplayWindow, displayWindow);
    QFETCH(QList<int>, switches);
    QFETCH(bool, directSending);
    const QTemporaryDir dir;
    const QString path = dir.filePath(u"zxtnip5.dat"_s);
    QVERIFY(writeRaw(path, gbkLines(lines)));

    const BaseLoad load = ConfigFiles(dir.path()).getbase(defaultServer);
    const AppSettings& settings = load.config.settings;
    QCOMPARE(load.messages, QStringList());
    // Both the file on disk and parameterLines hold the lines after any upgrade.
    QCOMPARE(readRaw(path), gbkLines(linesAfter));
    QCOMPARE(load.config.parameterLines, linesAfter);
    // The server is the first line taken verbatim.
    QCOMPARE(settings.serverUrl, lines[0]);
    QCOMPARE(settings.displayWindow, displayWindow);
    QCOMPARE((QList<int>{settings.redMarking, settings.titleSearch, settings.contentSearch, settings.microblogSearch,
                         settings.forumUserSearch}),
             switches);
    QCOMPARE(settings.directSending, directSending);
}

void TestConfig::errorStopsLoading_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content"); // a null content makes the name a directory, which cannot be read
    QTest::addColumn<int>("rules");
    QTest::addColumn<int>("sites");
    QTest::addColumn<QStringList>("notCreated");
    // The parameters file is read after the rules and boards, so those are already loaded and
    // every file exists, yet a five-line file still stops loading.
    QTest::newRow("settings file of five lines")
        << u"zxtnip5.dat"_s << "http://s\r\nxx\r\nyy\r\n1\r\n1\r\n"_ba << 4 << 5 << QStringList();
    // A one-line switches file stops loading before the rules, so no later file is created and
    // nothing after the microblog keywords is loaded.
    QTest::newRow("search switches of one line")
        << u"searchbg.dat"_s << "1\r\n"_ba << 0 << 0
        << QStringList{u"zxtnjsq1.dat"_s, u"wbbasex.dat"_s, u"zxtnbasex.dat"_s, u"zxtnip5.dat"_s};
    // A directory in place of the rules file cannot be read, which stops loading the same way.
    QTest::newRow("unreadable rules file") << u"zxtnjsq1.dat"_s << QByteArray() << 0 << 0
                                           << QStringList{u"wbbasex.dat"_s, u"zxtnbasex.dat"_s, u"zxtnip5.dat"_s};
}

void TestConfig::errorStopsLoading()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, rules);
    QFETCH(int, sites);
    QFETCH(QStringList, notCreated);
    const QTemporaryDir dir;
    if (content.isNull())
        QVERIFY(QDir(dir.path()).mkdir(fileName));
    else
        QVERIFY(writeRaw(dir.filePath(fileName), content));

    const BaseLoad load = ConfigFiles(dir.path()).getbase(defaultServer);
    QCOMPARE(load.messages, QStringList{loadError});
    // The microblog keywords are loaded before any failing file, so their four defaults are
    // present in every row.
    QCOMPARE(load.config.microblogKeywords.size(), 4);
    QCOMPARE(load.config.rules.size(), rules);
    QCOMPARE(load.config.sites.size(), sites);
    // After a stop, title and forum user search are off in all three rows, unlike after a full
    // load.
    QVERIFY(!load.config.settings.titleSearch);
    QVERIFY(!load.config.settings.forumUserSearch);
    // Files after the failing one are never created, showing loading stops rather than carrying
    // on.
    for (const QString& name : notCreated)
        QVERIFY2(!QFile::exists(dir.filePath(name)), qPrintable(name));
}

void TestConfig::emptyListFileOnlyWarns_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("warning");
    // Each list file has its own warning text, so the message names which list is empty.
    QTest::newRow("microblog keywords") << u"wbgjz.dat"_s << u"注意：监控微博的关键字丢失，请启用备份！"_s;
    QTest::newRow("keyword rules") << u"zxtnjsq1.dat"_s << u"注意：监控关键字丢失，请启用备份！"_s;
    QTest::newRow("microblog pages") << u"wbbasex.dat"_s << u"注意：监控微博网址丢失，请启用备份！"_s;
    QTest::newRow("forum boards") << u"zxtnbasex.dat"_s << u"注意：监控网址丢失，请启用备份！"_s;
}

void TestConfig::emptyListFileOnlyWarns()
{
    QFETCH(QString, fileName);
    QFETCH(QString, warning);
    const QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    QVERIFY(writeRaw(path, QByteArray()));

    const BaseLoad load = ConfigFiles(dir.path()).getbase(defaultServer);
    // An empty list file gives only its warning: the file stays empty rather than being refilled
    // with defaults, and loading goes on, as forum user search being on shows.
    QCOMPARE(load.messages, QStringList{warning});
    QCOMPARE(readRaw(path), QByteArray());
    QVERIFY(load.config.settings.forumUserSearch);
}

void TestConfig::rulesFileYieldsRules()
{
    const QTemporaryDir dir;
    // The middle line has no '&', so it stays in ruleLines but yields no rule, leaving two.
    const QStringList lines = {u"公安&天涯论坛&"_s, u"市长"_s, u"市长 拆迁&1"_s};
    QVERIFY(writeRaw(dir.filePath(u"zxtnjsq1.dat"_s), gbkLines(lines)));

    const Configuration config = ConfigFiles(dir.path()).getbase(defaultServer).config;
    QCOMPARE(config.ruleLines, lines);
    QCOMPARE(config.rules.size(), 2);
    // Rules keep file order; the first applies only to the site it names.
    QCOMPARE(config.rules[0].restriction, u"天涯论坛&"_s);
    QVERIFY(config.rules[0].appliesTo(u"天涯论坛"_s));
    QVERIFY(!config.rules[0].appliesTo(u"西祠胡同"_s));
    QCOMPARE(config.rules[1].termList(), (QStringList{u"市长"_s, u"拆迁"_s}));
}

QTEST_GUILESS_MAIN(TestConfig)
#include "TestConfig.moc"
