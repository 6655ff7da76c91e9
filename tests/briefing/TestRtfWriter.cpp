/*
 * Exercises toRtf on QTextDocuments built in memory, checking the RTF it writes for escapes, font
 * and colour tables, sizes, styles, paragraph formats and embedded pictures. Small helpers build
 * formats and documents, and rtfOfText and rtfOfPicture wrap a single text run or a single
 * picture. Several cases read the output back with fromRtf. briefingRoundTrip writes a
 * briefing-like document and compares its blocks, runs and picture after reading, using the Run
 * value type and its QTest::toString specialisation so failures print readable runs. The picture
 * checks find images and their pixels in the read document through imagesOf and resourceImage.
 */
#include "briefing/RtfReader.h"
#include "briefing/RtfWriter.h"
#include "support/DocumentImages.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QColor red(255, 0, 0);
const QColor black(0, 0, 0);

// Sets family list, point size, foreground and weight explicitly, so each run written carries its
// own font, size and colour words rather than falling back to document defaults; bold maps to
// QFont::Bold and anything else to QFont::Normal.
QTextCharFormat charFormat(const QStringList& families, qreal points, const QColor& colour, bool bold)
{
    QTextCharFormat format;
    format.setFontFamilies(families);
    format.setFontPointSize(points);
    format.setForeground(colour);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    return format;
}

// Only the alignment is set, so margins and indents stay unset and the writer emits just the
// alignment word after \pard.
QTextBlockFormat aligned(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    return format;
}

// Adds paragraphs formatted over their whole length, as the briefing template is built.
class LineWriter {
public:
    // The cursor starts at the first position of the document, inside the single empty block every
    // new QTextDocument has.
    explicit LineWriter(QTextDocument& document)
        : m_cursor(&document)
    {}

    // Returns the cursor itself, left at the end of the new paragraph, so callers can append more
    // runs or a picture to that paragraph; the reference stays valid as long as the LineWriter
    // does.
    QTextCursor& add(const QString& text, const QTextCharFormat& format, Qt::Alignment alignment)
    {
        // The first paragraph reuses the existing empty block instead of inserting one, so the
        // document ends with exactly as many blocks as add calls; the block char format is set as
        // well so an empty paragraph still carries a font, size and colour.
        if (m_first) {
            m_cursor.setBlockFormat(aligned(alignment));
            m_cursor.setBlockCharFormat(format);
            m_first = false;
        } else {
            // insertBlock gives the new block both its alignment and its block char format, which
            // the round trip compares for empty paragraphs.
            m_cursor.insertBlock(aligned(alignment), format);
        }
        m_cursor.insertText(text, format);
        return m_cursor;
    }

private:
    QTextCursor m_cursor;
    // True until the first add has formatted the initial block.
    bool m_first = true;
};

// Arial at 12 points, so that runs without a font of their own are written as font 0 in 24 half points.
void useArial(QTextDocument& document)
{
    document.setDefaultFont(QFont(u"Arial"_s, 12));
}

QImage samplePicture()
{
    // An 8 by 5 picture whose colour and alpha change from pixel to pixel, so premultiplication or
    // a lossy conversion shows up in a pixel comparison; x reaches 7 and y 4, keeping every
    // channel within 0..255 (30 × 7 = 210, 255 − 20 × 4 = 175).
    QImage image(8, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(30 * x, 50 * y, 200 - 10 * x, 255 - 20 * y));
    }
    return image;
}

// A document like the default briefing template, with the other character styles and a picture.
void buildBriefing(QTextDocument& document)
{
    // Single Chinese families, which the writer gives character set 134 in the font table, as the
    // fonts case checks.
    const QStringList kaiti{u"楷体"_s};
    const QStringList songti{u"宋体"_s};
    LineWriter lines(document);
    lines.add(u"XXX市网络舆情一周简报"_s, charFormat(kaiti, 38, red, true), Qt::AlignHCenter);
    lines.add(QString(), charFormat(kaiti, 12, red, true), Qt::AlignHCenter);
    lines.add(u"中共XX市委宣传部    第(   )期 总  期  20  年  月  日"_s, charFormat(songti, 12, red, true),
              Qt::AlignHCenter);
    lines.add(u"━━━━━━━★━━━━━━━"_s, charFormat(songti, 27, red, true), Qt::AlignHCenter);
    lines.add(u"★一周网络敏感词排行榜"_s, charFormat(kaiti, 18, black, true), Qt::AlignHCenter);
    lines.add(QString(), charFormat(songti, 18, black, false), Qt::AlignLeft);
    lines.add(u"★舆情热点评述"_s, charFormat(kaiti, 18, black, true), Qt::AlignHCenter);
    // The body paragraph names a western family first and a Chinese one second, exercising the
    // double-byte font taken from the second family; the returned cursor then adds further runs to
    // the same block.
    QTextCursor& cursor =
        lines.add(u"正文 "_s, charFormat(QStringList{u"Arial"_s, u"宋体"_s}, 10.5, black, false), Qt::AlignJustify);
    // One format reused for three runs, turning on italic, then underline, then strike-out while
    // clearing the previous style, so each run differs by one style from its neighbour.
    QTextCharFormat styled = charFormat(songti, 12, red, false);
    styled.setFontItalic(true);
    cursor.insertText(u"斜体"_s, styled);
    styled.setFontItalic(false);
    styled.setFontUnderline(true);
    cursor.insertText(u"下划线"_s, styled);
    styled.setFontUnderline(false);
    styled.setFontStrikeOut(true);
    cursor.insertText(u"删除线"_s, styled);
    // One run holding the RTF special characters, a tab, a character outside the BMP and a line
    // separator, so escaping, \tab and \line are exercised in the round trip; the line separator
    // keeps the text in the same block.
    cursor.insertText(u" a\\b{c}\t😀"_s + QChar(QChar::LineSeparator) + u"下一行"_s,
                      charFormat(songti, 12, black, false));
    lines.add(u"图片 "_s, charFormat(songti, 12, black, false), Qt::AlignRight);
    // The resource is registered under the same name the image format uses, so the writer finds
    // the QImage when it meets the image in this right-aligned paragraph.
    document.addResource(QTextDocument::ImageResource, QUrl(u"briefing-picture"_s), samplePicture());
    QTextImageFormat picture;
    picture.setName(u"briefing-picture"_s);
    // 96 by 60 is 12 times the picture's own 8 by 5, so the goal size differs from the natural
    // size and the read-back size shows the goal was kept.
    picture.setWidth(96);
    picture.setHeight(60);
    cursor.insertImage(picture);
    // Trailing empty paragraph whose non-bold 18-point format is checked only through its block
    // char format.
    lines.add(QString(), charFormat(songti, 18, black, false), Qt::AlignLeft);
}

// The visible properties of one text fragment; the defaulted == lets the round trip compare whole
// lists of runs.
struct Run {
    QString text;
    QStringList families;
    qreal points;
    int weight;
    bool italic;
    bool underline;
    bool strikeOut;
    QColor colour;

    bool operator==(const Run&) const = default;
};

// Produces one Run per fragment, a fragment being a stretch of a single format, skipping image
// fragments whose size and pixels are checked separately; equal lists therefore mean the reader
// rebuilt the same run boundaries and formats.
QList<Run> runsOf(const QTextBlock& block)
{
    QList<Run> runs;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (!format.isImageFormat()) {
            runs += Run{it.fragment().text(),   format.fontFamilies().toStringList(),
                        format.fontPointSize(), format.fontWeight(),
                        format.fontItalic(),    format.fontUnderline(),
                        format.fontStrikeOut(), format.foreground().color()};
        }
    }
    return runs;
}

// The default font is set so a run with an empty format is written as font 0 with \fs24; the
// optional format applies to all of the text.
QByteArray rtfOfText(const QString& text, const QTextCharFormat& format = {})
{
    QTextDocument document;
    useArial(document);
    QTextCursor(&document).insertText(text, format);
    return toRtf(document);
}

// The resource is stored under the image format's name; passing a null QVariant leaves the writer
// no picture to embed, which pictureWithoutImageLeftOut relies on.
QByteArray rtfOfPicture(const QTextImageFormat& format, const QVariant& resource)
{
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(format.name()), resource);
    QTextCursor(&document).insertImage(format);
    return toRtf(document);
}

} // namespace

namespace QTest {
// Lets QCOMPARE print a Run on failure as text, families, size, weight, styles and colour name;
// QTest takes ownership of the qstrdup copy.
template <> char* toString(const Run& run)
{
    return qstrdup(QStringLiteral("%1 %2 %3pt weight %4 %5%6%7 %8")
                       .arg(run.text, run.families.join(u','))
                       .arg(run.points)
                       .arg(run.weight)
                       .arg(run.italic ? u"italic "_s : QString(), run.underline ? u"underline "_s : QString(),
                            run.strikeOut ? u"strike-out "_s : QString(), run.colour.name())
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TestRtfWriter final : public QObject {
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void fonts_data();
    void fonts();
    void sizes_data();
    void sizes();
    void styles();
    void colourTable();
    void alignment_data();
    void alignment();
    void indentsAndSpacing();
    void pictureSize_data();
    void pictureSize();
    void pictureOfAnImageFile();
    void pictureWithoutImageLeftOut();
    void briefingRoundTrip();
};

void TestRtfWriter::text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("ASCII") << u"Hello, world"_s << "Hello, world"_ba;
    // Backslash and braces are RTF's control characters, each escaped with a backslash.
    QTest::newRow("backslash and braces") << u"a\\b{c}"_s << R"(a\\b\{c\})"_ba;
    QTest::newRow("Chinese below 32768") << u"中"_s << R"(\u20013?)"_ba;
    // U+9AD8 is 39640, above 32767, so it is written as 39640 − 65536 = −25896.
    QTest::newRow("Chinese above 32767 as a negative number") << u"高"_s << R"(\u-25896?)"_ba;
    QTest::newRow("Latin-1") << u"é"_s << R"(\u233?)"_ba;
    // A character outside the BMP is written as its two surrogates: 0xD83D gives −10179 and 0xDE00
    // gives −8704.
    QTest::newRow("surrogate pair as two") << u"😀"_s << R"(\u-10179?\u-8704?)"_ba;
    // A tab becomes \tab and U+2028 becomes \line, each followed by the space that ends the
    // control word.
    QTest::newRow("tab and line break") << u"a\tb\u2028c"_s << R"(a\tab b\line c)"_ba;
    // The newline splits the text into two blocks; the first run's group closes before \par and
    // the next paragraph begins with \pard.
    QTest::newRow("paragraphs") << u"a\nb"_s << "a}\\par\n\\pard"_ba;
}

void TestRtfWriter::text()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, rtf);
    const QByteArray written = rtfOfText(text);
    QVERIFY2(written.contains(rtf), written.constData());
    // Any text yields a complete document, opening with the RTF header and ending with the outer
    // group closed and a newline.
    QVERIFY(written.startsWith("{\\rtf1\\ansi"));
    QVERIFY(written.endsWith("}\n"));
}

void TestRtfWriter::fonts_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QByteArray>("fontTable");
    QTest::addColumn<QByteArray>("runWords");
    // A family name GBK can encode is written as GBK bytes in \' escapes with character set 134,
    // and the run also names it as its double-byte font with \dbch\af0.
    QTest::newRow("Chinese font: GBK name, character set 134, also the double-byte font")
        << QStringList{u"宋体"_s} << R"({\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}})"_ba
        << R"({\plain\f0\fs24\dbch\af0 x})"_ba;
    // The character set follows the family, not the script of its name, so this ASCII-named family
    // still gets 134 and the double-byte words.
    QTest::newRow("Chinese font with a Latin name")
        << QStringList{u"SimHei"_s} << R"({\fonttbl{\f0\fnil\fcharset134 SimHei;}})"_ba
        << R"(\f0\fs24\dbch\af0 x)"_ba;
    // A western family gets character set 0 and no double-byte words.
    QTest::newRow("western font") << QStringList{u"Arial"_s} << R"({\fonttbl{\f0\fnil\fcharset0 Arial;}})"_ba
                                  << R"({\plain\f0\fs24 x})"_ba;
    // With two families the first is the run's \f and the second becomes font 1 in the table and
    // the run's double-byte font \af1.
    QTest::newRow("second family as the double-byte font")
        << QStringList{u"Arial"_s, u"楷体"_s}
        << R"({\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset134 \'bf\'ac\'cc\'e5;}})"_ba
        << R"({\plain\f0\fs24\dbch\af1 x})"_ba;
    QTest::newRow("Chinese name GBK lacks, as Unicode")
        << QStringList{u"字体😀"_s} << R"({\f0\fnil\fcharset134 \u23383?\u20307?\u-10179?\u-8704?;})"_ba
        << R"(\dbch\af0 x)"_ba;
}

void TestRtfWriter::fonts()
{
    QFETCH(QStringList, families);
    QFETCH(QByteArray, fontTable);
    QFETCH(QByteArray, runWords);
    QTextCharFormat format;
    format.setFontFamilies(families);
    format.setFontPointSize(12);
    QTextDocument document;
    // The document default uses the same family, so that family is font 0 and the expected words
    // begin with \f0.
    document.setDefaultFont(QFont(families[0], 12));
    QTextCursor cursor(&document);
    cursor.setBlockCharFormat(format);
    cursor.insertText(u"x"_s, format);
    const QByteArray written = toRtf(document);
    QVERIFY2(written.contains(fontTable), written.constData());
    QVERIFY2(written.contains(runWords), written.constData());
}

void TestRtfWriter::sizes_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QByteArray>("word");
    QFont twentySix;
    twentySix.setPointSizeF(26);
    QFont fiveAndHalf;
    fiveAndHalf.setPointSizeF(10.5);
    QFont pixels;
    pixels.setPixelSize(48);
    // \fs counts half points: 26 points gives 52.
    QTest::newRow("points") << twentySix << "\\fs52 "_ba;
    // 10.5 points gives 21, so a half-point size is written exactly.
    QTest::newRow("half points") << fiveAndHalf << "\\fs21 "_ba;
    // 48 pixels at 96 per inch are 48 × 72 / 96 = 36 points, written as 72 half points.
    QTest::newRow("pixels as points of 1/72 inch at 96 pixels an inch") << pixels << "\\fs72 "_ba;
}

void TestRtfWriter::sizes()
{
    QFETCH(QFont, font);
    QFETCH(QByteArray, word);
    QTextCharFormat format;
    // FontPropertiesSpecifiedOnly copies only the size the QFont sets, so no family or other
    // property enters the run.
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    const QByteArray written = rtfOfText(u"x"_s, format);
    // The size word is the last one before the text, so the expected bytes end with the run text
    // and its closing brace.
    QVERIFY2(written.contains(QByteArray(word + "x}")), written.constData());
}

void TestRtfWriter::styles()
{
    QTextCharFormat format;
    format.setFontFamilies({u"Arial"_s});
    format.setFontPointSize(12);
    format.setFontWeight(QFont::Bold);
    format.setFontItalic(true);
    format.setFontUnderline(true);
    format.setFontStrikeOut(true);
    QTextDocument document;
    useArial(document);
    QTextCursor cursor(&document);
    cursor.insertText(u"x"_s, format);
    cursor.insertText(u"y"_s, QTextCharFormat());
    const QByteArray written = toRtf(document);
    QVERIFY2(written.contains(R"({\plain\f0\fs24\b\i\ul\strike x})"), written.constData());
    // A run with an empty format falls back to the document default and gets no style words.
    QVERIFY2(written.contains(R"({\plain\f0\fs24 y})"), written.constData());
}

void TestRtfWriter::colourTable()
{
    QTextDocument document;
    useArial(document);
    QTextCursor cursor(&document);
    QTextCharFormat format;
    // Colours enter the table in first-use order with duplicates merged: red is 1, black 2 and the
    // last colour 3, index 0 being the empty entry before the first semicolon.
    for (const QColor& colour : {red, black, red, QColor(0, 128, 255)}) {
        format.setForeground(colour);
        cursor.insertText(u"x"_s, format);
        format.setFontItalic(!format.fontItalic()); // keeps the runs apart
    }
    cursor.insertText(u"y"_s, QTextCharFormat());
    const QByteArray written = toRtf(document);
    QVERIFY2(written.contains(R"({\colortbl;\red255\green0\blue0;\red0\green0\blue0;\red0\green128\blue255;})"),
             written.constData());
    // Both red runs refer to the single red entry.
    QCOMPARE(written.count("\\cf1 x"), 2);
    QCOMPARE(written.count("\\cf2 x"), 1);
    QCOMPARE(written.count("\\cf3 x"), 1);
    // A run without a foreground writes no \cf word, so its size word comes straight before the
    // text.
    QVERIFY2(written.contains(R"(\fs24 y})"), written.constData());
}

void TestRtfWriter::alignment_data()
{
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<QByteArray>("word");
    QTest::newRow("left") << Qt::Alignment(Qt::AlignLeft) << "\\pard\\ql\\plain"_ba;
    QTest::newRow("centre") << Qt::Alignment(Qt::AlignHCenter) << "\\pard\\qc\\plain"_ba;
    // AlignCenter also carries AlignVCenter; only the horizontal part picks the word, so it still
    // maps to \qc.
    QTest::newRow("centre both ways") << Qt::Alignment(Qt::AlignCenter) << "\\pard\\qc\\plain"_ba;
    QTest::newRow("right") << Qt::Alignment(Qt::AlignRight) << "\\pard\\qr\\plain"_ba;
    QTest::newRow("justified") << Qt::Alignment(Qt::AlignJustify) << "\\pard\\qj\\plain"_ba;
}

void TestRtfWriter::alignment()
{
    QFETCH(Qt::Alignment, alignment);
    QFETCH(QByteArray, word);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.setBlockFormat(aligned(alignment));
    cursor.insertText(u"x"_s);
    const QByteArray written = toRtf(document);
    QVERIFY2(written.contains(word), written.constData());
}

void TestRtfWriter::indentsAndSpacing()
{
    QTextBlockFormat format = aligned(Qt::AlignLeft);
    format.setLeftMargin(20);
    format.setRightMargin(10);
    format.setTextIndent(-5);
    format.setTopMargin(2);
    format.setBottomMargin(40);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.setBlockFormat(format);
    cursor.insertText(u"x"_s);
    const QByteArray written = toRtf(document);
    // Lengths go from pixels to twips at 15 per pixel (1440 per inch over 96 pixels): left 20
    // gives \li300, right 10 \ri150, first-line −5 \fi-75, top 2 \sb30 and bottom 40 \sa600.
    QVERIFY2(written.contains(R"(\pard\ql\li300\ri150\fi-75\sb30\sa600\plain)"), written.constData());
    QTextDocument read;
    // Reading back divides by 15 again, so each length returns exactly.
    QVERIFY(fromRtf(written, read));
    const QTextBlockFormat readFormat = read.begin().blockFormat();
    QCOMPARE(readFormat.leftMargin(), 20.0);
    QCOMPARE(readFormat.rightMargin(), 10.0);
    QCOMPARE(readFormat.textIndent(), -5.0);
    QCOMPARE(readFormat.topMargin(), 2.0);
    QCOMPARE(readFormat.bottomMargin(), 40.0);
}

void TestRtfWriter::pictureSize_data()
{
    QTest::addColumn<qreal>("width"); // 0: not given
    QTest::addColumn<qreal>("height");
    QTest::addColumn<QByteArray>("words");
    // \picw and \pich are the picture's 8 by 5 pixels; with no size given the goal is those pixels
    // in twips, 8 × 15 = 120 and 5 × 15 = 75.
    QTest::newRow("its own size") << 0.0 << 0.0 << "{\\pict\\picw8\\pich5\\picwgoal120\\pichgoal75\\pngblip\n"_ba;
    QTest::newRow("both sides given") << 96.0 << 30.0
                                      << "{\\pict\\picw8\\pich5\\picwgoal1440\\pichgoal450\\pngblip\n"_ba;
    QTest::newRow("width given keeps the proportions")
        << 16.0 << 0.0 << "{\\pict\\picw8\\pich5\\picwgoal240\\pichgoal150\\pngblip\n"_ba;
    QTest::newRow("height given keeps the proportions")
        << 0.0 << 2.5 << "{\\pict\\picw8\\pich5\\picwgoal60\\pichgoal38\\pngblip\n"_ba;
}

void TestRtfWriter::pictureSize()
{
    QFETCH(qreal, width);
    QFETCH(qreal, height);
    QFETCH(QByteArray, words);
    QTextImageFormat format;
    format.setName(u"picture"_s);
    // A zero in the data row leaves that side unset rather than setting it to zero.
    if (width > 0)
        format.setWidth(width);
    if (height > 0)
        format.setHeight(height);
    const QByteArray written = rtfOfPicture(format, samplePicture());
    QVERIFY2(written.contains(words), written.constData());
    // The picture data starts on a new line with the PNG signature in hex, matching the \pngblip
    // word.
    QVERIFY2(written.contains("\n89504e470d0a1a0a"), written.constData());
}

// A picture inserted by its file name is read from the file (the document loads it as a pixmap, whose premultiplied
// pixels would change a translucent picture).
void TestRtfWriter::pictureOfAnImageFile()
{
    const QImage opaque = samplePicture().convertToFormat(QImage::Format_RGB32);
    QTemporaryDir directory;
    const QString path = directory.filePath(u"picture.png"_s);
    QVERIFY(opaque.save(path));
    QTextDocument document;
    // No resource is added; only the file URL names the picture.
    QTextCursor(&document).insertImage(QUrl::fromLocalFile(path).toString());
    QTextDocument read;
    QVERIFY(fromRtf(toRtf(document), read));
    const QList<QTextImageFormat> images = imagesOf(read);
    QCOMPARE(images.size(), 1);
    const QImage image = resourceImage(read, images[0]);
    // Both sides are converted to RGB32 so a different stored format in the read image does not
    // fail the comparison.
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), opaque);
}

void TestRtfWriter::pictureWithoutImageLeftOut()
{
    QTextImageFormat format;
    format.setName(u"nowhere"_s);
    const QByteArray written = rtfOfPicture(format, QVariant());
    QVERIFY2(!written.contains("\\pict"), written.constData());
    // The picture is dropped but its paragraph is still closed, so the document ends with \par and
    // the outer brace.
    QVERIFY2(written.endsWith("\\par\n}\n"), written.constData());
}

void TestRtfWriter::briefingRoundTrip()
{
    QTextDocument briefing;
    buildBriefing(briefing);
    QTextDocument read;
    QVERIFY(fromRtf(toRtf(briefing), read));
    // Block counts are compared first so the paired walk below never steps past the end of the
    // read document.
    QCOMPARE(read.blockCount(), briefing.blockCount());
    for (QTextBlock block = briefing.begin(), readBlock = read.begin(); block.isValid();
         block = block.next(), readBlock = readBlock.next()) {
        QCOMPARE(readBlock.text(), block.text());
        QCOMPARE(readBlock.blockFormat().alignment(), block.blockFormat().alignment());
        QCOMPARE(runsOf(readBlock), runsOf(block));
        // Empty paragraphs have no runs, so their font, size, colour and weight are compared on
        // the block char format LineWriter set.
        if (block.text().isEmpty()) {
            QCOMPARE(readBlock.charFormat().fontFamilies(), block.charFormat().fontFamilies());
            QCOMPARE(readBlock.charFormat().fontPointSize(), block.charFormat().fontPointSize());
            QCOMPARE(readBlock.charFormat().foreground().color(), block.charFormat().foreground().color());
            QCOMPARE(readBlock.charFormat().fontWeight(), block.charFormat().fontWeight());
        }
    }
    const QList<QTextImageFormat> images = imagesOf(read);
    QCOMPARE(images.size(), 1);
    // The goal size set in buildBriefing survives, not the picture's 8 by 5 pixels.
    QCOMPARE(images[0].width(), 96.0);
    QCOMPARE(images[0].height(), 60.0);
    const QImage image = resourceImage(read, images[0]);
    // The translucent picture must come back pixel for pixel, so its alpha has to survive writing
    // and reading.
    QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), samplePicture());
}

QTEST_MAIN(TestRtfWriter)
#include "TestRtfWriter.moc"
