// The board walk and the post reading on many sites at once: the pace of each site, the same findings as reading one
// page after the other, and an editing pause and the quit while many transfers are under way.

#include "base/net/PageFetcher.h"
#include "base/text/Text.h"
#include "base/work/PollingThread.h"
#include "search/EditingPause.h"
#include "search/content/PageMatcher.h"
#include "support/ManySites.h"

#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
constexpr int postsPerBoard = ManySites::postsPerBoard;

// Post pages the fixture servers hold back until the test lets them go (at the latest after 20 s), counting those
// held now; they hit "拆迁".
struct HeldAnswers {
    std::mutex mutex;
    std::condition_variable letGo;
    bool released = false;
    int held = 0;

    FakeReply hold()
    {
        std::unique_lock lock(mutex);
        ++held;
        letGo.wait_for(lock, 20s, [this] { return released; });
        --held;
        return FakeReply::page("<html><body><a href=\"/\">首页</a>拆迁</body></html>");
    }
    int heldNow()
    {
        const std::lock_guard lock(mutex);
        return held;
    }
    void release()
    {
        {
            const std::lock_guard lock(mutex);
            released = true;
        }
        letGo.notify_all();
    }
};

// The sites with two rules; a post's text depends on its path, so that some posts hit one rule, some the other, some
// none, and some fail.
struct Sites : ManySites {
    Sites(int first, int hostCount, int boardsPerHost, std::shared_ptr<HeldAnswers> heldPosts = {})
        : ManySites(first, hostCount, boardsPerHost,
                    {*parseKeywordRule(u"拆迁&1"_s), *parseKeywordRule(u"路灯 坏了&1"_s)},
                    [heldPosts](const QByteArray& path) { return heldPosts ? heldPosts->hold() : postPage(path); })
    {
        FetchSettings fetch;
        // Held pages outlast no read time-out: a quit that waited for its transfers would see them answered.
        fetch.readTimeoutMs = heldPosts ? 60000 : 2000;
        fetch.maxInFlight = 64;
        start(fetch);
    }

    static FakeReply postPage(const QByteArray& path)
    {
        const int number = int(qHash(path) % 5);
        if (number == 4)
            return FakeReply::error(500);
        static const QByteArray texts[] = {"拆迁补偿", "路灯坏了很久了", "拆迁以后路灯坏了", "天气很好"};
        return FakeReply::page("<html><head><title>帖子</title></head><body><a href=\"/\">首页</a><p>" + texts[number] +
                               "</p></body></html>");
    }

    // Every board's candidates, in the order the walk handed them over.
    QMap<QString, QStringList> linksByBoard() const
    {
        QMap<QString, QStringList> boards;
        for (const CandidatePost& post : scanner->candidates().copyFrom(0))
            boards[post.link.section(u"/p/"_s, 0, 0)].append(post.link);
        return boards;
    }
    // The hits as reading the candidates one after the other with one client gives them.
    QSet<QString> hitsReadOneByOne() const
    {
        PageFetcher fetcher(FetchSettings{});
        PageMatcher pageMatcher;
        pageMatcher.setRules(config.current()->rules);
        QSet<QString> found;
        for (const CandidatePost& post : scanner->candidates().copyFrom(0)) {
            try {
                const QString text = Text::decodePage(fetcher.fetch(post.link), post.charset);
                for (const QString& keywords : pageMatcher.hits(text, post.site))
                    found.insert(post.link + u' ' + keywords);
            } catch (const FetchError&) {
            }
        }
        return found;
    }
    QSet<QString> hitsFound() const
    {
        QSet<QString> found;
        for (const ContentHit& hit : hits.copyFrom(0))
            found.insert(hit.link + u' ' + hit.terms);
        return found;
    }
};
} // namespace

class TestPoliteReading final : public QObject {
    Q_OBJECT

private slots:
    // Many sites at once, each asked no faster than its gap: 200 ms between board pages, 300 ms between post pages,
    // as each site's server saw the requests arrive; each board's candidates come in the board's own order.
    void eachSiteSeesItsPace()
    {
        Sites sites(21, 6, 3);
        sites.scanner->runPass();
        QCOMPARE(sites.scanner->progress().siteIndex, 18);
        QCOMPARE(sites.scanner->progress().pageCounter, 18);
        for (const auto& web : sites.hosts) {
            QVERIFY(web->leastGap());
            QVERIFY2(*web->leastGap() >= 200ms, qPrintable(web->baseUrl()));
            QCOMPARE(web->requests().size(), 3);
            web->clearRequests();
        }
        const QMap<QString, QStringList> boards = sites.linksByBoard();
        QCOMPARE(boards.size(), 18);
        for (auto board = boards.cbegin(); board != boards.cend(); ++board)
            QCOMPARE(board.value(), (QStringList{board.key() + u"/p/0"_s, board.key() + u"/p/1"_s}));

        sites.matcher->runPass();
        QCOMPARE(sites.matcher->progress().cursor, std::size_t(18 * postsPerBoard));
        for (const auto& web : sites.hosts) {
            QVERIFY(web->leastGap());
            QVERIFY2(*web->leastGap() >= 300ms, qPrintable(web->baseUrl()));
            QCOMPARE(web->requests().size(), 3 * postsPerBoard);
        }
    }

    // The posts read at once give the hits that reading them one after the other gives.
    void sameHitsAsReadingOneByOne()
    {
        Sites sites(31, 5, 4);
        sites.scanner->runPass();
        sites.matcher->runPass();
        const QSet<QString> found = sites.hitsFound();
        QVERIFY(found.size() > 10);
        QCOMPARE(found, sites.hitsReadOneByOne());
        QCOMPARE(qsizetype(sites.hits.size()), found.size());
    }

    // With a page of every site under way, an editing pause sends nothing new and waits for the pages under way, as
    // it waits for a single fetch: when it returns, every one of them was answered and read. The rest is read after.
    void editingPauseLetsThePagesUnderWayEnd()
    {
        constexpr int hostCount = 24;
        const auto held = std::make_shared<HeldAnswers>();
        Sites stalled(101, hostCount, 1, held);
        const auto letGo = qScopeGuard([&held] { held->release(); });
        stalled.scanner->runPass();
        QCOMPARE(qsizetype(stalled.scanner->candidates().size()), hostCount * postsPerBoard);

        PollingThread reading(*stalled.matcher);
        reading.start();
        QTRY_COMPARE_WITH_TIMEOUT(held->heldNow(), hostCount, 5000);
        bool releasedDuringPause = false;
        QTimer::singleShot(200ms, [&] {
            releasedDuringPause = true;
            held->release();
        });
        EditingPause pause(stalled.switches, PauseScope{{stalled.matcher.get()}, {}, {}});
        pause.begin();
        QVERIFY(releasedDuringPause);
        QCOMPARE(stalled.matcher->busy().load(), 0);
        QCOMPARE(stalled.matcher->progress().readCounter, hostCount);
        QCOMPARE(stalled.hits.size(), std::size_t(hostCount));
        for (const auto& web : stalled.hosts)
            QCOMPARE(web->requests().size(), 1 + 1); // the board and its first post
        pause.end();
        QTRY_COMPARE_WITH_TIMEOUT(stalled.matcher->progress().cursor, std::size_t(hostCount * postsPerBoard), 5000);
        QCOMPARE(stalled.hits.size(), std::size_t(hostCount * postsPerBoard));
    }

    // The quit ends the reading without waiting for any of the pages under way: the sites still hold every one of
    // them back when it returns.
    void quitWithManyPagesUnderWay()
    {
        constexpr int hostCount = 24;
        const auto held = std::make_shared<HeldAnswers>();
        Sites stalled(131, hostCount, 1, held);
        const auto letGo = qScopeGuard([&held] { held->release(); });
        stalled.scanner->runPass();

        PollingThread reading(*stalled.matcher);
        reading.start();
        QTRY_COMPARE_WITH_TIMEOUT(held->heldNow(), hostCount, 5000);
        reading.stop();
        QVERIFY(reading.isFinished());
        QCOMPARE(held->heldNow(), hostCount);
        QCOMPARE(stalled.matcher->progress().cursor, std::size_t(0));
        QCOMPARE(stalled.hits.size(), std::size_t(0));
    }
};

QTEST_GUILESS_MAIN(TestPoliteReading)
#include "TestPoliteReading.moc"
