#pragma once

#include "support/Installation.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <csignal>
#include <utility>

// A data directory for the program itself: one GBK board of the fixture server, every other address the fixture
// server's too, no microblog page. The program runs on it as the user service starts it: no display, and nothing
// leaves the machine.
struct HeadlessService : Installation {
    using TitleHits = QSet<std::pair<QString, QString>>; // (title, link)

    QProcess program;
    QByteArray output;
    QByteArray log; // what the program wrote on standard error

    HeadlessService()
    {
        setBoard(QStringLiteral("城市杂谈"), "board_gbk.html", QStringLiteral("城市杂谈_演示论坛"));
        setBuiltin(QStringLiteral("service/base"), web.url(u"/yq"));
        setBuiltin(QStringLiteral("news/home"), web.url(u"/news/"));
        ConfigFiles(dir.path()).writeMicroblogPages({});
    }

    void start(const QString& executable)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:9"));
        environment.insert(QStringLiteral("no_proxy"), QStringLiteral("127.0.0.1,localhost"));
        program.setProcessEnvironment(environment);
        program.start(executable, {QStringLiteral("--headless"), QStringLiteral("--data-dir"), dir.path()});
        QVERIFY(program.waitForStarted());
    }

    // The lines printed so far.
    QList<QByteArray> lines()
    {
        output += program.readAllStandardOutput();
        return linesOf(output);
    }

    // The log lines so far.
    const QByteArray& logSoFar()
    {
        log += program.readAllStandardError();
        return log;
    }

    // The board's hits are printed and stored; then the signal ends the program in order.
    void verifyHitsThenEndBy(int signal)
    {
        QTRY_VERIFY_WITH_TIMEOUT(lines().size() >= 3, 30000);
        const TitleHits printed = titleHitsOf(lines());
        QVERIFY(printed.contains({QStringLiteral("城管暴力执法视频曝光引热议"), web.url(u"/t/1001.html")}));
        QVERIFY(storedTitleHits(dir.filePath(QStringLiteral("zxly.dat"))).contains(printed));
        endBy(signal);
    }

    // The signal ends the program in order; how long it took is logged.
    void endBy(int signal)
    {
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(program.processId()), signal);
        QVERIFY(program.waitForFinished(10000));
        qInfo("ended %lld ms after the signal", clock.elapsed());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY2(!logSoFar().contains("qt.qpa"), log.constData());
    }

    static QList<QByteArray> linesOf(const QByteArray& printed)
    {
        QList<QByteArray> result = printed.split('\n');
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }

    // Empty unless every line is the six fields of a title hit.
    static TitleHits titleHitsOf(const QList<QByteArray>& printed)
    {
        TitleHits hits;
        for (const QByteArray& line : printed) {
            const QStringList fields = QString::fromUtf8(line).split(u'\t');
            if (fields.size() != 6 || fields[1] != u"title")
                return {};
            hits.insert({fields[4], fields[5]});
        }
        return hits;
    }

    static TitleHits storedTitleHits(const QString& databasePath)
    {
        TitleHits hits;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(databasePath);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (db.open()) {
                QSqlQuery query(QStringLiteral("select 帖子标题,帖子链接 from data where 标志='0'"), db);
                while (query.next())
                    hits.insert({query.value(0).toString(), query.value(1).toString()});
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return hits;
    }
};
