// Three headless watchers split a fixture forum's boards and keep their hits in one PostgreSQL store.

#include "config/BuiltinSettings.h"
#include "config/ConfigFiles.h"
#include "config/Shard.h"
#include "config/SiteRecord.h"
#include "fakeweb/FakeWeb.h"
#include "support/PrivateCluster.h"

#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int boardCount = 12;
constexpr int postsPerBoard = 3;
constexpr int watcherCount = 3;
const QString forum = u"http://forum.test"_s; // reached only through a watcher's proxy

QByteArray boardPath(int board)
{
    return "/board/" + QByteArray::number(board);
}

QString boardUrl(int board)
{
    return forum + QString::fromLatin1(boardPath(board));
}

QString postUrl(int board, int post)
{
    return boardUrl(board) + u"/p/%1.html"_s.arg(post);
}

// A UTF-8 board page of posts whose titles the default rule "城管" finds.
QByteArray boardPage(int board)
{
    QByteArray page = "<html><head><meta charset=utf-8></head><body><table>\n";
    for (int post = 0; post < postsPerBoard; ++post) {
        page += "<tr><td><a href=\"" + postUrl(board, post).toUtf8() + "\">城管执法第" +
                QByteArray::number(board * postsPerBoard + post) + "号帖子</a></td></tr>\n";
    }
    return page + "</table></body></html>";
}

// One watcher: its data directory, the fixture server it takes for its proxy (so that its requests are its own
// to count), and the headless program.
struct Watcher {
    int index;
    FakeWeb proxy;
    QTemporaryDir dir;
    QProcess program;
    QByteArray printed; // over every run

    explicit Watcher(int share)
        : index(share)
    {
        QList<SiteRecord> sites;
        for (int board = 0; board < boardCount; ++board) {
            proxy.serve(boardPath(board), FakeReply::page(boardPage(board)));
            sites.append({u"版块%1"_s.arg(board), boardUrl(board), forum, u"演示论坛"_s});
        }
        QStringList lines;
        for (const SiteRecord& site : sites)
            lines.append(formatSiteRecord(site));
        ConfigFiles files(dir.path());
        files.writeSites(lines);
        files.writeMicroblogPages({});
        QSettings ini(dir.filePath(BuiltinSettings::fileName()), QSettings::IniFormat);
        ini.setValue(u"service/base"_s, QString(forum + u"/yq"_s));
        ini.setValue(u"search/engine"_s, u"http://engine.test"_s);
        ini.setValue(u"news/home"_s, u"http://news.test/"_s);
    }

    void start(const QString& store)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"no_proxy"_s);
        environment.insert(u"http_proxy"_s, u"http://127.0.0.1:%1"_s.arg(proxy.port()));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(QStringLiteral(VESTREL_PROGRAM), {u"--headless"_s, u"--data-dir"_s, dir.path(), u"--db"_s, store,
                                                        u"--shard"_s, u"%1/%2"_s.arg(index).arg(watcherCount)});
        QVERIFY(program.waitForStarted());
    }

    void kill(int signal)
    {
        ::kill(static_cast<pid_t>(program.processId()), signal);
        QVERIFY(program.waitForFinished(10000));
        printed += program.readAllStandardOutput();
    }

    int boardReads(int board) const { return int(proxy.requestsTo(boardPath(board)).size()); }

    // The post links of the hits this watcher printed, each as often as printed.
    QStringList printedLinks()
    {
        printed += program.readAllStandardOutput();
        QStringList links;
        for (const QByteArray& line : printed.split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 6)
                links.append(QString::fromUtf8(fields[5]));
        }
        return links;
    }
};

// How many title hit rows the store holds for each post link.
QMap<QString, int> storedTitleLinks(const PrivateCluster& cluster, const QString& store)
{
    QMap<QString, int> links;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"check"_s);
        db.setHostName(u"127.0.0.1"_s);
        db.setPort(cluster.port());
        db.setUserName(QLatin1String(PrivateCluster::superuser));
        db.setDatabaseName(store.section(u'/', -1));
        QSqlQuery query(db);
        if (db.open() && query.exec(u"select 帖子链接, count(*) from data where 标志='0' group by 帖子链接"_s)) {
            while (query.next())
                links.insert(query.value(0).toString().trimmed(), query.value(1).toInt());
        }
    }
    QSqlDatabase::removeDatabase(u"check"_s);
    return links;
}
} // namespace

class TestWatcherShards final : public QObject {
    Q_OBJECT

private slots:
    // Each board is read by the one watcher whose share it is, each post is stored once, and a watcher killed with
    // SIGKILL in its walk and started again loses nothing and doubles nothing. Every watcher prints (and so uploads
    // and texts) only the hits it stored itself.
    void threeWatchersShareTheBoardsAndTheStore()
    {
        PrivateCluster cluster;
        QVERIFY2(cluster.isRunning(), qPrintable(cluster.error()));
        const QString store = cluster.createDatabase();
        QVERIFY2(!store.isEmpty(), qPrintable(cluster.error()));

        std::vector<std::unique_ptr<Watcher>> watchers;
        for (int index = 1; index <= watcherCount; ++index)
            watchers.push_back(std::make_unique<Watcher>(index));
        // All at once: the store's schema is made under a lock of the store's own.
        for (const auto& watcher : watchers)
            watcher->start(store);

        Watcher& victim = *watchers[1];
        QTRY_VERIFY_WITH_TIMEOUT(
            [&victim] {
                for (int board = 0; board < boardCount; ++board) {
                    if (victim.boardReads(board) > 0)
                        return true;
                }
                return false;
            }(),
            30000);
        victim.kill(SIGKILL);
        victim.start(store);

        QMap<QString, int> stored;
        QTRY_VERIFY_WITH_TIMEOUT((stored = storedTitleLinks(cluster, store)).size() == boardCount * postsPerBoard,
                                 60000);
        for (int board = 0; board < boardCount; ++board) {
            for (int post = 0; post < postsPerBoard; ++post)
                QCOMPARE(stored.value(postUrl(board, post)), 1);
        }

        for (int board = 0; board < boardCount; ++board) {
            const int owner = Shard::ownerOf(boardUrl(board), watcherCount);
            for (const auto& watcher : watchers) {
                QVERIFY2((watcher->boardReads(board) > 0) == (watcher->index == owner),
                         qPrintable(u"board %1, watcher %2"_s.arg(board).arg(watcher->index)));
            }
        }

        QStringList printed;
        for (const auto& watcher : watchers) {
            watcher->kill(SIGTERM);
            QCOMPARE(watcher->program.exitCode(), 0);
            printed += watcher->printedLinks();
        }
        QCOMPARE(QSet<QString>(printed.begin(), printed.end()).size(), printed.size());
        QVERIFY(printed.size() <= boardCount * postsPerBoard);
    }
};

QTEST_GUILESS_MAIN(TestWatcherShards)
#include "TestWatcherShards.moc"
