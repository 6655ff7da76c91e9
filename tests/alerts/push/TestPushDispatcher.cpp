/*
 * Tests the push dispatcher against a fake web server and a fixed clock, as it drains a store's
 * outbox of hits through push channels. Each test fills an Outbox with numbered hits and wraps one
 * channel in a PushDispatcher: a webhook, a WeCom robot or the in-memory RecordingChannel. It then
 * calls tickAndSettle while moving Clock forward and reads the outcome from the server's recorded
 * requests, the first outbox row and the dispatcher's statuses. init pins the clock to startOfRun
 * before every test and cleanup releases it. initTestCase must start the shared test stores before
 * any Outbox asks them for a location.
 */
#include "alerts/push/PushChannels.h"
#include "alerts/push/PushDispatcher.h"
#include "alerts/push/RobotChannels.h"
#include "alerts/push/WebhookChannel.h"
#include "base/log/LogFile.h"
#include "base/platform/Clock.h"
#include "config/PushSettings.h"
#include "fakeweb/FakeWeb.h"
#include "store/PushOutbox.h"
#include "store/ResultsDatabase.h"
#include "support/TestStores.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {
// Local-time instant that init sets the clock to and that every hit carries as its found time;
// tests add seconds to it to step past a pause.
const QDateTime startOfRun(QDate(2024, 5, 10), QTime(9, 30, 0));

PushHit hitNumber(int n)
{
    return {.kind = u"title"_s,
            .site = u"本地论坛"_s,
            .title = u"第%1帖：市长来了"_s.arg(n),
            .keywords = u"市长,拆迁"_s,
            .link = u"http://bbs.example.cn/t/%1.html"_s.arg(n),
            .found = startOfRun,
            .text = u"2024/5/10 9:30:00在《本地论坛》发现【第%1帖：市长来了】"_s.arg(n)};
}

// A channel that notes the hits of every message it is handed; its first failures attempts fail.
class RecordingChannel final : public PushChannel {
public:
    // perMinute is reported as the channel's message rate, mostHits caps how many hits fitting
    // lets into one message, and failures is how many of the first sends return a failure.
    RecordingChannel(int perMinute, qsizetype mostHits, int failures)
        : m_perMinute(perMinute)
        , m_mostHits(mostHits)
        , m_failures(failures)
    {}

    QString name() const override { return u"wecom"_s; }
    QString host() const override { return u"qyapi.example.cn"_s; }
    int messagesPerMinute() const override { return m_perMinute; }
    // With 5 hits waiting and a cap of 3 it answers 3; with 2 waiting it answers 2.
    qsizetype fitting(const QList<PushHit>& hits) const override { return std::min(hits.size(), m_mostHits); }
    PushAttempt send(const QList<PushHit>& hits, const std::atomic<bool>&) override
    {
        // send, attempts and delivered all take this one mutex, so the test's readings never
        // overlap a send.
        const std::lock_guard lock(m_mutex);
        // Failed attempts are counted too, which lets the burst test see its 4 failures among the
        // attempts.
        ++m_attempts;
        // The first m_failures calls fail with an HTTP 500 reason and record nothing; later calls
        // record the link of each hit handed over.
        if (m_failures > 0) {
            --m_failures;
            return {.delivered = false, .reason = u"HTTP 500"_s};
        }
        for (const PushHit& hit : hits)
            m_delivered.append(hit.link);
        return {.delivered = true, .reason = {}};
    }
    int attempts() const
    {
        const std::lock_guard lock(m_mutex);
        return m_attempts;
    }
    QStringList delivered() const
    {
        const std::lock_guard lock(m_mutex);
        return m_delivered;
    }

private:
    int m_perMinute;
    qsizetype m_mostHits;
    // mutable so the const readers can lock it.
    mutable std::mutex m_mutex;
    int m_failures;
    int m_attempts = 0;
    QStringList m_delivered;
};

// A store with its outbox holding hits for one channel.
struct Outbox {
    // Members are built in declaration order: location needs dir to exist and outbox takes
    // database, so neither may move above what it uses.
    QTemporaryDir dir;
    QString location = TestStores::ofThisRun().freshLocation(dir);
    ResultsDatabase database{u"push-dispatcher-test"_s};
    PushOutbox outbox{database, u"watcher"_s};

    Outbox(const QString& channel, int hits)
    {
        // Opens the store first, then queues hits 1 to hits for the one named channel.
        database.openOrCreate(location);
        for (int n = 1; n <= hits; ++n)
            outbox.enqueue(channel, hitNumber(n));
    }
    // attempts, next attempt (seconds after the first attempt) and state of the first row.
    struct Row {
        int attempts = 0;
        // Both times are read as milliseconds since the epoch, as retriesBackOffThenGiveUp
        // compares them with Clock::now(); the tests treat sent "0" as waiting, "1" as delivered
        // and "2" as given up.
        qint64 firstAttemptMs = 0;
        qint64 nextAttemptMs = 0;
        QString sent;
    };
    Row firstRow() const
    {
        QSqlQuery query(database.connection());
        // Only the row with the lowest ID is read; a failing query or empty table yields a default
        // Row whose sent is empty, which also ends the retry loop.
        if (!query.exec(u"select attempts, first_attempt, next_attempt, sent from push_outbox order by ID"_s) ||
            !query.next())
            return {};
        return {query.value(0).toInt(), query.value(1).toLongLong(), query.value(2).toLongLong(),
                query.value(3).toString()};
    }
};

// Collects the link of each entry under "hits" in order; a body that is not a JSON object gives an
// empty list.
QStringList linksIn(const QByteArray& body)
{
    QStringList links;
    for (const QJsonValue& hit : QJsonDocument::fromJson(body).object().value(u"hits"_s).toArray())
        links.append(hit.toObject().value(u"link"_s).toString());
    return links;
}

// The dispatcher takes the single webhook channel; the caller must keep outbox alive for as long
// as the dispatcher.
std::unique_ptr<PushDispatcher> webhookDispatcher(PushOutbox& outbox, const QString& address)
{
    std::vector<std::unique_ptr<PushChannel>> channels;
    channels.push_back(std::make_unique<WebhookChannel>(address, FetchSettings{}));
    return std::make_unique<PushDispatcher>(outbox, std::move(channels));
}

// A webhook that answers 500 with one hit waiting for it, while the log goes to a file of its own.
struct FailingWebhook {
    // Declared before web and store so the log directory exists when the constructor body installs
    // the log file in it.
    QTemporaryDir logDir;
    FakeWeb web;
    Outbox store{u"webhook"_s, 1};

    FailingWebhook()
    {
        // Installs a process-wide log file before any dispatcher is made, so send lines land where
        // log() reads; the destructor uninstalls it.
        LogFile::install(logDir.filePath(LogFile::fileName()));
        web.serveForm("/hook", FakeReply::error(500));
    }
    ~FailingWebhook() { LogFile::uninstall(); }
    // Copies are deleted because each copy's destructor would uninstall the one shared log file.
    FailingWebhook(const FailingWebhook&) = delete;
    FailingWebhook& operator=(const FailingWebhook&) = delete;

    QByteArray log() const
    {
        QFile file(logDir.filePath(LogFile::fileName()));
        // A missing or unreadable log reads as empty, so the contains checks fail instead of
        // throwing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// One tick, and the end of the send it started.
bool tickAndSettle(PushDispatcher& dispatcher)
{
    // A tick may leave a send running; waiting until isSending is false lets the checks see its
    // result. qWaitFor returns false after its default 5 seconds, which the callers' QVERIFY
    // reports.
    dispatcher.tick();
    return QTest::qWaitFor([&dispatcher] { return !dispatcher.isSending(); });
}
} // namespace

class TestPushDispatcher final : public QObject {
    Q_OBJECT

private slots:
    // The shared test stores must run before any Outbox asks them for a fresh location.
    void initTestCase() { QVERIFY2(TestStores::ofThisRun().start(), qPrintable(TestStores::ofThisRun().error())); }
    void cleanupTestCase() { TestStores::ofThisRun().stop(); }
    // A pinned clock makes pauses and status times exact; cleanup unpins it so no test inherits
    // another's time.
    void init() { Clock::setFixedNow(startOfRun); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void webhookBodyHoldsEveryFieldAsText();
    void failedMessagesAreRetriedAndDeliveredOnce();
    void robotRefusalIsRetriedAndDeliveredOnce();
    void retriesBackOffThenGiveUp();
    void secretOfTheAddressStaysOutOfTheLog();
    void burstIsJoinedWithinTheMinutesLimit();
    void factoryMakesTheWebhookOfAnHttpAddressOnly();
};

void TestPushDispatcher::webhookBodyHoldsEveryFieldAsText()
{
    // Builds the body for hit 7 directly, without sending, and takes its first entry under "hits".
    const QJsonObject hit = QJsonDocument::fromJson(WebhookChannel::body({hitNumber(7)}))
                                .object()
                                .value(u"hits"_s)
                                .toArray()
                                .at(0)
                                .toObject();
    QCOMPARE(hit.value(u"kind"_s).toString(), u"title"_s);
    QCOMPARE(hit.value(u"site"_s).toString(), u"本地论坛"_s);
    QCOMPARE(hit.value(u"title"_s).toString(), u"第7帖：市长来了"_s);
    QCOMPARE(hit.value(u"keywords"_s).toString(), u"市长,拆迁"_s);
    QCOMPARE(hit.value(u"link"_s).toString(), u"http://bbs.example.cn/t/7.html"_s);
    // startOfRun is in local time, so the offset depends on the machine; the pattern accepts any
    // ±hh:mm and the ISODate round trip checks the instant itself.
    const QString found = hit.value(u"found"_s).toString();
    QVERIFY2(QRegularExpression(u"^2024-05-10T09:30:00[+-]\\d\\d:\\d\\d$"_s).match(found).hasMatch(),
             qPrintable(found));
    QCOMPARE(QDateTime::fromString(found, Qt::ISODate), startOfRun);
    // With fixed zones the text is exact: +8 h gives +08:00 and -12600 s gives -03:30.
    QCOMPARE(WebhookChannel::foundText(QDateTime(QDate(2024, 5, 10), QTime(9, 30), QTimeZone(8 * 3600))),
             u"2024-05-10T09:30:00+08:00"_s);
    QCOMPARE(WebhookChannel::foundText(QDateTime(QDate(2024, 5, 10), QTime(9, 30), QTimeZone(-(3 * 3600 + 1800)))),
             u"2024-05-10T09:30:00-03:30"_s);
}

// The receiver answers 500 twice, then takes the message: its hits arrive once, each after its pause.
void TestPushDispatcher::failedMessagesAreRetriedAndDeliveredOnce()
{
    FakeWeb web;
    web.serveForm("/hook", FakeReply::error(500));
    Outbox store(u"webhook"_s, 3);
    const std::unique_ptr<PushDispatcher> owned = webhookDispatcher(store.outbox, web.url(u"/hook"_s));
    PushDispatcher& dispatcher = *owned;

    // Timeline: the attempt at 0 s fails, a second tick at 0 s sends nothing, the attempt at 5 s
    // fails and sets a 10 s pause, so 15 s is the first due time after the reply turns to ok.
    QVERIFY(tickAndSettle(dispatcher));
    QCOMPARE(web.requestsTo("/hook").size(), 1);
    QVERIFY(tickAndSettle(dispatcher)); // not due yet
    QCOMPARE(web.requestsTo("/hook").size(), 1);
    Clock::setFixedNow(startOfRun.addSecs(5));
    QVERIFY(tickAndSettle(dispatcher));
    QCOMPARE(web.requestsTo("/hook").size(), 2);
    QCOMPARE(dispatcher.statuses().at(0).delivered, false);
    web.serveForm("/hook", FakeReply::page("ok", "text/plain"));
    Clock::setFixedNow(startOfRun.addSecs(15));
    QVERIFY(tickAndSettle(dispatcher));
    // A tick an hour later must send nothing more, so the request count stays at 3 and delivered
    // rows are never sent again.
    Clock::setFixedNow(startOfRun.addSecs(3600));
    QVERIFY(tickAndSettle(dispatcher));

    const QList<FakeRequest> requests = web.requestsTo("/hook");
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.last().header("Content-Type"), QByteArray("application/json; charset=utf-8"));
    // All three queued hits went out together in the one accepted message, in queue order.
    QCOMPARE(linksIn(requests.last().body), (QStringList{hitNumber(1).link, hitNumber(2).link, hitNumber(3).link}));
    QCOMPARE(store.firstRow().sent, u"1"_s);
    // The status keeps the time of the delivering attempt, 15 s, not that of the later idle tick.
    QCOMPARE(dispatcher.statuses(),
             (QList<PushChannelStatus>{
                 {.channel = u"webhook"_s, .time = startOfRun.addSecs(15), .delivered = true, .reason = {}}}));
}

// A WeCom robot answers 500, then refuses with an error code, then takes the message: each hit reaches the group
// once, in the message that was taken.
void TestPushDispatcher::robotRefusalIsRetriedAndDeliveredOnce()
{
    FakeWeb web;
    web.serveForm("/robot", FakeReply::error(500));
    Outbox store(u"wecom"_s, 3);
    std::vector<std::unique_ptr<PushChannel>> channels;
    channels.push_back(std::make_unique<WeComRobot>(web.url(u"/robot?key=k1"_s), FetchSettings{}));
    PushDispatcher dispatcher(store.outbox, std::move(channels));

    // Same 0 s, 5 s, 15 s timeline as the webhook test; the second answer is HTTP 200 with a
    // non-zero errcode in its JSON, which must count as a failure too.
    QVERIFY(tickAndSettle(dispatcher));
    web.serveForm("/robot",
                  FakeReply::page(R"({"errcode":310000,"errmsg":"keywords not in content"})", "application/json"));
    Clock::setFixedNow(startOfRun.addSecs(5));
    QVERIFY(tickAndSettle(dispatcher));
    QCOMPARE(dispatcher.statuses().at(0).delivered, false);
    // The reason carries the refusal code from the answer's body.
    QVERIFY2(dispatcher.statuses().at(0).reason.contains(u"310000"_s), qPrintable(dispatcher.statuses().at(0).reason));
    web.serveForm("/robot", FakeReply::page(R"({"errcode":0,"errmsg":"ok"})", "application/json"));
    Clock::setFixedNow(startOfRun.addSecs(15));
    QVERIFY(tickAndSettle(dispatcher));
    Clock::setFixedNow(startOfRun.addSecs(3600));
    QVERIFY(tickAndSettle(dispatcher));

    const QList<FakeRequest> requests = web.requestsTo("/robot");
    QCOMPARE(requests.size(), 3);
    const QString taken = QJsonDocument::fromJson(requests.last().body)
                              .object()
                              .value(u"text"_s)
                              .toObject()
                              .value(u"content"_s)
                              .toString();
    // Each hit's text appears exactly once in the accepted message, so retries doubled nothing.
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(taken.count(hitNumber(n).text), 1);
    QCOMPARE(store.firstRow().sent, u"1"_s);
    QVERIFY(dispatcher.statuses().at(0).delivered);
}

// Each failure puts the next attempt off by 5 s, doubling up to 10 minutes; 24 hours after the first attempt the row
// is given up with a log line that names the channel and host.
void TestPushDispatcher::retriesBackOffThenGiveUp()
{
    // FailingWebhook answers 500 to every request and holds one waiting hit.
    FailingWebhook hook;
    Outbox& store = hook.store;
    const std::unique_ptr<PushDispatcher> owned = webhookDispatcher(store.outbox, hook.web.url(u"/hook"_s));
    PushDispatcher& dispatcher = *owned;

    QList<qint64> pauses;
    // Each pass jumps the clock straight to the row's next attempt. 400 passes bound the loop,
    // well above the roughly 150 attempts that fit 24 hours: 5 + 10 + … + 320 = 635 s, then about
    // 143 pauses of 600 s.
    for (int attempt = 0; attempt < 400 && store.firstRow().sent == u"0"_s; ++attempt) {
        QVERIFY(tickAndSettle(dispatcher));
        const Outbox::Row row = store.firstRow();
        if (row.sent == u"0"_s) {
            // Whole seconds from now to the next attempt, for example 5000 ms becomes 5.
            pauses.append((row.nextAttemptMs - Clock::now().toMSecsSinceEpoch()) / 1000);
            Clock::setFixedNow(QDateTime::fromMSecsSinceEpoch(row.nextAttemptMs));
        }
    }

    // Doubling from 5 s reaches 320 s on the seventh pause; the eighth would be 640 s and is
    // capped at 600, as is every later one.
    QCOMPARE(pauses.mid(0, 9), (QList<qint64>{5, 10, 20, 40, 80, 160, 320, 600, 600}));
    QVERIFY(std::all_of(pauses.begin() + 7, pauses.end(), [](qint64 pause) { return pause == 600; }));
    const Outbox::Row row = store.firstRow();
    QCOMPARE(row.sent, u"2"_s);
    // The give-up attempt falls no earlier than 24 h after the first attempt and less than one
    // capped pause of 600 s past that.
    const qint64 lastAttemptMs = Clock::now().toMSecsSinceEpoch() - row.firstAttemptMs;
    QVERIFY(lastAttemptMs >= 24 * 3600 * 1000LL);
    QVERIFY(lastAttemptMs < 24 * 3600 * 1000LL + 600 * 1000LL);
    // Expects one more request than the row's attempts count.
    QCOMPARE(hook.web.requestsTo("/hook").size(), row.attempts + 1);
    // The log line names the channel and the host taken from the address, here 127.0.0.1.
    QVERIFY(hook.log().contains("an alert for webhook at 127.0.0.1 was given up after"));
}

// A token in the webhook's address reaches neither vestrel.log nor the reason the settings page shows.
void TestPushDispatcher::secretOfTheAddressStaysOutOfTheLog()
{
    FailingWebhook hook;
    const std::unique_ptr<PushDispatcher> owned =
        webhookDispatcher(hook.store.outbox, hook.web.url(u"/hook?key=S3cr3tT0ken"_s));
    // One failed attempt is enough to produce both the log lines and the status reason.
    QVERIFY(tickAndSettle(*owned));

    QCOMPARE(hook.web.requestsTo("/hook").size(), 1);
    const QByteArray logged = hook.log();
    QVERIFY2(logged.contains("POST http://127.0.0.1:"), logged.constData());
    // The log shows the scheme and host but neither the query token nor the path.
    QVERIFY2(!logged.contains("S3cr3tT0ken") && !logged.contains("/hook"), logged.constData());
    const PushChannelStatus status = owned->statuses().at(0);
    QVERIFY(!status.delivered);
    QVERIFY(status.reason.contains(u"500"_s));
    QVERIFY(!status.reason.contains(u"S3cr3tT0ken"_s));
}

// 100 hits at once to a channel that takes 20 messages a minute and 3 hits a message, its first 4 attempts failing:
// no minute holds more than 20 attempts, and every hit arrives once.
void TestPushDispatcher::burstIsJoinedWithinTheMinutesLimit()
{
    // 100 hits at no more than 3 per message need at least 34 accepted sends. The 4 failures make
    // that at least 38 attempts, more than one minute's 20, so the limit is really exercised.
    Outbox store(u"wecom"_s, 100);
    auto owned = std::make_unique<RecordingChannel>(20, 3, 4);
    RecordingChannel& channel = *owned;
    std::vector<std::unique_ptr<PushChannel>> channels;
    channels.push_back(std::move(owned));
    PushDispatcher dispatcher(store.outbox, std::move(channels));

    QList<QDateTime> attemptTimes;
    // One tick per simulated second for up to 20 minutes, stopping once all 100 links are
    // recorded; a time is kept only when the tick raised the attempt count.
    for (int second = 0; second < 1200 && channel.delivered().size() < 100; ++second) {
        const int before = channel.attempts();
        QVERIFY(tickAndSettle(dispatcher));
        if (channel.attempts() > before)
            attemptTimes.append(Clock::now());
        Clock::setFixedNow(Clock::now().addSecs(1));
    }

    // Sliding window: from each attempt time, count the attempts in the 60 s that start there, so
    // attempts at 0 s and 59 s share a window while one at 60 s does not.
    for (const QDateTime& from : attemptTimes) {
        const auto inMinute = std::count_if(attemptTimes.begin(), attemptTimes.end(), [&from](const QDateTime& at) {
            return at >= from && from.secsTo(at) < 60;
        });
        QVERIFY2(inMinute <= 20, qPrintable(u"%1 attempts in the minute from %2"_s.arg(inMinute).arg(from.toString())));
    }
    // Guards against a run too short for the window check to prove anything.
    QVERIFY(attemptTimes.size() > 20);
    const QStringList delivered = channel.delivered();
    QCOMPARE(delivered.size(), 100);
    // A set of distinct links as large as the list means no hit arrived twice.
    QCOMPARE(QSet<QString>(delivered.begin(), delivered.end()).size(), 100);
}

void TestPushDispatcher::factoryMakesTheWebhookOfAnHttpAddressOnly()
{
    PushSettings settings;
    // Default settings give no channel and an ftp address is refused; an https one yields a
    // webhook whose host comes from the address without its query.
    QVERIFY(makePushChannels(settings, FetchSettings{}).empty());
    settings.webhook = u"ftp://hooks.example.cn/in"_s;
    QVERIFY(makePushChannels(settings, FetchSettings{}).empty());
    settings.webhook = u"https://hooks.example.cn/in?token=abc"_s;
    const auto channels = makePushChannels(settings, FetchSettings{});
    QCOMPARE(channels.size(), std::size_t(1));
    QCOMPARE(channels.front()->name(), u"webhook"_s);
    QCOMPARE(channels.front()->host(), u"hooks.example.cn"_s);
}

// QTEST_GUILESS_MAIN provides the QCoreApplication whose events qWaitFor processes while a send
// finishes.
QTEST_GUILESS_MAIN(TestPushDispatcher)
#include "TestPushDispatcher.moc"
