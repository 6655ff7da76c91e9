/*
 * Ties a watcher's run together: it loads the configuration, opens the results store, and creates
 * the four searches and the uploader. It also owns the timers, the worker threads and the push
 * dispatcher. The calls must come in order: start has to succeed before firstShow, which resumes
 * the intake timers and starts the worker-start timer. startWorkers then gives each worker a
 * polling thread, and the microblog scanner joins only once the cookie table has also arrived.
 * shutdown runs once: it stops the timers and intakes and asks every thread to stop before it
 * joins any; the destructor calls it as well.
 */
#include "app/Monitor.h"

#include "alerts/push/PushChannels.h"
#include "alerts/push/PushDispatcher.h"
#include "base/log/LogCategories.h"
#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "base/platform/Dialogs.h"
#include "base/work/PollingThread.h"
#include "base/work/Worker.h"
#include "config/PushSettings.h"
#include "search/SharedStoreRefresh.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogScanner.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/TitleSearch.h"
#include "search/watchedusers/WatchedUserSearch.h"
#include "service/UploadSender.h"
#include "store/PushOutbox.h"
#include "store/ResultsFile.h"
#include "store/StoreEngine.h"
#include "store/StoreStatistics.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

namespace {
// Names the timer, sets its interval and starts it only when asked. Two of the others are started
// later by firstShow.
void setUpTimer(QTimer& timer, const char* name, int intervalMs, bool activeAtCreation)
{
    timer.setObjectName(QLatin1String(name));
    timer.setInterval(intervalMs);
    if (activeAtCreation)
        timer.start();
}

// After a restart the session starts this program again, on the same data directory.
AutostartEntry autostartEntry(const QString& dataDir)
{
    // The entry starts the application's own executable with --data-dir and this data directory.
    return AutostartEntry(QStringLiteral("vestrel"),
                          {QCoreApplication::applicationFilePath(), QStringLiteral("--data-dir"), dataDir});
}
} // namespace

Monitor::Monitor(QString dataDir, BuiltinSettings builtin, Dialogs& dialogs, QObject* parent)
    : QObject(parent)
    , m_dataDir(std::move(dataDir))
    , m_builtin(std::move(builtin))
    , m_dialogs(dialogs)
    , m_config(m_dataDir)
    , m_unattendedRestart(m_restartCountdown, m_dialogs, StoredParameters(m_database), autostartEntry(m_dataDir),
                          m_builtin.restartCommand)
{
    // Parenting makes the timers children of the monitor, so the findChildren call in shutdown
    // reaches all of them.
    for (QObject* timer : std::initializer_list<QObject*>{&m_restartCountdown, &m_ranking, &m_smsSending, &m_newsTicker,
                                                          &m_workerStart, &m_tickerScrolling})
        timer->setParent(this);
    // The SMS queue's ownHitsOnly is on exactly when a database URL is built in.
    m_smsQueue.ownHitsOnly = !m_builtin.databaseUrl.isEmpty();
    setUpTimer(m_restartCountdown, "Timer5", 1000, false);
    // Only the ranking and news ticker timers run from construction; the rest wait.
    setUpTimer(m_ranking, "Timer6", 30000, true);
    setUpTimer(m_smsSending, "Timer7", 1000, false);
    setUpTimer(m_newsTicker, "Timer8", 1000, true);
    setUpTimer(m_workerStart, "Timer9", 1000, false);
    setUpTimer(m_tickerScrolling, "Timer11", 10, false);
    // The worker-start timer acts once: startWorkers stops it first. firstShow starts it, so the
    // workers start about a second after the first show.
    connect(&m_workerStart, &QTimer::timeout, this, &Monitor::startWorkers);
    connect(&m_ranking, &QTimer::timeout, this, &Monitor::refreshRanking);
    // Each second of the SMS timer gives the SMS sender one tick.
    connect(&m_smsSending, &QTimer::timeout, this, [this] { m_smsSender.tick(); });
    connect(&m_sms, &SmsAlerts::statusTextChanged, this, [this](const QString& text) {
        // The text is kept as well as signalled, so a view made later can still read the latest
        // status.
        m_startStatusText = text;
        emit startStatusTextChanged(text);
    });
    connectConfigurationChanges();
}

Monitor::~Monitor()
{
    // shutdown returns at once when it has already run, so an earlier explicit shutdown is not
    // repeated.
    shutdown();
}

bool Monitor::start()
{
    // Set before the configuration loads; later SMS status changes replace it.
    m_startStatusText = QStringLiteral("开始运行时间：") + DateFormats::longTime(Clock::now().time());
    getbase();
    getyqcookie();
    // Only the store step can end the start; the configuration load and the cookie request go
    // ahead whatever happens.
    if (!getcount())
        return false;
    // The searches take the rows that getcount put in m_startup. The uploader needs the searches'
    // upload queues, so it comes after them.
    createSearches();
    createUploader();
    // The dispatcher exists only when the store opened and at least one push channel is set up.
    if (m_pushDispatcher)
        m_pushDispatcher->start();
    return true;
}

void Monitor::getbase()
{
    const QStringList messages = m_config.load(m_builtin.serviceBase);
    const AppSettings& s = m_config.current()->settings;
    m_switches.title = s.titleSearch;
    m_switches.content = s.contentSearch;
    m_switches.microblog = s.microblogSearch;
    m_switches.forumUser = s.forumUserSearch;
    // The switches are copied first; each message from loading is then shown through the dialogs.
    for (const QString& message : messages)
        m_dialogs.inform(message);
}

// The cookie table is the microblog scanner's; the scanner starts once it has arrived or failed.
void Monitor::getyqcookie()
{
    m_serviceCalls.start([this] { return stoppableServiceClient().getyqcookie(); },
                         [this](CookieTable table) {
                             m_cookieTable = std::move(table);
                             // The flag tells startMicroblogScanner that the table is here,
                             // whichever of this and startWorkers comes second.
                             m_cookieTableArrived = true;
                             startMicroblogScanner();
                             emit cookieTableArrived();
                         });
}

// A client of the run's own, on the pool's thread, that quitting interrupts.
ServiceClient Monitor::stoppableServiceClient() const
{
    ServiceClient client(m_builtin);
    // The client watches m_stopping, which shutdown sets, so a call in flight can be interrupted.
    client.watchStop(m_stopping);
    return client;
}

bool Monitor::getcount()
{
    const QString location = ResultsDatabase::location(m_dataDir, m_builtin.databaseUrl);
    // A run on a results file it cannot open would store nothing: it ends instead. What is not an SQLite file at all
    // is set aside, and the run makes a new one.
    const bool inFile = engineOfLocation(location) == StoreEngine::Sqlite;
    // A false result of the set-aside ends the start before the store is opened.
    if (inFile && !ResultsFile::setAsideIfForeign(location, m_dialogs))
        return false;
    // Fills m_startup: whether the store opened, the failure, each search's rows, the restart
    // state, the SMS phone and the last ids.
    m_startup = ::getcount(m_database, location, m_config.current()->settings, Clock::today());
    // Only a file store that failed to open ends the start; a store at an address that failed to
    // open lets the run go on.
    if (inFile && !m_startup.databaseOpen) {
        ResultsFile::reportUnopenable(location, *m_startup.failure, m_dialogs);
        return false;
    }
    // Push needs an open store, because its outbox lives there.
    if (m_startup.databaseOpen)
        setUpPush();
    m_unattendedRestart.load(m_startup.restart);
    if (m_startup.directoryDownloadNeeded)
        downloadDirectoryAtCreation();
    // A read SMS table with no phone is reported. A stored phone is verified. An unread table does
    // neither.
    if (m_startup.smsTableRead && !m_startup.smsPhone)
        m_sms.noNumberStored();
    if (m_startup.smsPhone)
        m_sms.verify(*m_startup.smsPhone);
    return true;
}

// New directory tables are filled as soon as the download arrives; a failure leaves them for the site editor's
// "更新数据".
void Monitor::downloadDirectoryAtCreation()
{
    m_serviceCalls.start(
        [this]() -> std::optional<ForumDirectory> {
            try {
                // A fetch error becomes an empty result, so the second step still runs and signals
                // the end.
                return stoppableServiceClient().yqgetadress();
            } catch (const FetchError& error) {
                qCWarning(lcService) << "the forum directory of the new database was not downloaded:" << error.what();
                return std::nullopt;
            }
        },
        [this](const std::optional<ForumDirectory>& directory) {
            try {
                if (directory)
                    storeForumDirectory(StoredForumDirectory(m_database), *directory, m_forumDirectory);
            } catch (const DatabaseError& error) {
                qCWarning(lcStore) << "the forum directory of the new database was not stored:" << error.what();
            }
            // Emitted whether the download and storing worked or not.
            emit directoryDownloadEnded();
        });
}

// The rows of a shared store carry the watcher that stored them: the machine and the data directory name it, the
// same after a restart.
void Monitor::setUpPush()
{
    const PushSettings settings = PushSettings::load(m_dataDir);
    std::vector<std::unique_ptr<PushChannel>> channels = makePushChannels(settings, baseFetchSettings(m_builtin));
    // With no channel configured, no outbox, queue or dispatcher is made.
    if (channels.empty())
        return;
    QStringList names;
    for (const auto& channel : channels)
        names.append(channel->name());
    // The watcher's name is the host name, a colon and the absolute data directory, so it stays
    // the same across restarts on the same machine.
    m_pushOutbox = std::make_unique<PushOutbox>(m_database, QSysInfo::machineHostName() + QLatin1Char(':') +
                                                                QDir(m_dataDir).absolutePath());
    // The channel names are read before the channels are moved into the dispatcher.
    m_pushQueue = PushQueue(m_pushOutbox.get(), names, settings.kinds);
    m_pushDispatcher = std::make_unique<PushDispatcher>(*m_pushOutbox, std::move(channels), this);
}

void Monitor::applyPushSettings()
{
    if (m_pushDispatcher)
        m_pushDispatcher->stop();
    m_pushDispatcher.reset();
    // The queue is cleared before setUpPush, so nothing is queued if no channel is left.
    m_pushQueue = PushQueue();
    setUpPush();
    if (m_pushDispatcher)
        m_pushDispatcher->start();
    // Emitted even when no new dispatcher was made.
    emit pushDispatcherReplaced();
}

void Monitor::createSearches()
{
    // All four searches share one bundle: the same configuration snapshot, switches, store, queues
    // and alerts.
    const SearchServices services{m_config.snapshot(), m_switches, m_builtin, m_database,
                                  m_pushQueue,         m_smsQueue, m_alerts};
    m_watchedUsers = std::make_unique<WatchedUserSearch>(services, std::move(m_startup.watchedUsers),
                                                         std::move(m_startup.watchedUserRows), this);
    m_titles = std::make_unique<TitleSearch>(services, std::move(m_startup.titleRows), this);
    // The content search takes the title search, so titles must be created first.
    m_contents = std::make_unique<ContentSearch>(services, *m_titles, std::move(m_startup.contentRows), this);
    m_microblogs = std::make_unique<MicroblogSearch>(services, std::move(m_startup.microblogRows), this);
}

void Monitor::createUploader()
{
    m_uploader = std::make_unique<UploadSender>(
        UploadSender::Queues{m_titles->uploads(), m_contents->uploads(), m_microblogs->uploads()}, m_builtin,
        m_config.current()->settings.serverUrl);
}

// Every change of the lists goes through the store, which is also where the title intake learns to match again.
void Monitor::connectConfigurationChanges()
{
    connect(&m_config, &ConfigStore::rulesChanged, this, [this] {
        // A configuration change can arrive before start creates the searches; this check skips it
        // then.
        if (m_titles)
            m_titles->rulesChanged();
    });
    connect(&m_config, &ConfigStore::sitesChanged, this, [this](WalkRestart restart) {
        if (m_titles)
            m_titles->sitesChanged(restart);
    });
}

void Monitor::refreshRanking()
{
    try {
        emit rankingRefreshed(TodayRanking::read(StoreStatistics(m_database)));
    } catch (const DatabaseError& error) {
        // A store error is only logged, and no new ranking is emitted.
        qCWarning(lcStore) << "today's keyword ranking was not read:" << error.what();
    }
}

QString Monitor::restartStatusText() const
{
    return m_unattendedRestart.statusText();
}

void Monitor::firstShow()
{
    // Acts only once, and not at all after shutdown. It needs the searches, so start must have
    // succeeded.
    if (m_shown || m_shutDown)
        return;
    m_shown = true;
    m_titles->intakeTimer().resume();
    m_contents->intakeTimer().resume();
    m_microblogs->intakeTimer().resume();
    m_watchedUsers->intakeTimer().resume();
    for (QTimer* timer : {&m_smsSending, &m_workerStart})
        timer->start();
    m_unattendedRestart.begin();
}

std::vector<Worker*> Monitor::forumListReaders()
{
    // The title, content and watched-user workers are the forum-list readers; the microblog
    // workers and the uploader are not.
    std::vector<Worker*> readers = m_titles->workers();
    for (SearchModule* module : std::initializer_list<SearchModule*>{m_contents.get(), m_watchedUsers.get()}) {
        for (Worker* worker : module->workers())
            readers.push_back(worker);
    }
    return readers;
}

std::vector<Worker*> Monitor::allWorkers()
{
    std::vector<Worker*> workers = forumListReaders();
    workers.push_back(m_uploader.get());
    return workers;
}

void Monitor::startWorkers()
{
    m_workerStart.stop();
    // A second timeout, or a call after shutdown, returns without starting anything.
    if (m_workersStarted || m_shutDown)
        return;
    m_workersStarted = true;
    for (Worker* worker : allWorkers())
        startThread(*worker);
    // Starts the scanner here when the cookie table came first.
    startMicroblogScanner();
    emit workersStarted();
    m_ticker.getbaidunews();
}

void Monitor::startThread(Worker& worker)
{
    auto thread = std::make_unique<PollingThread>(worker);
    thread->start();
    // The threads are kept so shutdown can ask each one to stop and then join it.
    m_threads.push_back(std::move(thread));
}

// The scanner chooses its cookies from the start-up cookie table, so it waits for the table (or its failure) and
// for the start of the other workers, whichever comes last.
void Monitor::startMicroblogScanner()
{
    // Called both from the cookie callback and from startWorkers; the flags let only the call that
    // finds both ready go on, and only once.
    if (!m_workersStarted || !m_cookieTableArrived || m_microblogScannerStarted || m_shutDown)
        return;
    m_microblogScannerStarted = true;
    m_microblogs->scanner().setCookieTable(m_cookieTable);
    for (Worker* worker : m_microblogs->workers())
        startThread(*worker);
}

EditingPause Monitor::keywordEditingPause()
{
    // Keyword editing holds the forum-list readers and puts the title and content intake timers in
    // the pause's second list; site editing below lists only the title intake timer, in the third.
    return EditingPause(m_switches, {forumListReaders(), {&m_titles->intakeTimer(), &m_contents->intakeTimer()}, {}});
}

EditingPause Monitor::siteEditingPause()
{
    return EditingPause(m_switches, {forumListReaders(), {}, {&m_titles->intakeTimer()}});
}

EditingPause Monitor::microblogEditingPause()
{
    return EditingPause(m_switches, {m_microblogs->workers(), {}, {}});
}

WatchedUserEditingPause Monitor::watchedUsersEditingPause()
{
    return WatchedUserEditingPause(m_switches, m_watchedUsers->workers());
}

void Monitor::showOtherWatchersHits()
{
    // The refresh starts only on a built-in database URL whose store opened, after the searches
    // exist, once, and never after shutdown.
    if (m_builtin.databaseUrl.isEmpty() || !m_startup.databaseOpen || !m_titles || m_sharedRefresh || m_shutDown)
        return;
    m_sharedRefresh = std::make_unique<SharedStoreRefresh>(
        m_database, m_config.snapshot(),
        SharedStoreRefresh::Grids{m_titles->grid(), m_contents->grid(), m_microblogs->grid(), m_watchedUsers->grid()},
        m_startup.lastIds);
    m_sharedRefresh->start();
}

void Monitor::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // Every child timer stops, including the six made in the constructor.
    for (QTimer* timer : findChildren<QTimer*>())
        timer->stop();
    if (m_sharedRefresh)
        m_sharedRefresh->stop();
    // A search can be null when start ended early, so each one is checked.
    if (m_titles)
        m_titles->intakeTimer().halt();
    if (m_contents)
        m_contents->intakeTimer().halt();
    if (m_microblogs)
        m_microblogs->intakeTimer().halt();
    if (m_watchedUsers)
        m_watchedUsers->intakeTimer().halt();
    // Every thread and request is asked first, so the transfers in flight end together; no worker may outlive
    // the queues and switches it uses.
    m_stopping = true;
    if (m_pushDispatcher)
        m_pushDispatcher->stop();
    for (const auto& thread : m_threads)
        thread->requestStop();
    m_imagePreview.stop();
    // Joining only after every thread was asked lets them all stop together rather than one after
    // another.
    for (const auto& thread : m_threads)
        thread->join();
    m_threads.clear();
    // The service calls are waited for last; their clients watch m_stopping, which is already set.
    m_serviceCalls.join();
}
