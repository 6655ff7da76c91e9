#pragma once

#include "config/BuiltinSettings.h"
#include "config/ConfigFiles.h"
#include "config/SiteRecord.h"
#include "fakeweb/FakeWeb.h"
#include "support/Fixtures.h"
#include "support/PrivateCluster.h"

#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <csignal>

// A forum of numbered boards on a dozen sites that headless watchers split between them, each reaching them through
// a fixture server of its own that it takes for its proxy, so that every watcher's requests are its own to count.
namespace ShardedForum {
inline const QString forum = QStringLiteral("http://forum.test"); // reached only through a watcher's proxy
constexpr int postsPerBoard = 3;
constexpr int siteCount = 12; // board N lives on site N % siteCount

inline QByteArray boardPath(int board)
{
    return "/board/" + QByteArray::number(board);
}

// The site of a board (bbs0.test to bbs11.test), reached only through a watcher's proxy.
inline QString siteUrl(int site)
{
    return QStringLiteral("http://bbs%1.test").arg(site);
}

inline QString boardUrl(int board)
{
    return siteUrl(board % siteCount) + QString::fromLatin1(boardPath(board));
}

inline QString postUrl(int board, int post)
{
    return boardUrl(board) + QStringLiteral("/p/%1.html").arg(post);
}

// A UTF-8 board page of posts whose titles the default rule "城管" finds.
inline QByteArray boardPage(int board)
{
    QByteArray page = "<html><head><meta charset=utf-8></head><body><table>\n";
    for (int post = 0; post < postsPerBoard; ++post) {
        page += "<tr><td><a href=\"" + postUrl(board, post).toUtf8() + "\">城管执法第" +
                QByteArray::number(board * postsPerBoard + post) + "号帖子</a></td></tr>\n";
    }
    return page + "</table></body></html>";
}

// One watcher: its data directory, its proxy and the headless program, share index of count.
struct Watcher {
    int index;
    int count;
    int boards;
    FakeWeb proxy;
    QTemporaryDir dir;
    QProcess program;
    QByteArray printed; // over every run

    // Each board page is answered after pageDelayMs.
    Watcher(int share, int shares, int boardCount, int pageDelayMs = 0)
        : index(share)
        , count(shares)
        , boards(boardCount)
    {
        QStringList lines;
        for (int board = 0; board < boards; ++board) {
            const QByteArray page = boardPage(board);
            proxy.serve(boardPath(board), [page, pageDelayMs](const FakeRequest&) {
                QThread::msleep(static_cast<unsigned long>(pageDelayMs));
                return FakeReply::page(page);
            });
            lines.append(formatSiteRecord({QStringLiteral("版块%1").arg(board), boardUrl(board),
                                           siteUrl(board % siteCount), QStringLiteral("演示论坛")}));
        }
        ConfigFiles files(dir.path());
        files.writeSites(lines);
        files.writeMicroblogPages({});
        QSettings ini(dir.filePath(BuiltinSettings::fileName()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("service/base"), QString(forum + QStringLiteral("/yq")));
        ini.setValue(QStringLiteral("search/engine"), QStringLiteral("http://engine.test"));
        ini.setValue(QStringLiteral("news/home"), QStringLiteral("http://news.test/"));
    }

    bool start(const QString& store)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("no_proxy"));
        environment.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:%1").arg(proxy.port()));
        program.setProcessEnvironment(environment);
        program.start(programPath(),
                      {QStringLiteral("--headless"), QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--db"),
                       store, QStringLiteral("--shard"), QStringLiteral("%1/%2").arg(index).arg(count)});
        return program.waitForStarted();
    }

    bool kill(int signal)
    {
        ::kill(static_cast<pid_t>(program.processId()), signal);
        const bool ended = program.waitForFinished(10000);
        printed += program.readAllStandardOutput();
        return ended;
    }

    // How often this watcher has read each board page (at its own site's address).
    QList<int> readsPerBoard() const
    {
        QList<int> reads(boards, 0);
        const QByteArray prefix = boardPath(0).chopped(1);
        for (const FakeRequest& request : proxy.requests()) {
            const QByteArray path = request.path();
            bool isNumber = false;
            const int board = path.startsWith(prefix) ? path.mid(prefix.size()).toInt(&isNumber) : -1;
            if (isNumber && board >= 0 && board < boards && request.absoluteTarget == boardUrl(board).toUtf8())
                ++reads[board];
        }
        return reads;
    }

    int boardsRead() const
    {
        const QList<int> reads = readsPerBoard();
        return int(std::count_if(reads.begin(), reads.end(), [](int read) { return read > 0; }));
    }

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
inline QMap<QString, int> storedTitleLinks(const PrivateCluster& cluster, const QString& store)
{
    QMap<QString, int> links;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("check"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(cluster.port());
        db.setUserName(QLatin1String(PrivateCluster::superuser));
        db.setDatabaseName(store.section(u'/', -1));
        QSqlQuery query(db);
        if (db.open() &&
            query.exec(QStringLiteral("select 帖子链接, count(*) from data where 标志='0' group by 帖子链接"))) {
            while (query.next())
                links.insert(query.value(0).toString().trimmed(), query.value(1).toInt());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return links;
}
} // namespace ShardedForum
