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

bool ConfigStore::saveRules(const QStringList& ruleLines)
{
    const bool written = m_files.writeRules(ruleLines);
    if (!written)
        qCWarning(lcConfig) << "cannot write" << m_files.path(ConfigFiles::rulesFile());
    publishChanged([&ruleLines](Configuration& config) {
        config.ruleLines = ruleLines;
        config.rules = rulesOfLines(ruleLines);
    });
    emit rulesChanged();
    return written;
}

bool ConfigStore::saveSites(const QStringList& siteLines, WalkRestart restart)
{
    const bool written = m_files.writeSites(siteLines);
    if (!written)
        qCWarning(lcConfig) << "cannot write" << m_files.path(ConfigFiles::sitesFile());
    publishChanged([&siteLines](Configuration& config) {
        config.siteLines = siteLines;
        config.sites = parseSiteRecords(siteLines);
    });
    emit sitesChanged(restart);
    return written;
}
