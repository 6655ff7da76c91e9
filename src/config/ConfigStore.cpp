#include "config/ConfigStore.h"

#include "base/log/LogCategories.h"

ConfigStore::ConfigStore(QString dataDir, QObject* parent)
    : QObject(parent)
    , m_files(std::move(dataDir))
{}

QStringList ConfigStore::load(const QString& serverUrl)
{
    BaseLoad load = m_files.getbase(serverUrl);
    m_snapshot.publish(std::make_shared<const Configuration>(std::move(load.config)));
    return load.messages;
}

template <typename Change> void ConfigStore::publishChanged(Change change)
{
    auto next = std::make_shared<Configuration>(*m_snapshot.get());
    change(*next);
    m_snapshot.publish(std::move(next));
}

bool ConfigStore::logFailedWrite(bool written, const QString& fileName) const
{
    if (!written)
        qCWarning(lcConfig) << "cannot write" << m_files.path(fileName);
    return written;
}

bool ConfigStore::saveRules(const QStringList& ruleLines)
{
    const bool written = logFailedWrite(m_files.writeRules(ruleLines), ConfigFiles::rulesFile());
    publishChanged([&ruleLines](Configuration& config) {
        config.ruleLines = ruleLines;
        config.rules = rulesOfLines(ruleLines);
    });
    emit rulesChanged();
    return written;
}

bool ConfigStore::saveSites(const QStringList& siteLines, WalkRestart restart)
{
    const bool written = logFailedWrite(m_files.writeSites(siteLines), ConfigFiles::sitesFile());
    publishChanged([&siteLines](Configuration& config) {
        config.siteLines = siteLines;
        config.sites = parseSiteRecords(siteLines);
    });
    emit sitesChanged(restart);
    return written;
}

bool ConfigStore::saveMicroblogKeywords(const QStringList& keywords)
{
    const bool written = logFailedWrite(m_files.writeMicroblogKeywords(keywords), ConfigFiles::microblogKeywordsFile());
    publishChanged([&keywords](Configuration& config) { config.microblogKeywords = keywords; });
    return written;
}

bool ConfigStore::saveMicroblogPages(const QStringList& lines)
{
    const bool written = logFailedWrite(m_files.writeMicroblogPages(lines), ConfigFiles::microblogPagesFile());
    publishChanged([&lines](Configuration& config) {
        config.microblogPageLines = lines;
        config.microblogPages = parseSiteRecords(lines);
    });
    return written;
}

void ConfigStore::applySettings(const AppSettings& settings)
{
    publishChanged([&settings](Configuration& config) { config.settings = settings; });
}

bool ConfigStore::saveSettings(const AppSettings& settings)
{
    const QStringList parameterLines = parameterLinesOf(settings);
    if (!logFailedWrite(m_files.writeSearchSwitches(searchSwitchLinesOf(settings)),
                        ConfigFiles::searchSwitchesFile()) ||
        !logFailedWrite(m_files.writeParameters(parameterLines), ConfigFiles::parametersFile()))
        return false;
    const auto written = m_files.readParameters();
    if (!written || written->size() < 5) {
        qCWarning(lcConfig) << "cannot read back" << m_files.path(ConfigFiles::parametersFile());
        return false;
    }
    publishChanged([&](Configuration& config) {
        config.parameterLines = *written;
        config.settings = settings;
        config.settings.directSendLine = written->at(1);
        config.settings.serverUrl = written->at(0);
        config.settings.redMarking = written->at(4) == u"1";
    });
    return true;
}
