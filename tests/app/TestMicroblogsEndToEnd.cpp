#include "base/text/Text.h"
#include "search/microblog/MicroblogSearch.h"
#include "store/StoredHits.h"
#include "support/Installation.h"

#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {
const QByteArray hall = Text::toGbk(u"<link href=\"http://mb.example/s.css\"><a href=\"/u/1\">"
                                    u"<img src=\"http://img.example/a.png\"></a><p>市长来了</p>"_s);

// A microblog hall of the fixture server, the only page searched.
struct MicroblogInstallation : Installation {
    MicroblogInstallation()
    {
        setBuiltin(u"service/base"_s, web.url(u"/yq"));
        web.serve("/mb/hall", FakeReply::page(hall));
        const ConfigFiles files(dir.path());
        files.writeSites({});
        files.writeMicroblogPages({formatSiteRecord({u"微博大厅"_s, web.url(u"/mb/hall"), web.baseUrl(), {}})});
        files.writeMicroblogKeywords({u"市长"_s});
    }
};
} // namespace

class TestMicroblogsEndToEnd final : public QObject {
    Q_OBJECT

private slots:
    void scannerWaitsForTheCookieTable();
};

// The workers start before the table has come: the hall is read only once it has, and then signed in; its hit
// reaches the grid and the database at the next ticks of Timer10.
void TestMicroblogsEndToEnd::scannerWaitsForTheCookieTable()
{
    MicroblogInstallation run;
    run.web.serve("/yq/yqgetcookie.asp", [](const FakeRequest&) {
        QThread::msleep(200);
        return FakeReply::page("<body text=\"#000000\">/mb/brwxjslcdpqxl1demo=1brwxjslcdpqxl2</body>");
    });
    run.startRun();
    run.monitor->firstShow();
    run.monitor->startWorkers();
    QVERIFY(run.web.requestsTo("/mb/hall").isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!run.web.requestsTo("/mb/hall").isEmpty(), 10000);
    QCOMPARE(run.web.requestsTo("/mb/hall").first().header("cookie"), "demo=1");
    QTRY_COMPARE_WITH_TIMEOUT(run.monitor->microblogs().grid().hitCount(), 1, 10000);
    QCOMPARE(run.monitor->microblogs().grid().cell(0, 1), u" 市长来了"_s);
    QVERIFY(StoredHits(run.monitor->database()).findHit({run.web.url(u"/mb/hall"), u"市长来了"_s}));
}

QTEST_MAIN(TestMicroblogsEndToEnd)
#include "TestMicroblogsEndToEnd.moc"
