/*
 * Runs the monitor end to end against a fake web server that serves every page over https, with
 * trust set through the built-in http/caFile setting. HttpsInstallation starts the server, writes
 * the built-in settings and the configuration files into a temporary directory, and creates the
 * Monitor only in startWorkers, after all of them are on disk. One test trusts the server's own
 * authority and follows hits into the database, the microblog grid and the picture preview. The
 * other trusts an unrelated authority and expects a logged refusal and no request at the server.
 */
#include "app/Monitor.h"
#include "base/log/LogFile.h"
#include "base/text/Text.h"
#include "config/BuiltinSettings.h"
#include "config/ConfigFiles.h"
#include "fakeweb/TlsFixture.h"
#include "preview/ImagePreview.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/TitleSearch.h"
#include "store/StoredHits.h"
#include "support/Fixtures.h"
#include "support/PicturePosts.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
// One string serves both as the title in the served post and as the title handed to the preview.
const QString picturePostTitle = u"老街改造后变漂亮了，晒几张图"_s;

// An installation whose every page is served over https by a server with a certificate of a test authority: a
// UTF-8 board and its posts, a microblog hall with the service's cookie table, and a post with a picture.
struct HttpsInstallation {
    // Declared before web, which is bound through https.web(); members are initialized in
    // declaration order.
    HttpsFakeWeb https;
    FakeWeb& web = https.web();
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    // Stays empty until startWorkers, so the constructor's settings and files all exist before the
    // Monitor reads them.
    std::unique_ptr<Monitor> monitor;

    // Without a CA file given, the server's own authority is trusted.
    explicit HttpsInstallation(const std::optional<QString>& caFile = std::nullopt)
    {
        setBuiltin(u"http/caFile"_s, caFile.value_or(https.caFile()));
        // The engine address uses https on this server's port, so it is served by the same
        // certificate.
        setBuiltin(u"search/engine"_s, u"https://localhost:%1"_s.arg(web.port()));
        setBuiltin(u"service/base"_s, web.url(u"/yq"));
        setBuiltin(u"news/home"_s, web.url(u"/news"));
        web.serve("/board", FakeReply::page(fixture("board_utf8.html")));
        web.serve("/t/2001.html", FakeReply::page(fixture("post_in_body.html")));
        web.serve("/t/1001.html", FakeReply::page(fixture("post_in_link_text.html")));
        web.serve("/mb/hall",
                  FakeReply::page(Text::toGbk(u"<link href=\"https://mb.example/s.css\"><a href=\"/u/1\">"
                                              u"<img src=\"https://img.example/a.png\"></a><p>市长来了</p>"_s)));
        // The hall test later expects the request for /mb/hall to carry the cookie demo=1 taken
        // from this reply.
        web.serve("/yq/yqgetcookie.asp",
                  FakeReply::page("<body text=\"#000000\">/mb/brwxjslcdpqxl1demo=1brwxjslcdpqxl2</body>"));
        web.serve("/pictures/post.html", PicturePosts::gbkPost(picturePostTitle, {u"/pictures/street.png"_s}));
        // The post's only picture, 400 by 300 pixels.
        web.serve("/pictures/street.png", PicturePosts::pngReply(QSize(400, 300)));

        const ConfigFiles files(dir.path());
        files.writeSites({formatSiteRecord({u"民生热线"_s, web.url(u"/board"), web.baseUrl(), u"民生热线"_s})});
        files.writeRules({u"城管&1"_s, u"拆迁&1"_s});
        files.writeMicroblogPages({formatSiteRecord({u"微博大厅"_s, web.url(u"/mb/hall"), web.baseUrl(), {}})});
        files.writeMicroblogKeywords({u"市长"_s});
        files.writeParameters({web.url(u"/yq"), u"xx"_s, u"yy"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"0"_s});
    }
    void setBuiltin(const QString& key, const QString& value)
    {
        // Each call opens the INI file anew; QSettings writes the key back when the temporary is
        // destroyed at the end of the statement.
        QSettings(dir.filePath(BuiltinSettings::fileName()), QSettings::IniFormat).setValue(key, value);
    }
    void startWorkers()
    {
        // BuiltinSettings::load reads what setBuiltin wrote, so any setBuiltin call must come
        // before this one.
        monitor = std::make_unique<Monitor>(dir.path(), BuiltinSettings::load(dir.path()), dialogs);
        // A failed QVERIFY returns only from this helper: the failure is recorded, but the calling
        // test goes on.
        QVERIFY(monitor->start());
        monitor->firstShow();
        monitor->startWorkers();
    }
};
} // namespace

class TestHttpsEndToEnd final : public QObject {
    Q_OBJECT

private slots:
    void everyPageOverHttpsThroughTheCaFile();
    void certificateOfAnotherAuthorityIsRefused();
};

// The board, its posts, the microblog hall and a post's picture all come over https, trusted through http/caFile.
void TestHttpsEndToEnd::everyPageOverHttpsThroughTheCaFile()
{
    HttpsInstallation site;
    site.startWorkers();

    // Polls for up to 15000 ms until the post is stored under its link and title.
    QTRY_VERIFY_WITH_TIMEOUT(
        StoredHits(site.monitor->database()).findHit({site.web.url(u"/t/1001.html"), u"城管暴力执法视频曝光引热议"_s}),
        15000);
    QTRY_VERIFY_WITH_TIMEOUT(StoredHits(site.monitor->database()).findHitByLink(site.web.url(u"/t/2001.html")), 15000);
    QCOMPARE(StoredHits(site.monitor->database()).findHitByLink(site.web.url(u"/t/2001.html"))->kind, u"1"_s);
    QTRY_COMPARE_WITH_TIMEOUT(site.monitor->microblogs().grid().hitCount(), 1, 15000);
    // The grid cell holds the text with a leading space.
    QCOMPARE(site.monitor->microblogs().grid().cell(0, 1), u" 市长来了"_s);
    QCOMPARE(site.web.requestsTo("/mb/hall").first().header("cookie"), "demo=1");

    ImagePreview& preview = site.monitor->imagePreview();
    QVERIFY(preview.start(site.web.url(u"/pictures/post.html"), picturePostTitle, site.web.baseUrl()));
    // The single picture, at index 0, is the one that qualifies.
    QTRY_COMPARE_WITH_TIMEOUT(preview.qualifyingIndices(), QList<int>{0}, 10000);
    // The picture is fetched exactly once.
    QCOMPARE(site.web.requestsTo("/pictures/street.png").size(), 1);
}

// A server whose certificate another authority signed is never asked for a page: the board is skipped like any
// failed board, and the log says whose certificate was refused.
void TestHttpsEndToEnd::certificateOfAnotherAuthorityIsRefused()
{
    QTemporaryDir otherDir;
    const TestAuthority other("Unrelated test authority");
    // The installation trusts only the other authority's CA file, not the one that signed the
    // server's certificate.
    HttpsInstallation site(other.writeCaFile(otherDir.path()));
    const QString logPath = site.dir.filePath(LogFile::fileName());
    LogFile::install(logPath);
    // Uninstalls the log on every return, including a failed check.
    const auto uninstall = qScopeGuard([] { LogFile::uninstall(); });
    // Rereads the whole log on each call, so the QTRY loop below sees new lines; a log not yet
    // written reads as empty.
    const auto logged = [&logPath] {
        QFile log(logPath);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    site.startWorkers();

    // Only the text up to the reason is matched; what follows the last ": " is left open.
    const QByteArray refusal = "GET " + site.web.url(u"/board").toUtf8() + ": certificate of 127.0.0.1 refused: ";
    // On timeout the whole log is printed as the failure message.
    QTRY_VERIFY2_WITH_TIMEOUT(logged().contains(refusal), logged().constData(), 15000);
    QCOMPARE(site.monitor->titles().grid().hitCount(), 0);
    // The monitor is destroyed before the server's request list is read.
    site.monitor.reset();
    QVERIFY(site.web.requests().isEmpty());
}

QTEST_MAIN(TestHttpsEndToEnd)
#include "TestHttpsEndToEnd.moc"
