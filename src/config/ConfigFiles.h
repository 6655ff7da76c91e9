#pragma once

#include "config/KeywordRule.h"
#include "config/SiteRecord.h"
#include "model/AppSettings.h"

#include <QList>
#include <QStringList>
#include <optional>

// Everything the six configuration files hold, as loaded at start.
struct Configuration {
    QStringList siteLines; // zxtnbasex.dat, raw
    QList<SiteRecord> sites;
    QStringList microblogPageLines; // wbbasex.dat, raw
    QList<SiteRecord> microblogPages;
    QStringList ruleLines; // zxtnjsq1.dat, raw
    QList<KeywordRule> rules;
    QStringList microblogKeywords; // wbgjz.dat
    QStringList parameterLines;    // zxtnip5.dat
    AppSettings settings;
};

struct BaseLoad {
    Configuration config;
    QStringList messages; // to show in order, each in a "提示" information box
};

// The configuration files of one data directory: GBK text, CR LF, always read and written whole.
class ConfigFiles final {
public:
    explicit ConfigFiles(QString dataDir);

    static QString sitesFile() { return QStringLiteral("zxtnbasex.dat"); }
    static QString microblogPagesFile() { return QStringLiteral("wbbasex.dat"); }
    static QString rulesFile() { return QStringLiteral("zxtnjsq1.dat"); }
    static QString microblogKeywordsFile() { return QStringLiteral("wbgjz.dat"); }
    static QString parametersFile() { return QStringLiteral("zxtnip5.dat"); }
    static QString searchSwitchesFile() { return QStringLiteral("searchbg.dat"); }
    // The six, in the order getbase loads them.
    static QStringList fileNames();

    // Creates missing files with their defaults and loads all six; a new zxtnip5.dat names serverUrl as its
    // collection server. On any error it stops there with the message "获取基础参数出错"; what loaded before
    // stays in the result.
    BaseLoad getbase(const QString& serverUrl) const;

    // Writers for the editors; each rewrites its file whole and atomically. False when it cannot be written.
    bool writeSites(const QStringList& lines) const;
    bool writeMicroblogPages(const QStringList& lines) const;
    bool writeRules(const QStringList& lines) const;
    bool writeMicroblogKeywords(const QStringList& lines) const;
    bool writeParameters(const QStringList& lines) const;
    bool writeSearchSwitches(const QStringList& lines) const;
    std::optional<QStringList> readParameters() const;

    QString path(const QString& fileName) const;
    const QString& dataDir() const { return m_dataDir; }

private:
    QString m_dataDir;
};

// The rules of zxtnjsq1.dat's lines; a line without "&" gives none.
QList<KeywordRule> rulesOfLines(const QStringList& lines);
// The records of zxtnbasex.dat's or wbbasex.dat's lines, one per line.
QList<SiteRecord> parseSiteRecords(const QStringList& lines);

// The nine lines of zxtnip5.dat and the two of searchbg.dat that hold settings.
QStringList parameterLinesOf(const AppSettings& settings);
QStringList searchSwitchLinesOf(const AppSettings& settings);

// GBK text files with CR LF line ends.
std::optional<QStringList> readGbkLines(const QString& path);
bool writeGbkLines(const QString& path, const QStringList& lines);
