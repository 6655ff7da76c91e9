#pragma once

#include "alerts/AlertCenter.h"
#include "alerts/SmsAlerts.h"
#include "alerts/SmsQueue.h"
#include "alerts/SmsSender.h"
#include "alerts/push/PushQueue.h"
#include "analysis/TodayRanking.h"
#include "app/RunSettings.h"
#include "app/UnattendedRestart.h"
#include "base/work/BackgroundCalls.h"
#include "config/BuiltinSettings.h"
#include "config/ConfigStore.h"
#include "model/SearchSwitches.h"
#include "preview/ImagePreview.h"
#include "preview/NewsTicker.h"
#include "search/EditingPause.h"
#include "service/ServiceClient.h"
#include "store/ResultsDatabase.h"
#include "store/StartupLoad.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <memory>
#include <vector>

class ContentSearch;
class Dialogs;
class MicroblogSearch;
class PushDispatcher;
class PushOutbox;
class PollingThread;
class SharedStoreRefresh;
class TitleSearch;
class UploadSender;
class WatchedUserSearch;
class Worker;

// One run of the program, the composition root: it owns the configuration, the results database, the alerts,
// the SMS queue, the uploader and the search modules, starts the workers and ends them. main() starts it;
// windows observe it and get from it the narrow parts they need.
class Monitor final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Monitor)

public:
    Monitor(QString dataDir, BuiltinSettings builtin, Dialogs& dialogs, QObject* parent = nullptr);
    ~Monitor() override;

    // Start-up: the configuration files, then the results database with the stored hits of the display window,
    // then the search modules. The service calls of the start go off the UI thread and report back later. False
    // when the results file cannot be opened (a box has said why): the program ends then.
    bool start();
    // The first show of the main window switches the intake timers on; later calls do nothing.
    void firstShow();
    // A desktop on a store several watchers share: from now on its grids take the rows the others store as well.
    void showOtherWatchersHits();
    // The first tick of Timer9: starts every worker once.
    void startWorkers();
    // Quitting: the timers stop, every worker and service call is asked to end at once, then all are joined.
    void shutdown();
    // Timer6: today's keyword ranking read again; a failed read is logged and announces nothing.
    void refreshRanking();
    // The category view stops Timer6 while it is open and starts it again when it closes.
    QTimer& rankingTimer() { return m_ranking; }

    const QString& dataDir() const { return m_dataDir; }
    const BuiltinSettings& builtin() const { return m_builtin; }
    ConfigStore& config() { return m_config; }
    // The settings of the current configuration.
    AppSettings settings() const { return m_config.current()->settings; }
    SearchSwitches& switches() { return m_switches; }
    // The parameters window's way to the settings of the running searches.
    RunSettings& runSettings() { return m_runSettings; }
    AlertCenter& alerts() { return m_alerts; }
    ResultsDatabase& database() { return m_database; }
    SmsQueue& smsQueue() { return m_smsQueue; }
    SmsAlerts& sms() { return m_sms; }
    SmsSender& smsSender() { return m_smsSender; }
    // The sending of alerts through the [push] channels; null without a channel or a store.
    PushDispatcher* pushDispatcher() { return m_pushDispatcher.get(); }
    // The [push] section as saved now: the channels it names send from now on (a send under way ends and its rows
    // go again); rows of a channel no longer named wait in the outbox.
    void applyPushSettings();
    ServiceClient& serviceClient() { return m_serviceClient; }
    UnattendedRestart& unattendedRestart() { return m_unattendedRestart; }
    // The tab strip's headlines, turned over by Timer8 and slid in by Timer11.
    NewsTicker& newsTicker() { return m_ticker; }
    ImagePreview& imagePreview() { return m_imagePreview; }

    TitleSearch& titles() { return *m_titles; }
    ContentSearch& contents() { return *m_contents; }
    MicroblogSearch& microblogs() { return *m_microblogs; }
    WatchedUserSearch& watchedUsers() { return *m_watchedUsers; }
    UploadSender& uploader() { return *m_uploader; }

    // The keyword editor holds the forum-list readers and both post intakes while it is open.
    EditingPause keywordEditingPause();
    // The site editor holds the forum-list readers; the title intake runs again when it closes.
    EditingPause siteEditingPause();
    // The microblog settings hold the microblog scanner alone; the other searches run on.
    EditingPause microblogEditingPause();
    // The watched-users window holds the user finder and the title search, and waits for the finder alone.
    WatchedUserEditingPause watchedUsersEditingPause();

    // Fetched once at start, off the UI thread; empty until cookieTableArrived (and after a failure).
    const CookieTable& cookieTable() const { return m_cookieTable; }
    // The lists of the last directory download; the site editor builds its tree from them.
    ForumDirectory& forumDirectory() { return m_forumDirectory; }

    // Texts of the status labels that the start-up decides.
    QString startStatusText() const { return m_startStatusText; }               // Label14
    QString restartStatusText() const;                                          // Label34
    QString watchedUserSummary() const { return m_startup.watchedUserSummary; } // Label47

signals:
    void workersStarted();
    // applyPushSettings() replaced the sending (pushDispatcher() may be another or null now).
    void pushDispatcherReplaced();
    // The start-up cookie table arrived, or its request failed (the table is then empty).
    void cookieTableArrived();
    // The forum directory of a new database was downloaded and stored, or its download failed.
    void directoryDownloadEnded();
    // Label14 changed: the SMS state decided at start, or the outcome of an application for a number.
    void startStatusTextChanged(const QString& text);
    void rankingRefreshed(const TodayRanking& ranking);

private:
    void getbase();
    bool getcount();
    void createSearches();
    void createUploader();
    void connectConfigurationChanges();
    void getyqcookie();
    ServiceClient stoppableServiceClient() const;
    void downloadDirectoryAtCreation();
    std::vector<Worker*> forumListReaders();
    std::vector<Worker*> allWorkers();
    void startThread(Worker& worker);
    void startMicroblogScanner();
    void setUpPush();

    QString m_dataDir;
    BuiltinSettings m_builtin;
    Dialogs& m_dialogs;
    ConfigStore m_config;
    SearchSwitches m_switches;
    RunSettings m_runSettings{m_config, m_switches};
    AlertCenter m_alerts;
    ResultsDatabase m_database;
    StartupContent m_startup;
    QString m_startStatusText;
    SmsQueue m_smsQueue;
    ServiceClient m_serviceClient{m_builtin};
    CookieTable m_cookieTable;
    ForumDirectory m_forumDirectory;

    std::unique_ptr<TitleSearch> m_titles;
    std::unique_ptr<ContentSearch> m_contents;
    std::unique_ptr<MicroblogSearch> m_microblogs;
    std::unique_ptr<WatchedUserSearch> m_watchedUsers;
    std::unique_ptr<UploadSender> m_uploader;
    std::unique_ptr<SharedStoreRefresh> m_sharedRefresh;
    std::unique_ptr<PushOutbox> m_pushOutbox;
    PushQueue m_pushQueue; // stores only until the store is open
    std::unique_ptr<PushDispatcher> m_pushDispatcher;

    // The UI timers that belong to no search module yet; each carries its old name.
    QTimer m_restartCountdown; // Timer5
    QTimer m_ranking;          // Timer6: today's keyword ranking
    QTimer m_smsSending;       // Timer7
    QTimer m_newsTicker;       // Timer8
    QTimer m_workerStart;      // Timer9: starts the workers, once
    QTimer m_tickerScrolling;  // Timer11
    UnattendedRestart m_unattendedRestart;
    // No child of this object: its Timer1 is the preview window's, this object's Timer1 the title intake's.
    ImagePreview m_imagePreview{m_dialogs, baseFetchSettings(m_builtin)};

    std::atomic<bool> m_stopping{false}; // ends the start-up requests in flight
    BackgroundCalls m_serviceCalls;      // the start-up service requests and the SMS requests
    SmsAlerts m_sms{m_smsQueue, stoppableServiceClient(), StoredParameters(m_database),
                    m_dialogs,  m_serviceCalls,           m_builtin.smsSupportContact};
    SmsSender m_smsSender{m_smsQueue, stoppableServiceClient(), m_serviceCalls};
    NewsTicker m_ticker{m_newsTicker, m_tickerScrolling,
                        NewsSource{m_builtin.newsHome, windowFetchSettings(m_builtin), m_serviceCalls, m_stopping}};
    std::vector<std::unique_ptr<PollingThread>> m_threads;
    bool m_shown = false;
    bool m_workersStarted = false;
    bool m_cookieTableArrived = false;
    bool m_microblogScannerStarted = false;
    bool m_shutDown = false;
};
