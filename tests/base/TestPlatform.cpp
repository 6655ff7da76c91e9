/*
 * Qt Test cases for the platform layer: how the data directory is resolved and created, the
 * per-directory single-instance lock, which links reach the desktop and how they are encoded, the
 * built-in settings and their ini overrides, the pinnable clock, the dialog kinds that
 * ScriptedDialogs records, and log-file rotation. Each slot builds its files under its own
 * QTemporaryDir, so no case sees another's files. The slots share one process, its environment,
 * the clock and the log hook, so the slots that change the data-directory variable, the pinned
 * clock or the installed log reset them before returning.
 */
#include "base/log/LogCategories.h"
#include "base/log/LogFile.h"
#include "base/platform/Clock.h"
#include "base/platform/DataDirectory.h"
#include "base/platform/LinkOpener.h"
#include "base/platform/Product.h"
#include "base/platform/SingleInstance.h"
#include "config/BuiltinSettings.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <sys/file.h>

using namespace Qt::StringLiterals;

class TestPlatform final : public QObject {
    Q_OBJECT

private slots:
    void dataDirectoryLookupOrder();
    void dataDirectoryCreation();
    void secondInstanceIsRefused();
    void namelessLockFile_data();
    void namelessLockFile();
    void webLinks_data();
    void webLinks();
    void builtinDefaultsAndOverrides();
    void clockCanBePinned();
    void dialogKinds();
    void logFileKeepsOneOlderFileAtItsCap();
};

// Traces the lookup order that resolve follows: an explicit argument first, then VESTREL_DATA_DIR,
// then a "vestrel" folder under XDG_DATA_HOME.
void TestPlatform::dataDirectoryLookupOrder()
{
    QTemporaryDir home;
    // Pointing XDG_DATA_HOME at a temporary folder makes the fallback path predictable, and the
    // real home is never consulted.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    // The variable may be inherited from the shell; unsetting it ensures the fallback branch is
    // the one under test.
    qunsetenv("VESTREL_DATA_DIR");
    QCOMPARE(DataDirectory::resolve({}), QDir(home.path()).filePath(QStringLiteral("vestrel")));

    qputenv("VESTREL_DATA_DIR", "/tmp/from-env");
    QCOMPARE(DataDirectory::resolve({}), QStringLiteral("/tmp/from-env"));
    // An argument beats the environment, and its trailing slash is dropped: "/tmp/from-cli/" comes
    // back as "/tmp/from-cli".
    QCOMPARE(DataDirectory::resolve(QStringLiteral("/tmp/from-cli/")), QStringLiteral("/tmp/from-cli"));
    // A relative argument is made absolute against the current directory, not against the data
    // home.
    QCOMPARE(DataDirectory::resolve(QStringLiteral("relative")), QDir::current().filePath(QStringLiteral("relative")));
    // The variable is process-wide, so it is cleared here to keep it from reaching the slots that
    // run later.
    qunsetenv("VESTREL_DATA_DIR");
}

// ensureExists creates every missing level of a path, and it reports failure with a message when
// the path or one of its parents is an ordinary file.
void TestPlatform::dataDirectoryCreation()
{
    QTemporaryDir root;
    QString error;
    const QString nested = root.filePath(QStringLiteral("a/b/c"));
    // Only the root exists at this point, so "a/b/c" needs three levels created in one call.
    QVERIFY(DataDirectory::ensureExists(nested, &error));
    QVERIFY(QFileInfo(nested).isDir());

    const QString plainFile = root.filePath(QStringLiteral("file"));
    QFile file(plainFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(!DataDirectory::ensureExists(plainFile, &error));
    // The message has to name the offending path so the user can find it.
    QVERIFY(error.contains(plainFile));
    // Here the parent of "sub" is a plain file, so no directory can be made beneath it.
    QVERIFY(!DataDirectory::ensureExists(plainFile + QStringLiteral("/sub"), &error));
}

// The lock is held per directory and is given up when its holder is destroyed.
void TestPlatform::secondInstanceIsRefused()
{
    QTemporaryDir dir;
    QTemporaryDir otherDir;
    {
        SingleInstance first(dir.path());
        QVERIFY(first.acquire());
        SingleInstance second(dir.path());
        // A second object on the same directory is refused, even from the same process.
        QVERIFY(!second.acquire());
        SingleInstance elsewhere(otherDir.path());
        // A different directory has its own lock, so this one is granted while the first is still
        // held.
        QVERIFY(elsewhere.acquire());
    }
    // The three objects above were destroyed when their block closed, which released the lock on
    // dir.
    SingleInstance afterEnd(dir.path());
    QVERIFY(afterEnd.acquire());
}

void TestPlatform::namelessLockFile_data()
{
    QTest::addColumn<bool>("heldOpen");
    // Each row decides whether the test keeps its own exclusive flock on the empty lock file.
    QTest::newRow("left by a kill or a power cut") << false;
    QTest::newRow("being written by a live process") << true;
}

// A lock file whose holder was never written is taken over, unless a live process still holds it open.
void TestPlatform::namelessLockFile()
{
    QFETCH(bool, heldOpen);
    QTemporaryDir dir;
    // This relies on SingleInstance using this same file name inside the directory; opening it for
    // writing leaves it empty, with no holder recorded.
    QFile lockFile(dir.filePath(Product::title() + u".lock"_s));
    QVERIFY(lockFile.open(QIODevice::WriteOnly));
    if (heldOpen)
        QCOMPARE(::flock(lockFile.handle(), LOCK_EX | LOCK_NB), 0);
    else
        lockFile.close();

    SingleInstance instance(dir.path());
    // Takeover succeeds only when no one holds the flock: true for the closed file, false for the
    // held one.
    QCOMPARE(instance.acquire(), !heldOpen);
    SingleInstance second(dir.path());
    // In both rows a later claim fails: either the first instance now owns the lock, or the test's
    // flock is still in place.
    QVERIFY(!second.acquire());
}

void TestPlatform::webLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("url"); // what the desktop is handed; empty when the link is refused
    // Accepted rows show normalisation: the scheme is lower-cased, outer blanks are trimmed, and
    // characters not allowed in a URL are percent-encoded, so a space becomes %20, "|" becomes %7C
    // and a lone "%" becomes %25.
    QTest::newRow("http") << u"http://bbs.example.cn/t/1.html"_s << u"http://bbs.example.cn/t/1.html"_s;
    QTest::newRow("https, upper-case scheme") << u"HTTPS://bbs.example.cn/"_s << u"https://bbs.example.cn/"_s;
    QTest::newRow("blanks around") << u"  http://a.cn/x  "_s << u"http://a.cn/x"_s;
    QTest::newRow("blank in the path") << u"http://a.cn/t 1.html"_s << u"http://a.cn/t%201.html"_s;
    QTest::newRow("bar in the query") << u"http://a.cn/t?id=1|2"_s << u"http://a.cn/t?id=1%7C2"_s;
    QTest::newRow("caret in the path") << u"http://a.cn/a^b"_s << u"http://a.cn/a%5Eb"_s;
    QTest::newRow("lone percent sign") << u"http://a.cn/100%"_s << u"http://a.cn/100%25"_s;
    QTest::newRow("Chinese path") << u"http://a.cn/帖子"_s << u"http://a.cn/%E5%B8%96%E5%AD%90"_s;
    // Refused rows cover a blank in the host, every scheme other than http and https, a missing
    // host, a relative path and empty input.
    QTest::newRow("blank in the host") << u"http://a b.cn/"_s << QString();
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << QString();
    QTest::newRow("javascript with a blank") << u"javascript:alert('a b')"_s << QString();
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
    QTest::newRow("ftp") << u"ftp://a.cn/"_s << QString();
    QTest::newRow("ftp with a blank") << u"ftp://a.cn/a b"_s << QString();
    QTest::newRow("no host") << u"http://"_s << QString();
    QTest::newRow("relative") << u"/t/1.html"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestPlatform::webLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, url);
    // Both functions must agree, so isWebLink is true exactly for the rows that expect a URL.
    QCOMPARE(isWebLink(link), !url.isEmpty());
    // FullyEncoded shows every escape as text, and a refused link must turn into an empty string.
    QCOMPARE(webLinkUrl(link).toString(QUrl::FullyEncoded), url);
}

void TestPlatform::builtinDefaultsAndOverrides()
{
    QTemporaryDir dir;
    // With no ini file in the directory, load returns the built-in defaults.
    const BuiltinSettings defaults = BuiltinSettings::load(dir.path());
    QVERIFY(defaults.serviceBase.startsWith(QStringLiteral("http://")));
    QVERIFY(defaults.serviceBase.endsWith(QStringLiteral("/yq")));
    QCOMPARE(defaults.connectTimeoutMs, 10000);
    QCOMPARE(defaults.uiReadTimeoutMs, 30000);
    QCOMPARE(defaults.maxInFlight, 32);
    QCOMPARE(defaults.forumCookie, QString());
    QCOMPARE(defaults.databaseUrl, QString());
    // Default file paths are resolved under the directory that was passed in, not under the
    // current directory.
    QCOMPARE(defaults.briefingTemplate, QDir(dir.path()).filePath(QStringLiteral("pelvor/normal.rtf")));
    QCOMPARE(defaults.caFile, QString());
    QCOMPARE(defaults.proxy, QString());
    QCOMPARE(defaults.cookieFile, QDir(dir.path()).filePath(QStringLiteral("cookies.txt")));

    {
        // QSettings writes its file when destroyed, so the block closes before load reads the file
        // back.
        QSettings ini(dir.filePath(BuiltinSettings::fileName()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("service/base"), QStringLiteral("http://127.0.0.1:8080/yq"));
        ini.setValue(QStringLiteral("search/engine"), QStringLiteral("http://127.0.0.1:8080"));
        ini.setValue(QStringLiteral("forum/cookieHost"), QStringLiteral("abcd"));
        ini.setValue(QStringLiteral("forum/cookie"), QStringLiteral("sid=1; uid=2"));
        ini.setValue(QStringLiteral("restart/command"), QStringLiteral("true"));
        ini.setValue(QStringLiteral("database/url"), QStringLiteral("postgresql://w:pw@db.office/vestrel"));
        ini.setValue(QStringLiteral("http/connectTimeoutMs"), 250);
        ini.setValue(QStringLiteral("http/uiReadTimeoutMs"), QStringLiteral("not a number"));
        ini.setValue(QStringLiteral("http/caFile"), QStringLiteral("certs/office.pem"));
        ini.setValue(QStringLiteral("http/proxy"), QStringLiteral("http://w:pw@proxy.office:3128"));
        ini.setValue(QStringLiteral("http/maxInFlight"), 4);
    }
    const BuiltinSettings loaded = BuiltinSettings::load(dir.path());
    QCOMPARE(loaded.serviceBase, QStringLiteral("http://127.0.0.1:8080/yq"));
    QCOMPARE(loaded.searchEngine, QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(loaded.cookieHost, QStringLiteral("abcd"));
    QCOMPARE(loaded.forumCookie, QStringLiteral("sid=1; uid=2"));
    QCOMPARE(loaded.restartCommand, QStringLiteral("true"));
    QCOMPARE(loaded.databaseUrl, QStringLiteral("postgresql://w:pw@db.office/vestrel"));
    QCOMPARE(loaded.connectTimeoutMs, 250);
    QCOMPARE(loaded.uiReadTimeoutMs, 30000);
    // A key missing from the ini keeps its default value.
    QCOMPARE(loaded.newsHome, defaults.newsHome);
    // Every client starts from the transport: the windows' and the workers' alike.
    for (const FetchSettings& client : {baseFetchSettings(loaded), windowFetchSettings(loaded)}) {
        QCOMPARE(client.caFile, QDir(dir.path()).filePath(QStringLiteral("certs/office.pem")));
        // The proxy is passed to the fetch client as bytes, credentials included.
        QCOMPARE(client.proxy, QByteArray("http://w:pw@proxy.office:3128"));
        // The cookie file was not overridden, so both clients keep the default path.
        QCOMPARE(client.cookieFile, defaults.cookieFile);
        QCOMPARE(client.connectTimeoutMs, 250);
        QCOMPARE(client.maxInFlight, 4);
    }
}

void TestPlatform::clockCanBePinned()
{
    const QDateTime moment(QDate(2024, 5, 10), QTime(9, 30, 5));
    // While pinned, now() and today() both return the fixed moment rather than the system time.
    Clock::setFixedNow(moment);
    QCOMPARE(Clock::now(), moment);
    QCOMPARE(Clock::today(), QDate(2024, 5, 10));
    // nullopt unpins the clock; the 60-second tolerance leaves room for a slow run.
    Clock::setFixedNow(std::nullopt);
    QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 60);
}

void TestPlatform::dialogKinds()
{
    ScriptedDialogs dialogs;
    // answers queues the replies for confirm calls; this single false makes the one confirm below
    // return false.
    dialogs.answers = {false};
    dialogs.inform(QStringLiteral("a"));
    QVERIFY(!dialogs.confirm(QStringLiteral("b")));
    dialogs.fail(QStringLiteral("c"));
    // Each call appends one record to shown in call order, so index 0 is inform, 1 is confirm and
    // 2 is fail.
    QCOMPARE(dialogs.shown.size(), 3);
    QCOMPARE(dialogs.shown[0].caption, QStringLiteral("提示"));
    QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Information);
    QCOMPARE(dialogs.shown[1].caption, QStringLiteral("提示"));
    QCOMPARE(dialogs.shown[1].icon, Dialogs::Icon::Question);
    // Only fail takes a different caption; inform and confirm share theirs.
    QCOMPARE(dialogs.shown[2].caption, QStringLiteral("错误"));
    QCOMPARE(dialogs.shown[2].icon, Dialogs::Icon::Error);
}

// The log never grows past twice its cap: a full file becomes the one older file and a new one starts.
void TestPlatform::logFileKeepsOneOlderFileAtItsCap()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(LogFile::fileName());
    // Each message contains at least "warning vestrel.app: line N", about 27 bytes, so 100 of them
    // exceed 2700 bytes, more than twice this 1000-byte cap, and rotation has to drop early lines.
    constexpr qint64 cap = 1000;
    LogFile::install(path, cap);
    for (int line = 0; line < 100; ++line)
        qCWarning(lcApp) << "line" << line;
    // The log is uninstalled before its files are read, so no further message lands in them.
    LogFile::uninstall();

    QFile current(path);
    QFile older(path + u".1");
    QVERIFY(current.open(QIODevice::ReadOnly));
    QVERIFY(older.open(QIODevice::ReadOnly));
    // A file is only moved aside once it has reached the cap.
    QVERIFY(older.size() >= cap);
    // The 200 bytes of slack leave room for the message that pushes the current file past the cap.
    QVERIFY(current.size() < cap + 200);
    const QByteArray text = older.readAll() + current.readAll();
    QVERIFY(text.contains("warning vestrel.app: line 99"));
    // The first message must be gone, because it was in a file that a later rotation dropped.
    QVERIFY(!text.contains("line 0\n"));
    // Exactly two files remain: no ".2" or older file is ever kept.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "TestPlatform.moc"
