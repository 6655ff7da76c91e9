#include "app/Monitor.h"

#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "base/platform/Dialogs.h"
#include "base/work/PollingThread.h"
#include "base/work/Worker.h"
#include "search/content/ContentIntake.h"
#include "search/content/ContentMatcher.h"
#include "search/title/BoardScanner.h"
#include "search/title/TitleIntake.h"
#include "service/UploadSender.h"

#include <QDir>
#include <QTimer>
#include <algorithm>
#include <string_view>

namespace {
struct TimerSpec {
    const char* name;
    int intervalMs;
    bool activeAtCreation;
};

// The UI timers; each handler switches its own timer off on entry and on again on exit.
constexpr TimerSpec timerSpecs[] = {
    {"Timer1", 5000, false},  // title-hit intake
    {"Timer2", 1000, false},  // watched-user hit intake
    {"Timer3", 1000, false},  // content-hit intake
    {"Timer5", 1000, false},  // restart countdown
    {"Timer6", 30000, true},  // today's keyword ranking
    {"Timer7", 1000, false},  // SMS queue
    {"Timer8", 1000, true},   // news ticker
    {"Timer9", 1000, false},  // worker start, once
    {"Timer10", 1000, false}, // microblog hit intake
    {"Timer11", 10, false},   // ticker scrolling
};

// Switched on at the first show of the main window.
constexpr const char* timersOnAtFirstShow[] = {"Timer1", "Timer3", "Timer7", "Timer9", "Timer10", "Timer2"};
} // namespace

Monitor::Monitor(QString dataDir, BuiltinSettings builtin, Dialogs& dialogs, QObject* parent)
    : QObject(parent)
    , m_dataDir(std::move(dataDir))
    , m_builtin(std::move(builtin))
    , m_dialogs(dialogs)
{
    createTimers();
    connect(timer(QStringLiteral("Timer9")), &QTimer::timeout, this, &Monitor::startWorkers);
    connectTick("Timer1", &Monitor::titleTick);
    connect(this, &Monitor::directoryDownloadRequested, this, &Monitor::downloadDirectoryAtCreation);
    connectTick("Timer3", &Monitor::contentTick);
}

Monitor::~Monitor()
{
    shutdown();
}

void Monitor::createTimers()
{
    for (const TimerSpec& spec : timerSpecs) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QLatin1String(spec.name));
        timer->setInterval(spec.intervalMs);
        if (spec.activeAtCreation)
            timer->start();
    }
}

QTimer* Monitor::timer(const QString& name) const
{
    return findChild<QTimer*>(name, Qt::FindDirectChildrenOnly);
}

void Monitor::start()
{
    m_startStatusText = QStringLiteral("开始运行时间：") + DateFormats::longTime(Clock::now().time());
    getbase();
    getyqcookie();
    getcount();
    createScanners();
    createContentMatcher();
    createUploader();
}

void Monitor::createScanners()
{
    FetchSettings boardFetch;
    boardFetch.userAgent = FetchSettings::workerUserAgent();
    boardFetch.readTimeoutMs = 20000;
    boardFetch.connectTimeoutMs = m_builtin.connectTimeoutMs;
    auto scanner = std::make_unique<BoardScanner>(
        BoardScanner::Sources{m_config.siteLines, m_config.rules, m_config.settings, m_switches, m_builtin},
        boardFetch);
    m_boardScanner = scanner.get();
    addWorker(std::move(scanner));

    m_titleIntake = std::make_unique<TitleIntake>(
        TitleIntake::Context{*m_boardScanner, m_config.rules, m_config.settings, m_switches, m_builtin, m_database,
                             m_titleGrid, m_smsQueue, m_titleUploads});
    connect(m_titleIntake.get(), &TitleIntake::alertRequested, &m_alerts,
            [this](const PostAlertInput& hit) { m_alerts.postAlert(PostVariant::Title, hit); });
}

// A tick handler switches its timer off while it runs, so ticks never overlap, and on again after.
void Monitor::connectTick(const char* timerName, void (Monitor::*handler)())
{
    QTimer* tickTimer = timer(QLatin1String(timerName));
    connect(tickTimer, &QTimer::timeout, this, [this, tickTimer, handler] {
        tickTimer->stop();
        (this->*handler)();
        if (!m_shuttingDown)
            tickTimer->start();
    });
}

void Monitor::titleTick()
{
    if (m_titleIntake)
        m_titleIntake->tick();
}

// The content matcher reads the board scanner's candidates, so it is registered after it.
void Monitor::createContentMatcher()
{
    FetchSettings postFetch;
    postFetch.userAgent = FetchSettings::workerUserAgent();
    postFetch.readTimeoutMs = 10000;
    postFetch.connectTimeoutMs = m_builtin.connectTimeoutMs;
    auto matcher = std::make_unique<ContentMatcher>(
        ContentMatcher::Sources{m_boardScanner->candidates(), m_contentHits, m_config.rules, m_switches, m_builtin},
        postFetch);
    m_contentMatcher = matcher.get();
    addWorker(std::move(matcher));

    m_contentIntake = std::make_unique<ContentIntake>(
        ContentIntake::Context{*m_contentMatcher, m_contentHits, m_contentCursor, m_config.settings, m_switches,
                               m_database, m_contentGrid, m_smsQueue, m_contentUploads});
    connect(m_contentIntake.get(), &ContentIntake::alertRequested, &m_alerts,
            [this](const PostAlertInput& hit) { m_alerts.postAlert(PostVariant::Content, hit); });
}

void Monitor::contentTick()
{
    if (m_contentIntake)
        m_contentIntake->tick();
}

void Monitor::getbase()
{
    BaseLoad load = ConfigFiles(m_dataDir).getbase();
    m_config = std::move(load.config);
    const AppSettings& s = m_config.settings;
    m_switches.title = s.titleSearch;
    m_switches.content = s.contentSearch;
    m_switches.microblog = s.microblogSearch;
    m_switches.forumUser = s.forumUserSearch;
    for (const QString& message : std::as_const(load.messages))
        m_dialogs.inform(message);
}

void Monitor::getcount()
{
    const QString path = QDir(m_dataDir).filePath(ResultsDatabase::fileName());
    m_startup = ::getcount(m_database, path, m_config.settings, Clock::today());
    if (m_startup.directoryDownloadNeeded)
        emit directoryDownloadRequested();
    applyStartupRows();
    if (m_startup.smsTableRead && !m_startup.smsPhone)
        m_startStatusText = QStringLiteral("短信服务目前还未申请");
    if (m_startup.smsPhone)
        emit smsPhoneVerificationRequested(*m_startup.smsPhone);
}

void Monitor::applyStartupRows()
{
    // Loaded rows are the first entries of their queues, so the workers' duplicate checks know them and
    // the intakes start behind them.
    for (const auto& row : std::as_const(m_startup.watchedUserRows))
        m_watchedUserHits.append(row.record);
    for (const auto& row : std::as_const(m_startup.contentRows))
        m_contentHits.append(row.record);
    for (const auto& row : std::as_const(m_startup.microblogRows))
        m_microblogHits.append(row.record);
    // The grids take the loaded rows over as they are.
    m_watchedUserGrid.appendHits(std::move(m_startup.watchedUserRows));
    m_titleGrid.appendHits(std::move(m_startup.titleRows));
    m_contentGrid.appendHits(std::move(m_startup.contentRows));
    m_microblogGrid.appendHits(std::move(m_startup.microblogRows));
    m_watchedUserCursor = m_watchedUserHits.size();
    m_contentCursor = m_contentHits.size();
    m_microblogCursor = m_microblogHits.size();
}

QString Monitor::restartStatusText() const
{
    const RestartSetting& restart = m_startup.restart;
    if (!restart.isOn())
        return QStringLiteral("无人值守状态关闭");
    return QStringLiteral("离重启还有") + restart.hours + QStringLiteral(":00:00");
}

void Monitor::firstShow()
{
    if (m_shown)
        return;
    m_shown = true;
    for (const char* name : timersOnAtFirstShow)
        timer(QLatin1String(name))->start();
    QTimer* restartCountdown = timer(QStringLiteral("Timer5"));
    if (m_startup.restart.isOn())
        restartCountdown->start();
    else
        restartCountdown->stop();
}

void Monitor::addWorker(std::unique_ptr<Worker> worker)
{
    m_workers.push_back(std::move(worker));
}

void Monitor::startWorkers()
{
    timer(QStringLiteral("Timer9"))->stop();
    if (m_workersStarted)
        return;
    m_workersStarted = true;
    for (const auto& worker : m_workers) {
        auto thread = std::make_unique<PollingThread>(*worker);
        thread->start();
        m_threads.push_back(std::move(thread));
    }
    emit workersStarted();
}

void Monitor::shutdown()
{
    m_shuttingDown = true;
    timer(QStringLiteral("Timer1"))->stop();
    timer(QStringLiteral("Timer3"))->stop();
    // Threads go first: no worker may outlive the queues and switches it uses.
    for (const auto& thread : m_threads)
        thread->stop();
    m_threads.clear();
}

std::vector<Worker*> Monitor::workers(std::span<const char* const> threadNames) const
{
    std::vector<Worker*> found;
    for (const std::string_view name : threadNames) {
        const auto named = [name](const auto& worker) { return worker->threadName() == name; };
        if (const auto it = std::find_if(m_workers.begin(), m_workers.end(), named); it != m_workers.end())
            found.push_back(it->get());
    }
    return found;
}

bool Monitor::saveRules(const QStringList& ruleLines)
{
    const bool written = ConfigFiles(m_dataDir).writeRules(ruleLines);
    m_config.ruleLines = ruleLines;
    m_config.rules = rulesOfLines(ruleLines);
    if (m_titleIntake)
        m_titleIntake->rulesChanged();
    return written;
}

bool Monitor::saveSites(const QStringList& siteLines)
{
    const bool written = ConfigFiles(m_dataDir).writeSites(siteLines);
    m_config.siteLines = siteLines;
    m_config.sites = parseSiteRecords(siteLines);
    return written;
}

void Monitor::getyqcookie()
{
    m_cookieTable = m_serviceClient.getyqcookie();
}

void Monitor::getcityadress()
{
    ::getcityadress(m_serviceClient, m_database, m_forumDirectory);
}

// New directory tables are filled at once; a failure leaves them for the site editor's "更新数据".
void Monitor::downloadDirectoryAtCreation()
{
    try {
        getcityadress();
    } catch (const std::exception&) {
        // Nothing is shown at creation.
    }
}

void Monitor::createUploader()
{
    auto uploader =
        std::make_unique<UploadSender>(UploadSender::Queues{m_titleUploads, m_contentUploads, m_microblogUploads},
                                       m_builtin, m_config.settings.serverUrl);
    m_uploader = uploader.get();
    addWorker(std::move(uploader));
}
