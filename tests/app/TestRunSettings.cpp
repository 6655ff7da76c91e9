/*
 * Tests RunSettings, which applies a run's switches and settings in memory at once and writes them
 * to the parameters and search-switch files only on save. SettingsRig loads a ConfigStore from a
 * temporary data directory with a starting server address and turns all four search switches on,
 * and its helpers read the two files raw. The tests compare file bytes before and after each call
 * to show which calls write. They also check that a refused or failed save keeps the running
 * address as it was.
 */
#include "app/RunSettings.h"
#include "base/text/Text.h"
#include "config/ConfigStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The settings of a run over the configuration files of a temporary data directory.
struct SettingsRig {
    QTemporaryDir dir;
    // config comes after dir, and settings after config and switches, because RunSettings is built
    // from both and members are initialised in declaration order.
    ConfigStore config{dir.path()};
    SearchSwitches switches;
    RunSettings settings{config, switches};

    SettingsRig()
    {
        // The tests compare against this address as the running one when a save is refused or
        // fails.
        config.load(u"http://server.example/yq"_s);
        switches.title = true;
        switches.content = true;
        switches.microblog = true;
        switches.forumUser = true;
    }
    QString path(const QString& file) const { return QDir(dir.path()).filePath(file); }
    QByteArray bytes(const QString& file) const
    {
        QFile f(path(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray parameters() const { return bytes(ConfigFiles::parametersFile()); }
    QByteArray searchSwitches() const { return bytes(ConfigFiles::searchSwitchesFile()); }
    const AppSettings& running() const { return config.current()->settings; }
};
} // namespace

class TestRunSettings final : public QObject {
    Q_OBJECT

private slots:
    void switchesActAtOnceAndWriteNothing();
    void saveRewritesBothFiles();
    void saveChecksTheAddress_data();
    void saveChecksTheAddress();
    void aFileThatCannotBeWrittenIsReported();
};

void TestRunSettings::switchesActAtOnceAndWriteNothing()
{
    SettingsRig rig;
    const QByteArray parameters = rig.parameters();
    const QByteArray searchSwitches = rig.searchSwitches();
    // The spy must see only the search change; the other four setters must not emit
    // searchSwitched.
    QSignalSpy switched(&rig.settings, &RunSettings::searchSwitched);

    rig.settings.setSearch(SearchKind::Content, false);
    rig.settings.setRedMarking(false);
    rig.settings.setDirectSending(true);
    rig.settings.setSearchEngine(true);
    rig.settings.setDisplayWindow(DisplayWindow::LastWeek);

    QVERIFY(!rig.switches.content);
    QVERIFY(rig.switches.title);
    QCOMPARE(switched.size(), 1);
    QCOMPARE(switched.first().at(0).value<SearchKind>(), SearchKind::Content);
    QCOMPARE(switched.first().at(1).toBool(), false);
    QVERIFY(!rig.running().redMarking);
    QVERIFY(rig.running().directSending);
    QCOMPARE(rig.running().searchEngineSwitch, u"1"_s);
    QCOMPARE(rig.running().displayWindow, DisplayWindow::LastWeek);
    // current() already shows content search off, yet the file compares below prove nothing was
    // written.
    QVERIFY(!rig.settings.current().contentSearch);
    QCOMPARE(rig.parameters(), parameters);
    QCOMPARE(rig.searchSwitches(), searchSwitches);
}

void TestRunSettings::saveRewritesBothFiles()
{
    SettingsRig rig;
    rig.settings.setSearch(SearchKind::Microblog, false);
    rig.settings.setSearch(SearchKind::Title, false);
    rig.settings.setDirectSending(true);
    rig.settings.setRedMarking(false);
    rig.settings.setDisplayWindow(DisplayWindow::LastThreeDays);
    rig.settings.setSearchEngine(true);

    // The address holds non-ASCII characters, so the file must carry it GBK-encoded, with CRLF
    // line ends.
    QCOMPARE(rig.settings.save(u"http://收集.example/yq"_s), RunSettings::SaveOutcome::Saved);

    // Between this save and the next, only direct sending and red marking change, and only the
    // second and fifth lines of the file differ.
    QCOMPARE(rig.parameters(), Text::toGbk(u"http://收集.example/yq\r\n11\r\nyy\r\n3\r\n0\r\n0\r\n1\r\n0\r\n1\r\n"_s));
    // The same save also rewrites the search-switch file.
    QCOMPARE(rig.searchSwitches(), QByteArray("1\r\n0\r\n"));
    QCOMPARE(rig.running().serverUrl, u"http://收集.example/yq"_s);
    QVERIFY(!rig.running().redMarking);

    rig.settings.setDirectSending(false);
    rig.settings.setRedMarking(true);
    QCOMPARE(rig.settings.save(u"http://server.example/yq"_s), RunSettings::SaveOutcome::Saved);
    QCOMPARE(rig.parameters(), QByteArray("http://server.example/yq\r\nxx\r\nyy\r\n3\r\n1\r\n0\r\n1\r\n0\r\n1\r\n"));
}

void TestRunSettings::saveChecksTheAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("saved");
    QTest::newRow("http") << u"http://other.example/yq"_s << true;
    QTest::newRow("https") << u"https://other.example/yq"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no scheme") << u"server.example/yq"_s << false;
    QTest::newRow("leading blank") << u" http://server.example/yq"_s << false;
    QTest::newRow("upper case") << u"HTTP://server.example/yq"_s << false;
    QTest::newRow("https in upper case") << u"HTTPS://server.example/yq"_s << false;
    QTest::newRow("https without its slashes") << u"https:server.example/yq"_s << false;
}

void TestRunSettings::saveChecksTheAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, saved);
    SettingsRig rig;
    rig.settings.setRedMarking(false); // a save would change the file even under the same address
    const QByteArray parameters = rig.parameters();

    QCOMPARE(rig.settings.save(address),
             saved ? RunSettings::SaveOutcome::Saved : RunSettings::SaveOutcome::BadAddress);
    QCOMPARE(rig.running().serverUrl, saved ? address : u"http://server.example/yq"_s);
    // On success the file's first line is the new address; on refusal the next check requires the
    // file to be byte-identical to before.
    QCOMPARE(rig.parameters().startsWith(QByteArray(Text::toGbk(address) + "\r\n")), saved);
    if (!saved)
        QCOMPARE(rig.parameters(), parameters);
}

void TestRunSettings::aFileThatCannotBeWrittenIsReported()
{
    SettingsRig rig;
    const QString parameters = rig.path(ConfigFiles::parametersFile());
    QVERIFY(QFile::remove(parameters));
    QVERIFY(QDir().mkdir(parameters)); // a folder in the file's place cannot be replaced by a file

    QCOMPARE(rig.settings.save(u"http://other.example/yq"_s), RunSettings::SaveOutcome::WriteFailed);
    // A failed write leaves the running address unchanged, so memory does not get ahead of the
    // file.
    QCOMPARE(rig.running().serverUrl, u"http://server.example/yq"_s);
}

QTEST_GUILESS_MAIN(TestRunSettings)
#include "TestRunSettings.moc"
