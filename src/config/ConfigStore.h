#pragma once

#include "base/work/Snapshot.h"
#include "config/ConfigFiles.h"
#include "config/ListStores.h"

#include <QObject>

// The configuration of a run. Workers take the current snapshot once per pass; every change is written to its
// file and published as a new snapshot, and the signals tell the searches what changed.
class ConfigStore final : public QObject, public RuleStore, public SiteStore, public MicroblogStore {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigStore)

public:
    explicit ConfigStore(QString dataDir, QObject* parent = nullptr);

    // getbase: loads (creating what is missing) and publishes the six files; returns the messages to show.
    QStringList load(const QString& serverUrl);

    std::shared_ptr<const Configuration> current() const override { return m_snapshot.get(); }
    const Snapshot<Configuration>& snapshot() const { return m_snapshot; }
    bool saveRules(const QStringList& ruleLines) override;
    bool saveSites(const QStringList& siteLines, WalkRestart restart) override;
    bool saveMicroblogKeywords(const QStringList& keywords) override;
    bool saveMicroblogPages(const QStringList& lines) override;

    // A switch of the parameters window acts at once on the running searches; only saveSettings makes it last.
    void applySettings(const AppSettings& settings);
    // Rewrites searchbg.dat and zxtnip5.dat from the settings, then takes the collection server address and the
    // red marking from the file as read back. False when a file cannot be written or read back.
    bool saveSettings(const AppSettings& settings);

signals:
    void rulesChanged();
    void sitesChanged(WalkRestart restart);

private:
    template <typename Change> void publishChanged(Change change);
    // Logs a file that could not be written; the result passes through.
    bool logFailedWrite(bool written, const QString& fileName) const;

    ConfigFiles m_files;
    Snapshot<Configuration> m_snapshot;
};
