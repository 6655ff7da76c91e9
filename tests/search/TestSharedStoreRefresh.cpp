// A desktop's grids on a store that several watchers share: the rows the others store appear once each.

#include "base/platform/Clock.h"
#include "search/SharedStoreRefresh.h"
#include "store/ResultsDatabase.h"
#include "store/StoredHits.h"
#include "store/StoredWatchedUsers.h"
#include "support/TestConfiguration.h"
#include "support/TestStores.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QDate today(2024, 5, 10);

FoundPost hit(const QString& link, const QString& kind, const QString& title = u"城管执法引发争议"_s)
{
    return {title, link, u"天涯论坛"_s, u"09:30:05"_s, today, kind, u"城管"_s, u"0"_s};
}

// One store with two connections: this desktop's and another watcher's.
struct SharedStore {
    QTemporaryDir dir;
    QString location;
    ResultsDatabase desktop{QStringLiteral("desktop")};
    ResultsDatabase watcher{QStringLiteral("watcher")};

    explicit SharedStore(TestStores& stores)
        : location(stores.freshLocation(dir))
    {
        desktop.openOrCreate(location);
        watcher.openOrCreate(location);
    }
};

struct Desktop {
    HitGrid<TitleRow> titles;
    HitGrid<ContentHit> contents;
    HitGrid<MicroblogHit> microblogs;
    HitGrid<WatchedUserHit> watchedUsers;
    TestConfiguration config;

    SharedStoreRefresh::Grids grids() { return {titles, contents, microblogs, watchedUsers}; }

    template <typename Record> static QStringList links(const HitGrid<Record>& grid)
    {
        QStringList result;
        for (const Record& record : grid.records())
            result.append(record.link);
        return result;
    }
};
} // namespace

class TestSharedStoreRefresh final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(m_stores.start(), qPrintable(m_stores.error())); }
    void init() { Clock::setFixedNow(QDateTime(today, QTime(9, 30, 5))); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }
    void cleanupTestCase() { m_stores.stop(); }

    // Rows of other watchers join their grids once, in the order stored; this desktop's own rows, in its grids
    // already, and the rows of the start-up load are not added again.
    void rowsOfOtherWatchersJoinTheirGridsOnce()
    {
        SharedStore store(m_stores);
        ResultsDatabase& desktop = store.desktop;
        ResultsDatabase& watcher = store.watcher;
        QVERIFY(StoredHits(watcher).insertHit(hit(u"http://a.cn/loaded"_s, u"0"_s)));

        Desktop grids;
        const StoredIds loaded{StoredHits(desktop).lastHitId(), StoredWatchedUsers(desktop).lastWatchedUserPostId()};
        grids.titles.appendHit({}, {u"城管"_s, u"http://a.cn/loaded"_s, {}, {}}, RowState::New);
        SharedStoreRefresh refresh(desktop, grids.config.snapshot, grids.grids(), loaded);

        QVERIFY(StoredHits(watcher).insertHit(hit(u"http://a.cn/1"_s, u"0"_s)));
        QVERIFY(StoredHits(watcher).insertHit(hit(u"http://a.cn/2"_s, u"1"_s)));
        QVERIFY(StoredHits(watcher).insertHit(hit(u"http://weibo.com/u/1"_s, u"2"_s, u"市长来了"_s)));
        QVERIFY(StoredWatchedUsers(watcher).insertWatchedUserPost(
            {u"老王"_s, u"城管又来了"_s, u"http://a.cn/3"_s, u"天涯论坛"_s, u"09:30:05"_s, today, u"0"_s, u"1"_s}));
        // This desktop's own hit: shown by its intake, then stored.
        grids.titles.appendHit({}, {u"城管"_s, u"http://a.cn/own"_s, {}, {}}, RowState::New);
        QVERIFY(StoredHits(desktop).insertHit(hit(u"http://a.cn/own"_s, u"0"_s)));
        refresh.refresh();

        QCOMPARE(Desktop::links(grids.titles),
                 (QStringList{u"http://a.cn/loaded"_s, u"http://a.cn/own"_s, u"http://a.cn/1"_s}));
        QCOMPARE(grids.titles.cell(2, 1), u" 城管执法引发争议"_s);
        QCOMPARE(grids.titles.cell(2, 3), u"9:30:05"_s);
        QCOMPARE(Desktop::links(grids.contents), QStringList{u"http://a.cn/2"_s});
        QCOMPARE(Desktop::links(grids.microblogs), QStringList{u"http://weibo.com/u/1"_s});
        QCOMPARE(Desktop::links(grids.watchedUsers), QStringList{u"http://a.cn/3"_s});
        QCOMPARE(grids.watchedUsers.rowState(0), RowState::Highlighted);

        // The next looks read again from where the last one began, and add nothing twice.
        QVERIFY(StoredHits(watcher).insertHit(hit(u"http://a.cn/4"_s, u"0"_s)));
        refresh.refresh();
        refresh.refresh();
        QCOMPARE(Desktop::links(grids.titles),
                 (QStringList{u"http://a.cn/loaded"_s, u"http://a.cn/own"_s, u"http://a.cn/1"_s, u"http://a.cn/4"_s}));
        QCOMPARE(grids.contents.hitCount(), 1);
        QCOMPARE(grids.watchedUsers.hitCount(), 1);
    }

    // A row that becomes visible after a newer one (two watchers' inserts committed out of ID order) is still
    // shown.
    void rowCommittedOutOfOrderIsShown()
    {
        SharedStore store(m_stores);
        ResultsDatabase& desktop = store.desktop;
        ResultsDatabase& watcher = store.watcher;
        Desktop grids;
        SharedStoreRefresh refresh(desktop, grids.config.snapshot, grids.grids(), {});
        QVERIFY(StoredHits(watcher).insertHit(hit(u"http://a.cn/0"_s, u"0"_s)));
        refresh.refresh();

        QVERIFY(StoredHits(watcher).insertHit(hit(u"http://a.cn/1"_s, u"0"_s)));
        QVERIFY(StoredHits(watcher).insertHit(hit(u"http://a.cn/late"_s, u"0"_s)));
        QVERIFY(StoredHits(watcher).insertHit(hit(u"http://a.cn/3"_s, u"0"_s)));
        // Hide the middle row as an open transaction would, until after the first look.
        OtherConnection other(store.location);
        QVERIFY(other.run({u"update data set 标志='9' where 帖子链接='http://a.cn/late'"_s}));
        refresh.refresh();
        QCOMPARE(Desktop::links(grids.titles),
                 (QStringList{u"http://a.cn/0"_s, u"http://a.cn/1"_s, u"http://a.cn/3"_s}));
        QVERIFY(other.run({u"update data set 标志='0' where 帖子链接='http://a.cn/late'"_s}));
        refresh.refresh();
        QCOMPARE(Desktop::links(grids.titles),
                 (QStringList{u"http://a.cn/0"_s, u"http://a.cn/1"_s, u"http://a.cn/3"_s, u"http://a.cn/late"_s}));
    }

    void failedReadLeavesTheGridsAsTheyWere()
    {
        SharedStore store(m_stores);
        Desktop grids;
        SharedStoreRefresh refresh(store.desktop, grids.config.snapshot, grids.grids(), {});
        store.desktop.connection().close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"the rows other watchers stored were not read"_s));
        refresh.refresh();
        QCOMPARE(grids.titles.hitCount(), 0);
    }

private:
    TestStores m_stores;
};

QTEST_GUILESS_MAIN(TestSharedStoreRefresh)
#include "TestSharedStoreRefresh.moc"
