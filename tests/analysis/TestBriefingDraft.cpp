/*
 * Builds the weekly briefing draft from a seeded database, turns it into RTF, and reads it back
 * with the program's own RTF reader to check paragraphs, heading formats, tables and the chart
 * image. initTestCase fixes the clock and seeds the results database once, before any test runs.
 * draftRtf chains BriefingFacts::read, BriefingDraft::write and toRtf, so each test starts from
 * RTF bytes. The helpers at the top split the read-back document into paragraph texts and cut out
 * the body under a heading. A last test hands the same RTF to an installed LibreOffice, when one
 * is found, to see that another reader accepts it.
 */
#include "analysis/BriefingDraft.h"
#include "base/platform/Clock.h"
#include "briefing/RtfReader.h"
#include "briefing/RtfWriter.h"
#include "support/DocumentImages.h"
#include "support/SeededWeek.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
// The five section headings, in the order the draft must show them. section() stops at any of
// them, so a heading left out of this list would let its body run on into the previous section's
// lines.
const QStringList headings{u"★一周网络敏感词排行榜"_s, u"★舆情热点评述"_s, u"★图片内参"_s, u"★网言网语"_s,
                           u"★本地热门关键字"_s};

// The paragraphs of the document, as the program's reader makes them of the RTF.
QStringList paragraphs(const QTextDocument& document)
{
    QStringList lines;
    // Each QTextBlock becomes one text. The expected lists show table rows coming back as one
    // tab-separated line each.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

// The lines from a heading up to the next heading or the end.
QStringList section(const QStringList& lines, const QString& heading)
{
    // Only the first occurrence is used. A heading absent from the document gives an empty list
    // rather than a slice from the start.
    const qsizetype start = lines.indexOf(heading);
    if (start < 0)
        return {};
    qsizetype end = start + 1;
    while (end < lines.size() && !headings.contains(lines[end]))
        ++end;
    return lines.mid(start + 1, end - start - 1);
}
} // namespace

class TestBriefingDraft final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Clears the fixed time so that later code in the process sees the real clock again.
    void cleanupTestCase() { Clock::setFixedNow(std::nullopt); }

    void draftReadBackByTheProgram();
    void emptyWeekSaysSoUnderEachHeading();
    void libreOfficeReadsTheDraft();

private:
    // Builds a fresh document on each call from the facts of the given period and returns its RTF
    // bytes. Each test therefore reads its own draft and shares no document state.
    QByteArray draftRtf(const BriefingPeriod& period)
    {
        QTextDocument document;
        BriefingDraft::write(document, BriefingFacts::read(m_db, period));
        return toRtf(document);
    }

    QTemporaryDir m_dir;
    ResultsDatabase m_db{u"briefing-draft-test"_s};
};

void TestBriefingDraft::initTestCase()
{
    // The clock is fixed before seeding, so Clock::today() in the tests is the seeded reading day
    // and lastWeek of it is the seeded week.
    Clock::setFixedNow(SeededWeek::readOn);
    m_db.openOrCreate(m_dir.filePath(ResultsDatabase::fileName()));
    SeededWeek::seed(m_db);
}

void TestBriefingDraft::draftReadBackByTheProgram()
{
    QTextDocument read;
    // fromRtf reports whether the bytes could be read back. Failing here stops the test before
    // lines is indexed.
    QVERIFY(fromRtf(draftRtf(BriefingPeriod::lastWeek(Clock::today())), read));
    const QStringList lines = paragraphs(read);

    QCOMPARE(lines[0], u"XXX市网络舆情一周简报"_s);
    QCOMPARE(lines[2], u"中共XX市委宣传部    第(   )期 总  期  2024年5月13日至2024年5月19日"_s);
    qsizetype last = 0;
    // Each heading must come after the previous one. Starting last at 0 also makes the first
    // heading come after the title paragraph.
    for (const QString& heading : headings) {
        const qsizetype at = lines.indexOf(heading);
        QVERIFY2(at > last, qPrintable(heading));
        last = at;
        // Headings keep the template's look.
        const QTextCharFormat format = read.findBlockByNumber(static_cast<int>(at)).begin().fragment().charFormat();
        QVERIFY(format.fontFamilies().toStringList().contains(u"楷体"_s));
        QCOMPARE(format.fontPointSize(), 18.0);
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
    }

    const QStringList ranking = section(lines, headings[0]);
    // mid(1, 4) skips the section's first line and takes the table header plus the three highest
    // counts.
    QCOMPARE(ranking.mid(1, 4),
             (QStringList{u"排名\t关键字\t次数"_s, u"1\t停水\t4"_s, u"2\t城管\t3"_s, u"3\t停电\t2"_s}));
    // Exactly one image must come back from the read-back document, and it is taken as the ranking
    // chart.
    QCOMPARE(imagesOf(read).size(), 1);
    const QImage chart = resourceImage(read, imagesOf(read)[0]);
    QCOMPARE(chart.size(), QSize(577, 249));
    // The tallest bar is red: the picture is the chart, not a blank.
    bool red = false;
    // Samples every second pixel along the middle row. A blank or uncoloured image leaves red
    // false.
    for (int x = 0; x < chart.width() && !red; x += 2)
        red = chart.pixelColor(x, chart.height() / 2) == QColor(Qt::red);
    QVERIFY(red);

    const QStringList posts = section(lines, headings[1]);
    QCOMPARE(posts.mid(0, 8),
             (QStringList{u"1. 拆迁户强拆后上访"_s, u"网站：凯迪社区　日期：2024/5/17"_s,
                          u"链接：http://bbs.example.cn/e"_s, QString(), u"2. 强拆之后又上访"_s,
                          u"网站：天涯论坛　日期：2024/5/15"_s, u"链接：http://bbs.example.cn/k"_s, QString()}));
    // Seven posts of four paragraphs each: title, site and date, link, and an empty separator.
    QCOMPARE(posts.size(), 7 * 4);
    QCOMPARE(posts[8], u"3. 市区强拆引发上访"_s); // without the "**" of a multi-term title hit
    // The picture section's body is a single empty paragraph, in the full week as well.
    QCOMPARE(section(lines, headings[2]), QStringList{QString()});
    QCOMPARE(section(lines, headings[3]).mid(0, 2),
             (QStringList{u"1. 今天又停水了，什么时候来水"_s,
                          u"页面：http://weibo.example.cn/u/1　日期：2024/5/18 10:00:00"_s}));
    QCOMPARE(
        section(lines, headings[4]),
        (QStringList{u"网站\t关键字(次数)\t合计"_s, u"天涯论坛\t停电(2)、城管(2)、上访(1)、强拆(1)、强拆,上访(1)\t7"_s,
                     u"凯迪社区\t停水(1)、城管(1)、拆迁,强拆,上访(1)\t3"_s, u"新浪微博\t停水(3)\t3"_s}));
}

void TestBriefingDraft::emptyWeekSaysSoUnderEachHeading()
{
    QTextDocument read;
    // thisWeek runs from the Monday of the given day's week up to that day, as the issue line
    // below shows.
    QVERIFY(fromRtf(draftRtf(BriefingPeriod::thisWeek(QDate(2024, 6, 5))), read));
    const QStringList lines = paragraphs(read);
    QCOMPARE(lines[2], u"中共XX市委宣传部    第(   )期 总  期  2024年6月3日至2024年6月5日"_s);
    for (const QString& heading : headings) {
        const QStringList body = section(lines, heading);
        // With no data, every section except the picture section opens with
        // BriefingDraft::nothingText. The picture section stays a single empty line, as in the
        // full week.
        QCOMPARE(body.value(0), heading == headings[2] ? QString() : BriefingDraft::nothingText);
    }
    // No ranking means no chart is embedded.
    QVERIFY(imagesOf(read).isEmpty());
}

// The package does not need LibreOffice; where it is installed, it reads the draft as Word would.
void TestBriefingDraft::libreOfficeReadsTheDraft()
{
    // Tries both executable names. Without either one the test is skipped, not failed.
    QString office = QStandardPaths::findExecutable(u"soffice"_s);
    if (office.isEmpty())
        office = QStandardPaths::findExecutable(u"libreoffice"_s);
    if (office.isEmpty())
        QSKIP("LibreOffice is not installed");
    QTemporaryDir dir;
    QFile rtf(dir.filePath(u"draft.rtf"_s));
    QVERIFY(rtf.open(QIODevice::WriteOnly));
    rtf.write(draftRtf(BriefingPeriod::lastWeek(Clock::today())));
    rtf.close();
    QProcess convert;
    // A separate user profile inside the temporary dir keeps the headless run away from the user's
    // own profile.
    convert.start(office, {u"--headless"_s, u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s),
                           u"--convert-to"_s, u"txt:Text (encoded):UTF8"_s, u"--outdir"_s, dir.path(), rtf.fileName()});
    // Waits up to 120 seconds for the conversion to end.
    QVERIFY(convert.waitForFinished(120000));
    QFile text(dir.filePath(u"draft.txt"_s));
    // When no text file was written, the converter's standard error becomes the failure message.
    QVERIFY2(text.open(QIODevice::ReadOnly), convert.readAllStandardError().constData());
    const QString converted = QString::fromUtf8(text.readAll());
    for (const QString& heading : headings)
        QVERIFY2(converted.contains(heading), qPrintable(heading));
    QVERIFY(converted.contains(u"拆迁户强拆后上访"_s));
    QVERIFY(converted.contains(u"2024年5月13日至2024年5月19日"_s));
    // The chart goes to text as nothing; that it is there the ODT conversion shows.
    QProcess odt;
    odt.start(office, {u"--headless"_s, u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s),
                       u"--convert-to"_s, u"odt"_s, u"--outdir"_s, dir.path(), rtf.fileName()});
    QVERIFY(odt.waitForFinished(120000));
    QFile packed(dir.filePath(u"draft.odt"_s));
    QVERIFY(packed.open(QIODevice::ReadOnly));
    // An ODT file is a zip package whose entry names are stored as plain bytes. A "Pictures/"
    // entry shows the chart image was carried over.
    QVERIFY(packed.readAll().contains("Pictures/"));
}

QTEST_MAIN(TestBriefingDraft)
#include "TestBriefingDraft.moc"
