#include "config/Shard.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QStringList boardUrls(int count)
{
    QStringList urls;
    for (int i = 0; i < count; ++i)
        urls.append(u"http://bbs%1.example.cn/forum-%2-1.html"_s.arg(i).arg(i % 37));
    return urls;
}
} // namespace

class TestShard : public QObject {
    Q_OBJECT

private slots:
    void parsesOnlyKOfN_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index"); // 0: refused
        QTest::addColumn<int>("count");
        QTest::newRow("first of three") << u"1/3"_s << 1 << 3;
        QTest::newRow("last of three") << u"3/3"_s << 3 << 3;
        QTest::newRow("whole") << u"1/1"_s << 1 << 1;
        QTest::newRow("beyond the count") << u"4/3"_s << 0 << 0;
        QTest::newRow("zeroth") << u"0/3"_s << 0 << 0;
        QTest::newRow("no watchers") << u"1/0"_s << 0 << 0;
        QTest::newRow("no count") << u"3"_s << 0 << 0;
        QTest::newRow("negative") << u"-1/3"_s << 0 << 0;
        QTest::newRow("blanks") << u" 1/3"_s << 0 << 0;
        QTest::newRow("words") << u"a/b"_s << 0 << 0;
        QTest::newRow("overflowing") << u"1/99999999999"_s << 0 << 0;
        QTest::newRow("empty") << QString() << 0 << 0;
    }
    void parsesOnlyKOfN()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(int, count);
        const std::optional<Shard> shard = Shard::parse(text);
        QCOMPARE(shard.has_value(), index != 0);
        if (shard) {
            QCOMPARE(shard->index(), index);
            QCOMPARE(shard->count(), count);
            QCOMPARE(shard->toString(), text);
        }
    }

    // Every key has exactly one owner among the shares, and the shares are about even.
    void splitsEveryKeyOnceAndEvenly()
    {
        const QStringList urls = boardUrls(3000);
        for (int count : {1, 2, 3, 4, 7}) {
            QList<int> owned(count, 0);
            for (const QString& url : urls) {
                int owners = 0;
                for (int index = 1; index <= count; ++index) {
                    if (Shard::parse(u"%1/%2"_s.arg(index).arg(count))->owns(url)) {
                        ++owners;
                        ++owned[index - 1];
                    }
                }
                QCOMPARE(owners, 1);
            }
            const double even = double(urls.size()) / count;
            for (int share : owned)
                QVERIFY2(share > even * 0.85 && share < even * 1.15, qPrintable(u"%1 of %2"_s.arg(share).arg(even)));
        }
    }

    // One more watcher takes about its share of the boards from the others, and nothing moves between the others.
    void addingAWatcherMovesOnlyItsShare()
    {
        const QStringList urls = boardUrls(3000);
        for (int count : {1, 2, 3, 5}) {
            int moved = 0;
            for (const QString& url : urls) {
                const int before = Shard::ownerOf(url, count);
                const int after = Shard::ownerOf(url, count + 1);
                if (before != after) {
                    QCOMPARE(after, count + 1);
                    ++moved;
                }
            }
            const double expected = double(urls.size()) / (count + 1);
            QVERIFY2(moved > expected * 0.85 && moved < expected * 1.15,
                     qPrintable(u"%1 moved, about %2 expected"_s.arg(moved).arg(expected)));
        }
    }

    // The owner depends on the key alone: watchers started elsewhere, or later, agree.
    void ownerIsStable()
    {
        QCOMPARE(Shard::ownerOf(u"http://bbs.example.cn/forum-1-1.html"_s, 3),
                 Shard::ownerOf(u"http://bbs.example.cn/forum-1-1.html"_s, 3));
        // Values from a separate implementation of the published algorithm over SHA-1: a change of the hash would
        // move every watcher's boards at the next update.
        QCOMPARE(Shard::ownerOf(u"http://bbs.example.cn/forum-1-1.html"_s, 1000), 909);
        QCOMPARE(Shard::ownerOf(u"百度"_s, 1000), 727);
    }

    // Every board of a site has the owner of the site's host, whatever its path, scheme or spelling of the host.
    void boardsOfOneHostHaveOneOwner()
    {
        const QStringList boards{u"http://bbs.example.cn/forum-1-1.html"_s, u"https://BBS.example.cn/forum-9-2.html"_s,
                                 u"http://bbs.example.cn:8080/index.php?fid=3"_s};
        for (int count : {2, 3, 7}) {
            for (const QString& board : boards)
                QCOMPARE(Shard::ownerOf(board, count), Shard::ownerOf(u"bbs.example.cn"_s, count));
        }
    }
};

QTEST_GUILESS_MAIN(TestShard)
#include "TestShard.moc"
