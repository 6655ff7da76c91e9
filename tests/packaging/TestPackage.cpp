/*
 * A QtTest suite that checks the Debian package from VESTREL_PACKAGE_FILE. initTestCase unpacks it
 * with dpkg-deb into a temporary directory and reads its Depends field. The other slots rely on
 * what initTestCase leaves. They check that expected files exist, check key lines of the systemd
 * units, run desktop-file-validate and appstreamcli on the desktop files, and start the unpacked
 * program. runTool runs every external tool, so a failing check can show the tool's own messages.
 */
#include "support/HeadlessService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// exitCode stays -1 when the tool never ended normally.
struct Outcome {
    int exitCode = -1;
    QByteArray output; // standard output and error together
};

// Waits up to 60 s. A tool that cannot start, times out or crashes gives exit code -1 and, as
// output, its name and Qt's error string.
Outcome runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {-1, tool.toUtf8() + " did not end: " + process.errorString().toUtf8()};
    return {process.exitCode(), process.readAll()};
}
} // namespace

// The Debian package that scripts/package built, unpacked into a scratch directory and used from there.
class TestPackage final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dependsOnTheRuntimePackages_data();
    void dependsOnTheRuntimePackages();
    void holdsTheProgramAndItsDesktopFiles_data();
    void holdsTheProgramAndItsDesktopFiles();
    void desktopEntryIsValid();
    void metainfoIsValid();
    void userUnitRunsTheProgramHeadless();
    void briefingTimerRunsOnMondaysAndIsOff();
    void unpackedProgramRunsHeadless();

private:
    // A path inside the unpacked tree, given without a leading slash, e.g. "usr/bin/vestrel".
    QString unpacked(const QString& path) const { return m_root.filePath(path); }

    // The unpacked tree lives here and is removed with the test object.
    QTemporaryDir m_root;
    QSet<QByteArray> m_depends; // the package names of Depends, alternatives and versions left out
};

// Without the package file nothing else can run, so the message says which script builds it.
void TestPackage::initTestCase()
{
    QVERIFY2(QFile::exists(QStringLiteral(VESTREL_PACKAGE_FILE)), "scripts/package builds the package first");
    // dpkg-deb -x only extracts the file tree; no maintainer scripts run.
    const Outcome unpack = runTool(u"dpkg-deb"_s, {u"-x"_s, QStringLiteral(VESTREL_PACKAGE_FILE), m_root.path()});
    QVERIFY2(unpack.exitCode == 0, unpack.output.constData());
    // dpkg-deb -f prints just the Depends field, a comma-separated list.
    const Outcome depends = runTool(u"dpkg-deb"_s, {u"-f"_s, QStringLiteral(VESTREL_PACKAGE_FILE), u"Depends"_s});
    QCOMPARE(depends.exitCode, 0);
    // Each entry is trimmed and cut at its first space, so "libqt6core6 (>= 6.4)" becomes
    // libqt6core6, and "libpq5 | libpq-dev" becomes libpq5.
    for (const QByteArray& entry : depends.output.split(','))
        m_depends.insert(entry.trimmed().split(' ').first());
}

// One row per runtime package, each named after the package.
void TestPackage::dependsOnTheRuntimePackages_data()
{
    QTest::addColumn<QByteArray>("package");
    for (const char* package : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6sql6", "libqt6sql6-sqlite",
                                "libqt6sql6-psql", "libpq5", "libqt6charts6", "libcurl4", "ca-certificates",
                                "libxlsxwriter4", "fonts-wqy-zenhei", "qt6-translations-l10n"})
        QTest::newRow(package) << QByteArray(package);
}

void TestPackage::dependsOnTheRuntimePackages()
{
    QFETCH(QByteArray, package);
    // On failure the message lists every name found in Depends, so a renamed package is easy to
    // spot.
    QVERIFY2(m_depends.contains(package), QList<QByteArray>(m_depends.begin(), m_depends.end()).join(", ").constData());
}

void TestPackage::holdsTheProgramAndItsDesktopFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << u"usr/bin/vestrel"_s;
    QTest::newRow("desktop entry") << u"usr/share/applications/cn.vestrel.Vestrel.desktop"_s;
    QTest::newRow("metainfo") << u"usr/share/metainfo/cn.vestrel.Vestrel.metainfo.xml"_s;
    QTest::newRow("user unit") << u"usr/lib/systemd/user/vestrel.service"_s;
    QTest::newRow("briefing unit") << u"usr/lib/systemd/user/vestrel-briefing.service"_s;
    QTest::newRow("briefing timer") << u"usr/lib/systemd/user/vestrel-briefing.timer"_s;
    QTest::newRow("scalable icon") << u"usr/share/icons/hicolor/scalable/apps/vestrel.svg"_s;
    // %1 is used twice, so arg(48) gives usr/share/icons/hicolor/48x48/apps/vestrel.png; six sizes
    // in all.
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const QString path = u"usr/share/icons/hicolor/%1x%1/apps/vestrel.png"_s.arg(size);
        QTest::newRow(qPrintable(path)) << path;
    }
}

void TestPackage::holdsTheProgramAndItsDesktopFiles()
{
    QFETCH(QString, path);
    QVERIFY2(QFileInfo(unpacked(path)).isFile(), qPrintable(path));
}

void TestPackage::desktopEntryIsValid()
{
    const Outcome check =
        runTool(u"desktop-file-validate"_s, {unpacked(u"usr/share/applications/cn.vestrel.Vestrel.desktop"_s)});
    // Any output counts as a failure too, so warnings fail the test as well as errors.
    QVERIFY2(check.exitCode == 0 && check.output.isEmpty(), check.output.constData());
}

void TestPackage::metainfoIsValid()
{
    const Outcome check =
        runTool(u"appstreamcli"_s,
                {u"validate"_s, u"--no-net"_s, unpacked(u"usr/share/metainfo/cn.vestrel.Vestrel.metainfo.xml"_s)});
    QVERIFY2(check.exitCode == 0, check.output.constData());
}

void TestPackage::userUnitRunsTheProgramHeadless()
{
    QFile unit(unpacked(u"usr/lib/systemd/user/vestrel.service"_s));
    QVERIFY(unit.open(QIODevice::ReadOnly));
    // Lines are compared whole: trailing spaces, or a "\r" left by CRLF line ends, would make an
    // expected line miss.
    const QList<QByteArray> lines = unit.readAll().split('\n');
    for (const QByteArray line : {"ExecStart=/usr/bin/vestrel --headless", "Restart=on-failure", "KillSignal=SIGTERM",
                                  "WantedBy=default.target"})
        QVERIFY2(lines.contains(line), line.constData());
}

void TestPackage::briefingTimerRunsOnMondaysAndIsOff()
{
    QFile timer(unpacked(u"usr/lib/systemd/user/vestrel-briefing.timer"_s));
    QVERIFY(timer.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = timer.readAll().split('\n');
    for (const QByteArray line : {"OnCalendar=Mon *-*-* 08:00:00", "WantedBy=timers.target"})
        QVERIFY2(lines.contains(line), line.constData());
    QFile unit(unpacked(u"usr/lib/systemd/user/vestrel-briefing.service"_s));
    QVERIFY(unit.open(QIODevice::ReadOnly));
    // Matched as a substring, not a whole line, because the output path follows --out.
    QVERIFY(unit.readAll().contains("/usr/bin/vestrel --briefing-draft last-week --out "));
    // Nothing enables it: no link in a .wants directory.
    QVERIFY(!QFileInfo::exists(unpacked(u"usr/lib/systemd/user/timers.target.wants"_s)));
}

// The unpacked program finds its own core library, not the build's, and needs no display.
void TestPackage::unpackedProgramRunsHeadless()
{
    // The helper starts the unpacked binary, checks it, and ends it with SIGTERM, the same
    // KillSignal the user unit declares.
    HeadlessService service;
    service.start(unpacked(u"usr/bin/vestrel"_s));
    service.verifyHitsThenEndBy(SIGTERM);
}

// A main without a GUI application object, matching a program that must run without a display.
QTEST_GUILESS_MAIN(TestPackage)
#include "TestPackage.moc"
