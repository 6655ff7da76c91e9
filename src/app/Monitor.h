#pragma once

#include "alerts/AlertCenter.h"
#include "alerts/SmsQueue.h"
#include "base/work/HitQueue.h"
#include "config/BuiltinSettings.h"
#include "config/ConfigFiles.h"
#include "model/Findings.h"
#include "model/HitGridModel.h"
#include "model/SearchSwitches.h"
#include "model/UploadQueue.h"
#include "service/ServiceClient.h"
#include "store/ResultsDatabase.h"
#include "store/StartupLoad.h"

#include <QObject>
#include <QString>
#include <memory>
#include <span>
#include <vector>

class BoardScanner;
class ContentIntake;
class ContentMatcher;
class Dialogs;
class PollingThread;
class QTimer;
class TitleIntake;
class UploadSender;
class Worker;

// The state of one run of the program: configuration, database, result grids, the queues between the
// workers and the UI thread, the switches, the timers and the workers. Windows observe it; it knows none.
class Monitor final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Monitor)

public:
    Monitor(QString dataDir, BuiltinSettings builtin, Dialogs& dialogs, QObject* parent = nullptr);
    ~Monitor() override;

    // Start-up: configuration files, then the results database with the stored hits of the display window.
    void start();
    // The first show of the main window switches the intake timers on; later calls do nothing.
    void firstShow();
    // The first tick of Timer9: starts every registered worker once.
    void startWorkers();
    // Confirmed quit: the intake stops, the workers are asked to end and are joined.
    void shutdown();

    // Workers are registered before they start; the monitor runs and stops them.
    void addWorker(std::unique_ptr<Worker> worker);
    // The registered workers with these thread names, in this order; a name not registered is left out.
    std::vector<Worker*> workers(std::span<const char* const> threadNames) const;
    // The keyword editor's close: zxtnjsq1.dat is rewritten with these lines and the rules are reloaded from them
    // for the workers and the intake. The rules change even when the file cannot be written (false).
    bool saveRules(const QStringList& ruleLines);
    // The site editor's changes: zxtnbasex.dat is rewritten with these lines and the scanner reads them from now
    // on. The sites change even when the file cannot be written (false).
    bool saveSites(const QStringList& siteLines);

    const QString& dataDir() const { return m_dataDir; }
    const BuiltinSettings& builtin() const { return m_builtin; }
    const Configuration& config() const { return m_config; }
    const AppSettings& settings() const { return m_config.settings; }
    SearchSwitches& switches() { return m_switches; }
    AlertCenter& alerts() { return m_alerts; }
    ResultsDatabase& database() { return m_database; }
    const StartupContent& startup() const { return m_startup; }

    HitGrid<TitleRow>& titleGrid() { return m_titleGrid; }
    HitGrid<ContentHit>& contentGrid() { return m_contentGrid; }
    HitGrid<MicroblogHit>& microblogGrid() { return m_microblogGrid; }
    HitGrid<WatchedUserHit>& watchedUserGrid() { return m_watchedUserGrid; }

    BoardScanner& boardScanner() { return *m_boardScanner; }
    TitleIntake& titleIntake() { return *m_titleIntake; }
    ContentMatcher& contentMatcher() { return *m_contentMatcher; }
    ContentIntake& contentIntake() { return *m_contentIntake; }
    SmsQueue& smsQueue() { return m_smsQueue; }
    UploadQueue& titleUploads() { return m_titleUploads; }
    UploadQueue& contentUploads() { return m_contentUploads; }
    UploadQueue& microblogUploads() { return m_microblogUploads; }

    ServiceClient& serviceClient() { return m_serviceClient; }
    UploadSender& uploader() { return *m_uploader; }
    // Fetched once at start; the microblog scanner reads it.
    const CookieTable& cookieTable() const { return m_cookieTable; }
    // The lists of the last directory download; the site editor builds its tree from them.
    ForumDirectory& forumDirectory() { return m_forumDirectory; }
    // Downloads the forum directory into its tables and lists. Throws FetchError or DatabaseError.
    void getcityadress();

    HitQueue<ContentHit>& contentHits() { return m_contentHits; }
    HitQueue<MicroblogHit>& microblogHits() { return m_microblogHits; }
    HitQueue<WatchedUserHit>& watchedUserHits() { return m_watchedUserHits; }
    std::size_t contentCursor() const { return m_contentCursor; }
    std::size_t microblogCursor() const { return m_microblogCursor; }
    std::size_t watchedUserCursor() const { return m_watchedUserCursor; }

    QTimer* timer(const QString& name) const;

    // Texts of the status labels that the start-up decides.
    QString startStatusText() const { return m_startStatusText; }               // Label14
    QString restartStatusText() const;                                          // Label34
    QString watchedUserSummary() const { return m_startup.watchedUserSummary; } // Label47

signals:
    void workersStarted();
    // A new directory table set was made: the forum directory is to be downloaded from the service.
    void directoryDownloadRequested();
    // A stored SMS phone number is to be verified with the service.
    void smsPhoneVerificationRequested(const QString& phone);

private:
    void createTimers();
    void getbase();
    void getcount();
    void applyStartupRows();
    void createScanners();
    void connectTick(const char* timerName, void (Monitor::*handler)());
    void titleTick();
    void getyqcookie();
    void downloadDirectoryAtCreation();
    void createUploader();
    void createContentMatcher();
    void contentTick();

    QString m_dataDir;
    BuiltinSettings m_builtin;
    Dialogs& m_dialogs;
    Configuration m_config;
    SearchSwitches m_switches;
    AlertCenter m_alerts;
    ResultsDatabase m_database;
    StartupContent m_startup;
    QString m_startStatusText;

    HitGrid<TitleRow> m_titleGrid;
    HitGrid<ContentHit> m_contentGrid;
    HitGrid<MicroblogHit> m_microblogGrid;
    HitGrid<WatchedUserHit> m_watchedUserGrid;

    HitQueue<ContentHit> m_contentHits;
    HitQueue<MicroblogHit> m_microblogHits;
    HitQueue<WatchedUserHit> m_watchedUserHits;
    std::size_t m_contentCursor = 0;
    std::size_t m_microblogCursor = 0;
    std::size_t m_watchedUserCursor = 0;

    SmsQueue m_smsQueue;
    UploadQueue m_titleUploads;
    UploadQueue m_contentUploads;
    UploadQueue m_microblogUploads;
    BoardScanner* m_boardScanner = nullptr; // owned by m_workers
    std::unique_ptr<TitleIntake> m_titleIntake;
    ContentMatcher* m_contentMatcher = nullptr; // owned by m_workers
    std::unique_ptr<ContentIntake> m_contentIntake;

    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<std::unique_ptr<PollingThread>> m_threads;
    bool m_shown = false;
    bool m_workersStarted = false;
    bool m_shuttingDown = false;

    ServiceClient m_serviceClient{m_builtin};
    CookieTable m_cookieTable;
    ForumDirectory m_forumDirectory;
    UploadSender* m_uploader = nullptr; // owned by m_workers
};
