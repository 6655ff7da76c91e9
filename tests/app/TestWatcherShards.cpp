// Three headless watchers split the boards of a dozen fixture sites and keep their hits in one PostgreSQL store.

#include "config/Shard.h"
#include "support/ShardedForum.h"

#include <QTest>
#include <memory>
#include <vector>

using namespace ShardedForum;
using namespace Qt::StringLiterals;

namespace {
constexpr int boardCount = 2 * siteCount;
constexpr int watcherCount = 3;
} // namespace

class TestWatcherShards final : public QObject {
    Q_OBJECT

private slots:
    // Each board is read by the one watcher whose share it is, every board of a site by the same watcher, each post
    // is stored once, and a watcher killed with SIGKILL in its walk and started again loses nothing and doubles
    // nothing. Every watcher prints (and so uploads and texts) only the hits it stored itself.
    void threeWatchersShareTheBoardsAndTheStore()
    {
        PrivateCluster cluster;
        QVERIFY2(cluster.isRunning(), qPrintable(cluster.error()));
        const QString store = cluster.createDatabase();
        QVERIFY2(!store.isEmpty(), qPrintable(cluster.error()));

        std::vector<std::unique_ptr<Watcher>> watchers;
        for (int index = 1; index <= watcherCount; ++index)
            watchers.push_back(std::make_unique<Watcher>(index, watcherCount, boardCount));
        // All at once: the store's schema is made under a lock of the store's own.
        for (const auto& watcher : watchers)
            QVERIFY(watcher->start(store));

        Watcher& victim = *watchers[1];
        QTRY_VERIFY_WITH_TIMEOUT(victim.boardsRead() > 0, 30000);
        QVERIFY(victim.kill(SIGKILL));
        QVERIFY(victim.start(store));

        QMap<QString, int> stored;
        QTRY_VERIFY_WITH_TIMEOUT((stored = storedTitleLinks(cluster, store)).size() == boardCount * postsPerBoard,
                                 60000);
        for (int board = 0; board < boardCount; ++board) {
            for (int post = 0; post < postsPerBoard; ++post)
                QCOMPARE(stored.value(postUrl(board, post)), 1);
        }

        // Which watchers read each site's boards: one, the owner of the site's host, every one of its boards.
        QList<QSet<int>> readers(siteCount);
        for (const auto& watcher : watchers) {
            const QList<int> reads = watcher->readsPerBoard();
            for (int board = 0; board < boardCount; ++board) {
                QVERIFY2((reads[board] > 0) == (watcher->index == Shard::ownerOf(boardUrl(board), watcherCount)),
                         qPrintable(u"board %1, watcher %2"_s.arg(board).arg(watcher->index)));
                if (reads[board] > 0)
                    readers[board % siteCount].insert(watcher->index);
            }
        }
        QSet<int> busyWatchers;
        for (int site = 0; site < siteCount; ++site) {
            QCOMPARE(readers[site], QSet<int>{Shard::ownerOf(siteUrl(site), watcherCount)});
            busyWatchers += readers[site];
        }
        // The sites are shared out, not all given to one watcher.
        QVERIFY(busyWatchers.size() > 1);

        QStringList printed;
        for (const auto& watcher : watchers) {
            QVERIFY(watcher->kill(SIGTERM));
            QCOMPARE(watcher->program.exitCode(), 0);
            printed += watcher->printedLinks();
        }
        QCOMPARE(QSet<QString>(printed.begin(), printed.end()).size(), printed.size());
        QVERIFY(printed.size() <= boardCount * postsPerBoard);
    }
};

QTEST_GUILESS_MAIN(TestWatcherShards)
#include "TestWatcherShards.moc"
