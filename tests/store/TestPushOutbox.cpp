/*
 * Checks that storing a new post hit through PostHitSteps::storeNew also writes push outbox rows
 * in the same step. Each test builds a fresh Store, which opens a database at a new location. It
 * then hands the Store's outbox to a PushQueue with chosen channels and kinds, stores a hit, and
 * inspects the outbox table or the rows due per channel. The clock is pinned for every test, so
 * the stored found time and the due check both use pinnedNow.
 */
#include "alerts/push/PushQueue.h"
#include "base/platform/Clock.h"
#include "model/AppSettings.h"
#include "model/UploadQueue.h"
#include "search/PostHitSteps.h"
#include "store/PushOutbox.h"
#include "store/ResultsDatabase.h"
#include "support/StoredRows.h"
#include "support/TestStores.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Fixed current time that init installs, so a queued hit's found time equals this value and its
// row is already due at it.
const QDateTime pinnedNow(QDate(2024, 5, 10), QTime(9, 30, 5));

// A store with its outbox, and a second watcher's outbox on the same store.
struct Store {
    QTemporaryDir dir;
    QString location = TestStores::ofThisRun().freshLocation(dir);
    ResultsDatabase database{u"push-outbox-test"_s};
    // Both outboxes share one database but use different watcher names, which lets
    // sharedStoreSendsOwnRowsOnly compare what each sees.
    PushOutbox outbox{database, u"watcher-a"_s};
    PushOutbox otherWatcher{database, u"watcher-b"_s};
    UploadQueue uploads;
    AppSettings settings;

    Store() { database.openOrCreate(location); }

    // Returns storeNew's result, which is false when the link was already stored. The kind is the
    // raw hit kind code that PushQueue maps to a push kind.
    bool storeNew(PushQueue& push, const QString& kind, const QString& link)
    {
        return PostHitSteps::storeNew(StoredHits(database), push, uploads, settings,
                                      {.title = u"市长来了"_s,
                                       .link = link,
                                       .site = u"本地论坛"_s,
                                       .keywords = u"市长"_s,
                                       .kind = kind,
                                       .charset = u"0"_s,
                                       .alertText = u"2024/5/10 9:30:05在《本地论坛》发现【市长来了】"_s},
                                      QTime(9, 30, 5));
    }
    // Returns -1 if the count query fails, so a missing table is not mistaken for zero rows.
    int outboxRows()
    {
        QSqlQuery query(database.connection());
        return query.exec(u"select count(*) from push_outbox"_s) && query.next() ? query.value(0).toInt() : -1;
    }
};
} // namespace

class TestPushOutbox final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(TestStores::ofThisRun().start(), qPrintable(TestStores::ofThisRun().error())); }
    void cleanupTestCase() { TestStores::ofThisRun().stop(); }
    // Runs before every test function and data row; cleanup clears the fixed time afterwards.
    void init() { Clock::setFixedNow(pinnedNow); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void storedHitWaitsForEachChannel_data();
    void storedHitWaitsForEachChannel();
    void hitStoredBeforeIsNotQueuedAgain();
    void failedQueueingStoresNoHit();
    void sharedStoreSendsOwnRowsOnly();
};

void TestPushOutbox::storedHitWaitsForEachChannel_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("pushKind");
    QTest::addColumn<int>("rows");
    const QStringList all{u"title"_s, u"content"_s, u"microblog"_s, u"user"_s};
    // Kind codes 0, 1 and 2 map to push kinds title, content and microblog. The expected row count
    // is one per channel when that push kind is in kinds, and zero otherwise.
    QTest::newRow("title hit, one channel") << u"0"_s << QStringList{u"webhook"_s} << all << u"title"_s << 1;
    QTest::newRow("content hit, two channels")
        << u"1"_s << QStringList{u"webhook"_s, u"wecom"_s} << all << u"content"_s << 2;
    QTest::newRow("microblog hit") << u"2"_s << QStringList{u"webhook"_s} << all << u"microblog"_s << 1;
    QTest::newRow("kind not in push/kinds")
        << u"0"_s << QStringList{u"webhook"_s} << QStringList{u"content"_s} << u"title"_s << 0;
    QTest::newRow("no channel") << u"0"_s << QStringList{} << all << u"title"_s << 0;
}

void TestPushOutbox::storedHitWaitsForEachChannel()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, channels);
    QFETCH(QStringList, kinds);
    QFETCH(QString, pushKind);
    QFETCH(int, rows);
    Store store;
    PushQueue push(&store.outbox, channels, kinds);

    // The hit row itself is stored even when nothing is queued, as the last two data rows show.
    QVERIFY(store.storeNew(push, kind, u"http://bbs.example.cn/t/1.html"_s));
    QCOMPARE(storedRowCount(store.database.connection(), u"http://bbs.example.cn/t/1.html"_s), 1);
    QCOMPARE(store.outboxRows(), rows);
    for (const QString& channel : channels) {
        const QList<OutboxRow> due = store.outbox.due(channel, pinnedNow, 10);
        // Rows are split evenly across channels: with two channels and 2 rows, each channel has 1
        // due. The no-channel case never enters the loop, so the division never sees zero.
        QCOMPARE(due.size(), rows / channels.size());
        if (due.isEmpty())
            continue;
        const PushHit& hit = due.first().hit;
        QCOMPARE(hit.kind, pushKind);
        QCOMPARE(hit.site, u"本地论坛"_s);
        QCOMPARE(hit.title, u"市长来了"_s);
        QCOMPARE(hit.keywords, u"市长"_s);
        QCOMPARE(hit.link, u"http://bbs.example.cn/t/1.html"_s);
        QCOMPARE(hit.found, pinnedNow);
        QCOMPARE(hit.text, u"2024/5/10 9:30:05在《本地论坛》发现【市长来了】"_s);
        // A freshly queued row has not been tried yet: no attempts and no first-attempt time.
        QCOMPARE(due.first().attempts, 0);
        QVERIFY(!due.first().firstAttempt.isValid());
    }
}

void TestPushOutbox::hitStoredBeforeIsNotQueuedAgain()
{
    Store store;
    PushQueue push(&store.outbox, {u"webhook"_s}, {u"title"_s});
    QVERIFY(store.storeNew(push, u"0"_s, u"http://bbs.example.cn/t/2.html"_s));
    // The second store of the same link is rejected and adds no second outbox row.
    QVERIFY(!store.storeNew(push, u"0"_s, u"http://bbs.example.cn/t/2.html"_s));
    QCOMPARE(store.outboxRows(), 1);
}

// The hit and its outbox rows are one transaction: when its row cannot be written, the hit is not stored either,
// and the next look finds it new again.
void TestPushOutbox::failedQueueingStoresNoHit()
{
    Store store;
    PushQueue push(&store.outbox, {u"webhook"_s}, {u"title"_s});
    // Removing the outbox table makes the row write throw, which must roll back the hit as well.
    store.database.exec(u"drop table push_outbox"_s);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, store.storeNew(push, u"0"_s, u"http://bbs.example.cn/t/3.html"_s));
    QCOMPARE(storedRowCount(store.database.connection(), u"http://bbs.example.cn/t/3.html"_s), 0);
}

// A store that several watchers share keeps each watcher's rows for it; the SQLite file is its watcher's own, whatever
// name its rows were written under.
void TestPushOutbox::sharedStoreSendsOwnRowsOnly()
{
    Store store;
    PushQueue push(&store.outbox, {u"webhook"_s}, {u"title"_s});
    QVERIFY(store.storeNew(push, u"0"_s, u"http://bbs.example.cn/t/4.html"_s));
    QCOMPARE(store.outbox.due(u"webhook"_s, pinnedNow, 10).size(), 1);
    // On PostgreSQL, rows are kept per watcher name, so the other watcher sees none. On SQLite, it
    // sees the row written under the first watcher's name.
    QCOMPARE(store.otherWatcher.due(u"webhook"_s, pinnedNow, 10).size(), TestStores::onPostgresql() ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestPushOutbox)
#include "TestPushOutbox.moc"
