/*
 * Checks that the start removes only the temporary files a killed save leaves beside the program's
 * saved files in the data directory. Each data row writes one candidate file under a temporary
 * root, next to a real data/zxtnbasex.dat, and may point the briefing template somewhere else. It
 * then runs ProgramStart::removeSaveLeftovers and checks whether the candidate survived, and each
 * removal must be logged as an info message. A second test draws real QTemporaryFile names for
 * every saved file name and requires SaveLeftovers::isLeftoverOf to accept each one, so the
 * matcher is never narrower than the names Qt produces.
 */
#include "app/ProgramStart.h"
#include "base/platform/SaveLeftovers.h"
#include "config/BuiltinSettings.h"
#include "config/ConfigFiles.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::StringLiterals;

// What the start does in the data directory once it holds the lock.
class TestProgramStart final : public QObject {
    Q_OBJECT

private slots:
    void leftoversOfKilledSavesAreRemoved_data();
    void leftoversOfKilledSavesAreRemoved();
    void qtsTemporaryNamesOfSavedFilesAreLeftovers();
};

void TestProgramStart::leftoversOfKilledSavesAreRemoved_data()
{
    QTest::addColumn<QString>("name");             // under a folder holding data/ and elsewhere/
    QTest::addColumn<QString>("briefingTemplate"); // empty: the default, data/pelvor/normal.rtf
    QTest::addColumn<bool>("removed");
    // The removed rows take a saved file's name plus a dot and six letters. The rows further down
    // each change one of these parts (length, characters, case, folder or base name) to show that
    // each part is required.
    QTest::newRow("sites file") << u"data/zxtnbasex.dat.AbCdEf"_s << QString() << true;
    QTest::newRow("parameters file") << u"data/zxtnip5.dat.QWERTY"_s << QString() << true;
    QTest::newRow("microblog keywords") << u"data/wbgjz.dat.zzzzzz"_s << QString() << true;
    QTest::newRow("search switches") << u"data/searchbg.dat.aBcDeF"_s << QString() << true;
    QTest::newRow("rules file") << u"data/zxtnjsq1.dat.Zyxwvu"_s << QString() << true;
    QTest::newRow("microblog pages") << u"data/wbbasex.dat.GhIjKl"_s << QString() << true;
    QTest::newRow("briefing template") << u"data/pelvor/normal.rtf.XyZabc"_s << QString() << true;
    // A template chosen by the user counts only while it lies inside the data directory; the next
    // row shows the same suffix on a template elsewhere is kept.
    QTest::newRow("template set in the data directory")
        << u"data/briefs/mine.rtf.XyZabc"_s << u"data/briefs/mine.rtf"_s << true;
    QTest::newRow("template set elsewhere") << u"elsewhere/mine.rtf.XyZabc"_s << u"elsewhere/mine.rtf"_s << false;
    // Three-letter suffixes never match, so these files survive whatever their base name.
    QTest::newRow("backup") << u"data/zxtnbasex.dat.bak"_s << QString() << false;
    QTest::newRow("set-aside results") << u"data/zxtnbasex.dat.jet"_s << QString() << false;
    QTest::newRow("not the program's") << u"data/notes.txt.AbCdEf"_s << QString() << false;
    QTest::newRow("five letters") << u"data/zxtnbasex.dat.AbCdE"_s << QString() << false;
    QTest::newRow("seven letters") << u"data/zxtnbasex.dat.AbCdEfG"_s << QString() << false;
    QTest::newRow("digits, which Qt never draws") << u"data/zxtnbasex.dat.AbC123"_s << QString() << false;
    QTest::newRow("a dash") << u"data/zxtnbasex.dat.AbC-Ef"_s << QString() << false;
    QTest::newRow("no dot") << u"data/zxtnbasex.datxAbCdEf"_s << QString() << false;
    QTest::newRow("another case") << u"data/ZXTNBASEX.DAT.AbCdEf"_s << QString() << false;
    QTest::newRow("results database, never saved so") << u"data/zxly.dat.AbCdEf"_s << QString() << false;
    QTest::newRow("log") << u"data/vestrel.log.AbCdEf"_s << QString() << false;
    // The match is made against the full path of each saved file, not its bare name, so the same
    // name one folder down is left alone.
    QTest::newRow("a configuration file's name in a subfolder")
        << u"data/pelvor/zxtnbasex.dat.AbCdEf"_s << QString() << false;
}

void TestProgramStart::leftoversOfKilledSavesAreRemoved()
{
    QFETCH(QString, name);
    QFETCH(QString, briefingTemplate);
    QFETCH(bool, removed);
    // QTemporaryDir deletes the whole root when the row ends, so every row starts from an empty
    // tree.
    QTemporaryDir root;
    const QDir dir(root.path());
    const QString dataDir = dir.filePath(u"data"_s);
    // The second mkpath creates the candidate's own folder, such as data/briefs or elsewhere,
    // which mkpath("data") alone would not.
    QVERIFY(dir.mkpath(u"data"_s) && dir.mkpath(QFileInfo(dir.filePath(name)).path()));
    // The real saved file is written next to every candidate so the last check shows a leftover's
    // original is never removed with it.
    for (const QString& path : {dir.filePath(name), dir.filePath(u"data/zxtnbasex.dat"_s)})
        QVERIFY(writeFileBytes(path, "board\r\n"));
    // The settings are loaded from the new data directory, and a row can then override only the
    // briefing template, made absolute under the root.
    BuiltinSettings builtin = BuiltinSettings::load(dataDir);
    if (!briefingTemplate.isEmpty())
        builtin.briefingTemplate = dir.filePath(briefingTemplate);

    // ignoreMessage silences the expected line and also fails the row if the line is never
    // emitted. The path is escaped because file paths contain regex characters such as dots.
    if (removed)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^removed \"%1\" left by a save that was killed$"_s.arg(
                                            QRegularExpression::escape(dir.filePath(name)))));
    ProgramStart::removeSaveLeftovers(dataDir, builtin);
    QCOMPARE(QFileInfo::exists(dir.filePath(name)), !removed);
    QVERIFY(QFileInfo::exists(dir.filePath(u"data/zxtnbasex.dat"_s)));
}

// QSaveFile names its file as a QTemporaryFile of the saved file's path: the names Qt draws for them are leftovers.
void TestProgramStart::qtsTemporaryNamesOfSavedFilesAreLeftovers()
{
    QTemporaryDir dir;
    QStringList savedNames = ConfigFiles::fileNames();
    savedNames.append(u"normal.rtf"_s);
    for (const QString& savedName : savedNames) {
        // Fifty draws per name give the random suffix many chances to hit a character the matcher
        // might reject, and QVERIFY2 prints any failing name.
        for (int draw = 0; draw < 50; ++draw) {
            // Given a template with no XXXXXX, QTemporaryFile appends its own random part after
            // the full path, the same kind of name a save gives its temporary file.
            QTemporaryFile file(QDir(dir.path()).filePath(savedName));
            QVERIFY(file.open());
            // Only the bare file name is checked, because isLeftoverOf is compared against the
            // bare saved name.
            const QString name = QFileInfo(file.fileName()).fileName();
            QVERIFY2(SaveLeftovers::isLeftoverOf(name, savedName), qPrintable(name));
        }
    }
}

QTEST_GUILESS_MAIN(TestProgramStart)
#include "TestProgramStart.moc"
