/*
 * Tests fromRtf, which reads RTF bytes into a QTextDocument and returns whether they were RTF at
 * all. Most rows wrap a body in rtfDocument's fixed font and colour tables. They then check the
 * paragraph texts, the format of the first character of some text, paragraph formats, or the
 * images that imagesOf finds and that resourceImage fetches. Pictures are made here from one small
 * sample image, encoded as PNG, JPEG or DIB, so decoded pixels can be compared back to it. Other
 * rows feed huge numbers, deep or unclosed groups and truncated input, and fixture files check RTF
 * saved by other writers.
 */
#include "briefing/RtfReader.h"
#include "support/DocumentImages.h"
#include "support/Fixtures.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Font 0 is western, 1 is 宋体 (its name in GBK), 2 a Big5 font; colour 1 is red.
QByteArray rtfDocument(QByteArrayView body)
{
    // The body is placed inside the document group, and the final brace closes that group. Font
    // 1's \fcharset134 and font 2's \fcharset136 are what select the GBK and Big5 code pages in
    // the rows below.
    return R"({\rtf1\ansi\deff0{\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset134 \'cb\'ce\'cc\'e5;})"
           R"({\f2\fnil\fcharset136 MingLiU;}}{\colortbl;\red255\green0\blue0;})" +
           body.toByteArray() + "}";
}

QStringList blockTexts(const QTextDocument& document)
{
    QStringList texts;
    // One entry per block, empty blocks included, so the number of paragraphs is checked as well.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        texts += block.text();
    return texts;
}

// The format of the first character of the first occurrence of text.
QTextCharFormat formatOf(const QTextDocument& document, const QString& text)
{
    // A cursor's character format is that of the character before its position. Moving to one past
    // the start of the match therefore gives the match's first character.
    QTextCursor cursor = document.find(text);
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat();
}

// A small picture whose every pixel differs, so a shifted or mirrored decoding shows.
QImage samplePicture()
{
    // Each channel stays within 0 to 255. At the far corner, x=5 and y=3, the channels are 200,
    // 180 and 255-100-90=65.
    QImage image(6, 4, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(40 * x, 60 * y, 255 - 20 * x - 30 * y));
    }
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A DIB is a .bmp file without its 14-byte file header.
QByteArray dibOf(const QImage& image)
{
    return encoded(image, "BMP").mid(14);
}

// A PNG whose header claims a size far beyond what its data holds.
QByteArray pngClaiming(int width, int height)
{
    // A PNG begins with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type.
    // Its width therefore sits at byte 16 and its height at byte 20, while the pixel data stays
    // that of one pixel.
    QByteArray png = encoded(QImage(1, 1, QImage::Format_RGB32), "PNG");
    const auto putBigEndian = [&png](qsizetype at, quint32 value) {
        // Most significant byte first: i=0 shifts by 24 and i=3 by 0.
        for (int i = 0; i < 4; ++i)
            png[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    putBigEndian(16, quint32(width));
    putBigEndian(20, quint32(height));
    return png;
}

bool samePixels(const QImage& a, const QImage& b)
{
    // Both sides are brought to one pixel format, so an image decoded into another format still
    // compares by pixel values.
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestRtfReader final : public QObject {
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void charFormat_data();
    void charFormat();
    void paragraphAlignment_data();
    void paragraphAlignment();
    void paragraphIndentsAndSpacing();
    void emptyParagraphKeepsItsMarkFormat();
    void pictures_data();
    void pictures();
    void samePictureTwiceIsOneResource();
    void hostileInput_data();
    void hostileInput();
    void stateBeyondTheDepthCapIsForgotten();
    void bytesThatAreNoRtfLeaveTheDocumentEmpty();
    void libreOfficeFromHtml();
    void libreOfficeFromOdt();
    void libreOfficeResavingABriefing();
    void otherWriters_data();
    void otherWriters();
};

void TestRtfReader::text_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("blocks");
    QTest::newRow("plain text") << "Hello"_ba << QStringList{u"Hello"_s};
    QTest::newRow("escaped backslash and braces") << R"(a\\b\{c\}d)"_ba << QStringList{u"a\\b{c}d"_s};
    QTest::newRow("line ends are no text") << "a\r\nb\nc"_ba << QStringList{u"abc"_s};
    QTest::newRow("unicode above 32767 as a negative number") << R"(\u-25896?\u39640?)"_ba << QStringList{u"高高"_s};
    // 65536-10179 = 55357 and 65536-8704 = 56832 are a high and a low surrogate, which must be
    // joined into one character.
    QTest::newRow("surrogate pair as two numbers") << R"(\u-10179?\u-8704?)"_ba << QStringList{u"😀"_s};
    QTest::newRow("fallback of two hex bytes skipped") << R"(\uc2\u20013\'d6\'d0x)"_ba << QStringList{u"中x"_s};
    QTest::newRow("no fallback") << R"(\uc0\u20013 x)"_ba << QStringList{u"中x"_s};
    // With the default skip count of one, the control word \tab is the fallback, so no tab
    // appears.
    QTest::newRow("fallback skip counts a control word") << R"(\u20013\tab x)"_ba << QStringList{u"中x"_s};
    // The count of three runs out at the group's end, and the letters after the brace are kept.
    QTest::newRow("fallback skip ends with its group") << R"({\uc3\u20013}ab)"_ba << QStringList{u"中ab"_s};
    QTest::newRow("skip count is group state") << R"({\uc2 a}\u20013?b)"_ba << QStringList{u"a中b"_s};
    QTest::newRow("hex in a western font as code page 1252") << R"(\f0 caf\'e9 \'80)"_ba << QStringList{u"café €"_s};
    // In a GBK font, two hex bytes make one character, so the bytes are gathered before they are
    // decoded.
    QTest::newRow("hex bytes of a Chinese font decode in pairs")
        << R"(\f1\'d6\'d0\'ce\'c4)"_ba << QStringList{u"中文"_s};
    QTest::newRow("GBK-only character") << R"(\f1\'e9\'46)"_ba << QStringList{u"镕"_s};
    QTest::newRow("Big5 font") << R"(\f2\'a4\'a4)"_ba << QStringList{u"中"_s};
    // Under \dbch, \af1 decodes double-byte runs with font 1's code page. \loch returns single
    // bytes to font 0.
    QTest::newRow("double-byte text takes the East Asian font's code page")
        << R"(\f0\dbch\af1\'d6\'d0\loch\'e9)"_ba << QStringList{u"中é"_s};
    QTest::newRow("double-byte run as Word writes it")
        << R"(\rtlch\fcs1 \af0\afs24 \ltrch\fcs0 \f0\loch\af0\hich\af0\dbch\af1\'d6\'d0)"_ba << QStringList{u"中"_s};
    QTest::newRow("ignorable destination skipped")
        << R"(a{\*\unknownthing hidden {nested}}b)"_ba << QStringList{u"ab"_s};
    QTest::newRow("known destinations skipped")
        << R"({\stylesheet{\s0 Normal;}}{\info{\title T}}{\header H}{\*\fldinst HYPERLINK x}{\fldrslt shown})"_ba
        << QStringList{u"shown"_s};
    // \bin4 takes the next four bytes as data whatever they are, so the braces among them neither
    // open nor close groups.
    QTest::newRow("binary data skipped, braces in it too") << R"(a{\*\blob\bin4 {{\}}b)"_ba << QStringList{u"ab"_s};
    QTest::newRow("paragraphs") << R"(one\par two\par three)"_ba << QStringList{u"one"_s, u"two"_s, u"three"_s};
    // A paragraph mark ends a paragraph, but only more text or another mark opens a new one. So
    // "one\par" is one block, while "one\par\par" leaves an empty block at the end.
    QTest::newRow("a last paragraph mark adds no paragraph") << R"(one\par)"_ba << QStringList{u"one"_s};
    QTest::newRow("an empty paragraph at the end stays") << R"(one\par\par)"_ba << QStringList{u"one"_s, QString()};
    // Even an empty body gives one empty block, since a QTextDocument always holds at least one.
    QTest::newRow("empty document") << ""_ba << QStringList{QString()};
    QTest::newRow("line break, tab and special characters")
        << R"(a\line b\tab c\~d\emdash\ldblquote e\rdblquote)"_ba << QStringList{u"a\u2028b\tc\u00A0d—“e”"_s};
    // U+FFFC marks an object in the text, so without a picture behind it the character is dropped.
    QTest::newRow("object stand-in without an object dropped") << R"(a\u65532?b)"_ba << QStringList{u"ab"_s};
    QTest::newRow("control characters dropped") << "a\x01\x1f"
                                                   "b"_ba
                                                << QStringList{u"ab"_s};
    // Every cell end becomes a tab, the last cell's included, and a row end becomes a paragraph
    // break.
    QTest::newRow("table cells as tabs, rows as paragraphs")
        << R"(\trowd a\cell b\cell\row c)"_ba << QStringList{u"a\tb\t"_s, u"c"_s};
}

void TestRtfReader::text()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, blocks);
    QTextDocument document;
    QVERIFY(fromRtf(rtfDocument(body), document));
    QCOMPARE(blockTexts(document), blocks);
}

void TestRtfReader::charFormat_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strikeOut");
    QTest::addColumn<QColor>("colour");
    const QStringList arial{u"Arial"_s};
    const QColor automatic;
    const QColor red(255, 0, 0);
    QTest::newRow("defaults") << "x"_ba << arial << 12.0 << false << false << false << false << automatic;
    // \fs counts half points, so \fs52 is 26 points. The default of 12 points is \fs24.
    QTest::newRow("font and size") << R"(\f1\fs52 x)"_ba << QStringList{u"宋体"_s} << 26.0 << false << false << false
                                   << false << automatic;
    QTest::newRow("bold, italic, underline, strike-out")
        << R"(\b\i\ul\strike x)"_ba << arial << 12.0 << true << true << true << true << automatic;
    QTest::newRow("toggles off with 0") << R"(\b\i\ul\strike\b0\i0\ul0\strike0 x)"_ba << arial << 12.0 << false << false
                                        << false << false << automatic;
    QTest::newRow("underline kinds and none")
        << R"(\ulwave\ulnone x)"_ba << arial << 12.0 << false << false << false << false << automatic;
    QTest::newRow("dotted underline") << R"(\uld x)"_ba << arial << 12.0 << false << false << true << false
                                      << automatic;
    QTest::newRow("colour") << R"(\cf1 x)"_ba << arial << 12.0 << false << false << false << false << red;
    // Index 0 is the colour table's empty first entry, meaning automatic, so no foreground is set
    // at all.
    QTest::newRow("automatic colour") << R"(\cf1\cf0 x)"_ba << arial << 12.0 << false << false << false << false
                                      << automatic;
    // An index past the end of the table also leaves the foreground unset.
    QTest::newRow("colour beyond the table")
        << R"(\cf99 x)"_ba << arial << 12.0 << false << false << false << false << automatic;
    QTest::newRow("a group restores") << R"({\b\cf1\f1 a}x)"_ba << arial << 12.0 << false << false << false << false
                                      << automatic;
    QTest::newRow("plain resets") << R"(\b\i\f1\fs52\cf1\plain x)"_ba << arial << 12.0 << false << false << false
                                  << false << automatic;
    // \af1 under \dbch adds font 1 as a second family after Arial, for the characters the first
    // family lacks.
    QTest::newRow("East Asian font follows the font") << R"(\f0\dbch\af1 x)"_ba << QStringList{u"Arial"_s, u"宋体"_s}
                                                      << 12.0 << false << false << false << false << automatic;
    QTest::newRow("size and bold of double-byte text")
        << R"(\dbch\afs40\ab\ai x)"_ba << arial << 20.0 << true << true << false << false << automatic;
    // Under \rtlch the associated properties belong to right-to-left runs, so they leave this text
    // alone.
    QTest::newRow("associated properties of other text passed over")
        << R"(\rtlch\af1\afs40\ab x)"_ba << arial << 12.0 << false << false << false << false << automatic;
    // 1638 points are 3276 half points, and any larger \fs is held there.
    QTest::newRow("huge size held at Word's largest")
        << R"(\fs99999999999 x)"_ba << arial << 1638.0 << false << false << false << false << automatic;
    QTest::newRow("size 0 is the default")
        << R"(\fs0 x)"_ba << arial << 12.0 << false << false << false << false << automatic;
}

void TestRtfReader::charFormat()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, families);
    QFETCH(qreal, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(bool, strikeOut);
    QFETCH(QColor, colour);
    QTextDocument document;
    QVERIFY(fromRtf(rtfDocument(body), document));
    const QTextCharFormat format = formatOf(document, u"x"_s);
    QCOMPARE(format.fontFamilies().toStringList(), families);
    QCOMPARE(format.fontPointSize(), points);
    QCOMPARE(format.fontWeight() == QFont::Bold, bold);
    QCOMPARE(format.fontItalic(), italic);
    QCOMPARE(format.fontUnderline(), underline);
    QCOMPARE(format.fontStrikeOut(), strikeOut);
    // Automatic colour means no foreground brush at all, not a black one.
    QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush), colour.isValid());
    if (colour.isValid())
        QCOMPARE(format.foreground().color(), colour);
}

void TestRtfReader::paragraphAlignment_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QList<Qt::Alignment>>("alignments");
    QTest::newRow("each alignment") << R"(\qc a\par\qr b\par\qj c\par\ql d)"_ba
                                    << QList<Qt::Alignment>{Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify,
                                                            Qt::AlignLeft};
    QTest::newRow("alignment lasts until \\pard")
        << R"(\qc a\par b\par\pard c)"_ba << QList<Qt::Alignment>{Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignLeft};
    // A paragraph takes the settings in force at its \par, so \qr written after "a" still aligns
    // "a". The setting then carries on into "b".
    QTest::newRow("the alignment where the paragraph ends counts")
        << R"(a\qr\par b)"_ba << QList<Qt::Alignment>{Qt::AlignRight, Qt::AlignRight};
    // Closing the group brings back left alignment, so "b" is left-aligned although \qc was never
    // reset.
    QTest::newRow("a group restores the alignment")
        << R"({\qc a\par}b)"_ba << QList<Qt::Alignment>{Qt::AlignHCenter, Qt::AlignLeft};
    QTest::newRow("last paragraph without a mark") << R"(\qc a)"_ba << QList<Qt::Alignment>{Qt::AlignHCenter};
}

void TestRtfReader::paragraphAlignment()
{
    QFETCH(QByteArray, body);
    QFETCH(QList<Qt::Alignment>, alignments);
    QTextDocument document;
    QVERIFY(fromRtf(rtfDocument(body), document));
    QList<Qt::Alignment> read;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        read += block.blockFormat().alignment();
    QCOMPARE(read, alignments);
}

void TestRtfReader::paragraphIndentsAndSpacing()
{
    QTextDocument document;
    // Values are twips, at 15 twips to a document unit: 300/15 = 20, 150/15 = 10, -75/15 = -5,
    // 30/15 = 2 and 600/15 = 40. \pard after the first mark clears them for "b".
    QVERIFY(fromRtf(rtfDocument(R"(\li300\ri150\fi-75\sb30\sa600 a\par\pard b)"), document));
    const QTextBlockFormat indented = document.begin().blockFormat();
    QCOMPARE(indented.leftMargin(), 20.0);
    QCOMPARE(indented.rightMargin(), 10.0);
    QCOMPARE(indented.textIndent(), -5.0);
    QCOMPARE(indented.topMargin(), 2.0);
    QCOMPARE(indented.bottomMargin(), 40.0);
    QCOMPARE(document.begin().next().blockFormat().leftMargin(), 0.0);
}

// An empty line's height comes from the format of its paragraph mark.
void TestRtfReader::emptyParagraphKeepsItsMarkFormat()
{
    QTextDocument document;
    // The empty second paragraph takes \f1\fs76\cf1 from its own mark: 76 half points are 38
    // points, in red.
    QVERIFY(fromRtf(rtfDocument(R"(\fs24 a\par\f1\fs76\cf1\par b)"), document));
    const QTextBlock empty = document.begin().next();
    QCOMPARE(empty.text(), QString());
    QCOMPARE(empty.charFormat().fontPointSize(), 38.0);
    QCOMPARE(empty.charFormat().fontFamilies().toStringList(), QStringList{u"宋体"_s});
    QCOMPARE(empty.charFormat().foreground().color(), QColor(255, 0, 0));
}

void TestRtfReader::pictures_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QSizeF>("size"); // in the document; empty when no picture is read
    // False where the encoding loses detail, JPEG or a conversion to 8-bit indexed colour, so only
    // sizes are checked.
    QTest::addColumn<bool>("exactPixels");
    const QImage picture = samplePicture();
    const QByteArray png = encoded(picture, "PNG").toHex();
    const QByteArray dib = dibOf(picture).toHex();
    const QByteArray indexedDib = dibOf(picture.convertToFormat(QImage::Format_Indexed8)).toHex();
    const QByteArray jpeg = encoded(picture, "JPEG").toHex();
    // 900/15 = 60 and 600/15 = 40. The line break before the hex digits must be passed over.
    QTest::newRow("PNG with goal size") << "a{\\pict\\picw6\\pich4\\picwgoal900\\pichgoal600\\pngblip\n" + png + "}b"
                                        << QSizeF(60, 40) << true;
    // Without a goal size the picture shows at its pixel size, one unit to a pixel.
    QTest::newRow("PNG in its own size") << "{\\pict\\pngblip " + png + "}" << QSizeF(6, 4) << true;
    // Scales are percentages of the goal size: 60 at 200% is 120, and 40 at 50% is 20.
    QTest::newRow("scaled") << "{\\pict\\picscalex200\\picscaley50\\picwgoal900\\pichgoal600\\pngblip " + png + "}"
                            << QSizeF(120, 20) << true;
    QTest::newRow("JPEG") << "{\\pict\\jpegblip " + jpeg + "}" << QSizeF(6, 4) << false;
    // The goals 90/15 = 6 and 60/15 = 4 equal the pixel size.
    QTest::newRow("DIB") << "{\\pict\\dibitmap0\\picwgoal90\\pichgoal60 " + dib + "}" << QSizeF(6, 4) << true;
    QTest::newRow("DIB as the editor inserts a picture")
        << "{\\pict\\dibitmap " + dib.toUpper() + " }" << QSizeF(6, 4) << true;
    QTest::newRow("DIB with a colour table") << "{\\pict\\dibitmap0 " + indexedDib + "}" << QSizeF(6, 4) << false;
    QTest::newRow("Windows bitmap holding a DIB") << "{\\pict\\wbitmap0 " + dib + "}" << QSizeF(6, 4) << true;
    // Line breaks inside the run of hex digits are skipped, and upper-case digits read like
    // lower-case ones.
    QTest::newRow("hex split over lines, upper case")
        << "{\\pict\\pngblip " + png.toUpper().insert(10, "\r\n").insert(41, "\n") + "}" << QSizeF(6, 4) << true;
    // png holds hex, so half its length is the number of raw bytes that \bin announces.
    QTest::newRow("binary data") << "{\\pict\\pngblip\\bin" + QByteArray::number(png.size() / 2) + " " +
                                        QByteArray::fromHex(png) + "}"
                                 << QSizeF(6, 4) << true;
    // Both groups hold a picture, but only one image is expected: the \shppict PNG is taken and
    // the \nonshppict DIB is not.
    QTest::newRow("shape picture taken, its stand-in passed over")
        << "{\\*\\shppict{\\pict\\pngblip " + png + "}}{\\nonshppict{\\pict\\dibitmap0 " + dib + "}}" << QSizeF(6, 4)
        << true;
    // The shape spans 1000-100 = 900 twips across and 600-0 = 600 down, giving 60 by 40. Three
    // pictures are written, yet exactly one image is expected.
    QTest::newRow("shape: the picture property, in the shape's size")
        << "{\\shp{\\*\\shpinst\\shpleft100\\shptop0\\shpright1000\\shpbottom600{\\sp{\\sn fillBlip}{\\sv {\\pict"
           "\\pngblip " +
               png + "}}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + png + "}}}}{\\shprslt {\\pict\\dibitmap0 " + dib +
               "}}}"
        << QSizeF(60, 40) << true;
    // No image is made for a metafile.
    QTest::newRow("metafile left out") << "a{\\pict\\wmetafile8 0100090000}b"_ba << QSizeF() << false;
    // Sixty hex digits keep only the first 30 bytes of the PNG.
    QTest::newRow("corrupt PNG left out") << "{\\pict\\pngblip " + png.left(60) + "}"_ba << QSizeF() << false;
    QTest::newRow("DIB with an impossible colour table left out")
        << "{\\pict\\dibitmap0 28000000060000000400000001000800000000000000000000000000ffffff7f00000000}"_ba << QSizeF()
        << false;
    // The header claims 30000 by 30000, 900 million pixels, while the data holds one.
    QTest::newRow("picture claiming too many pixels left out")
        << "{\\pict\\pngblip " + pngClaiming(30000, 30000).toHex() + "}" << QSizeF() << false;
    // 2112 units are 31680 twips. The huge width goal is held there, and the negative height goal
    // is ignored, leaving the pixel height of 4.
    QTest::newRow("goal size held at Word's largest page")
        << "{\\pict\\picwgoal99999999999\\pichgoal-5\\pngblip " + png + "}" << QSizeF(2112, 4) << true;
    // The width scale is held at the same 2112. The negative height scale gives 0.04, which is 4
    // at one percent.
    QTest::newRow("scaled size held at Word's largest page")
        << "{\\pict\\picscalex99999999999\\picscaley-5\\pngblip " + png + "}" << QSizeF(2112, 0.04) << true;
}

void TestRtfReader::pictures()
{
    QFETCH(QByteArray, body);
    QFETCH(QSizeF, size);
    QFETCH(bool, exactPixels);
    QTextDocument document;
    QVERIFY(fromRtf(rtfDocument(body), document));
    const QList<QTextImageFormat> images = imagesOf(document);
    if (size.isEmpty()) {
        QVERIFY(images.isEmpty());
        return;
    }
    QCOMPARE(images.size(), 1);
    // The size shown in the document is checked apart from the stored pixels, which stay 6 by 4
    // however the picture is scaled.
    QCOMPARE(QSizeF(images[0].width(), images[0].height()), size);
    const QImage image = resourceImage(document, images[0]);
    QCOMPARE(image.size(), QSize(6, 4));
    if (exactPixels)
        QVERIFY(samePixels(image, samplePicture()));
}

void TestRtfReader::samePictureTwiceIsOneResource()
{
    const QByteArray png = encoded(samplePicture(), "PNG").toHex();
    const QByteArray other = encoded(samplePicture().mirrored(), "PNG").toHex();
    QTextDocument document;
    QVERIFY(fromRtf(rtfDocument(QByteArray("{\\pict\\pngblip " + png + "}{\\pict\\pngblip " + other +
                                           "}{\\pict\\pngblip " + png + "}")),
                    document));
    const QList<QTextImageFormat> images = imagesOf(document);
    QCOMPARE(images.size(), 3);
    // Identical bytes share one resource name, so a repeated picture is stored once, while
    // different bytes get a name of their own.
    QCOMPARE(images[2].name(), images[0].name());
    QVERIFY(images[1].name() != images[0].name());
    // The second resource holds the mirrored pixels, not a copy of the first picture.
    QVERIFY(samePixels(resourceImage(document, images[1]), samplePicture().mirrored()));
}

void TestRtfReader::hostileInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("blocks");
    const QByteArray deepOpen(1'000'000, '{');
    const QByteArray deepClose(1'000'000, '}');
    QTest::newRow("groups never closed") << R"({\rtf1 a{\b b{\i c)"_ba << QStringList{u"abc"_s};
    // Nothing after the document's own group is read, whether text or unmatched braces.
    QTest::newRow("text after the document's group") << R"({\rtf1 a}}}b{c)"_ba << QStringList{u"a"_s};
    QTest::newRow("a million nested groups") << "{\\rtf1 " + deepOpen + "x" + deepClose + "y}" << QStringList{u"xy"_s};
    QTest::newRow("a million groups never closed") << "{\\rtf1 a" + deepOpen + "b" << QStringList{u"ab"_s};
    // 200000 ignorable groups open and only one closes, so "b" is still inside a skipped
    // destination and only "a" remains.
    QTest::newRow("a million ignorable destinations nested")
        << "{\\rtf1 a" + QByteArray(1'000'000 / 5, 'x').replace("x", "{\\*\\x") + "hidden}b" << QStringList{u"a"_s};
    // Each number is far beyond what its property can take, and none may stop the text from being
    // read.
    QTest::newRow("huge numbers") << R"({\rtf1\fs99999999999\f-99999999999\cf99999999999\uc99999999999 a)"
                                     R"(\li-99999999999\picwgoal99999999999 b})"_ba
                                  << QStringList{u"ab"_s};
    QTest::newRow("huge unicode numbers")
        << R"({\rtf1\u-99999999999?a\u99999999999?b\u65536?c})"_ba << QStringList{u"abc"_s};
    // A skip count larger than the group's text skips only up to the group's end, so "d" stays.
    QTest::newRow("huge skip count ends with the group")
        << R"({\rtf1{\uc99999999999\u20013 abc}d})"_ba << QStringList{u"中d"_s};
    QTest::newRow("truncated hex at the end") << R"({\rtf1 a\'4)"_ba << QStringList{u"a"_s};
    // \' with no hex digits takes nothing more, so "zz" reads as text. The final \' adds nothing
    // before the closing brace.
    QTest::newRow("hex with no digits") << R"({\rtf1 a\'zz\'})"_ba << QStringList{u"azz"_s};
    // The hex byte starts a two-byte GBK character and nothing follows it, so it is dropped rather
    // than shown half-read.
    QTest::newRow("a lone lead byte of GBK dropped")
        << R"({\rtf1{\fonttbl{\f0\fcharset134 x;}}\f0 a\'d6})"_ba << QStringList{u"a"_s};
    QTest::newRow("backslash at the end") << "{\\rtf1 a\\"_ba << QStringList{u"a"_s};
    // A data length past the end of the input ends reading there, and the text before \bin stays.
    QTest::newRow("binary data past the end") << R"({\rtf1 a\bin99999999 xyz)"_ba << QStringList{u"a"_s};
    // A negative length reads no data, so "b" is kept.
    QTest::newRow("negative binary length") << R"({\rtf1 a\bin-5 b})"_ba << QStringList{u"ab"_s};
    QTest::newRow("picture binary data past the end")
        << R"({\rtf1 a{\pict\pngblip\bin99999999 abc)"_ba << QStringList{u"a"_s};
    QTest::newRow("picture never closed") << R"({\rtf1 a{\pict\pngblip 89504e47)"_ba << QStringList{u"a"_s};
    QTest::newRow("picture inside a picture")
        << R"({\rtf1 a{\pict\pngblip{\pict\pngblip 00}00}b})"_ba << QStringList{u"ab"_s};
    // The unfinished font table takes in the rest of the input, leaving one empty block.
    QTest::newRow("font table never ended") << R"({\rtf1{\fonttbl{\f0\fcharset134 name)"_ba << QStringList{QString()};
    QTest::newRow("long control word") << "{\\rtf1 a\\" + QByteArray(100'000, 'z') + " b}" << QStringList{u"ab"_s};
    QTest::newRow("long number") << "{\\rtf1 a\\fs" + QByteArray(100'000, '9') + " b}" << QStringList{u"ab"_s};
}

// Reading ends, and keeps the text it could make out; the million nested groups run against a heap stack capped
// in depth, where recursion or an uncapped stack would take the stack or gigabytes.
void TestRtfReader::hostileInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, blocks);
    QTextDocument document;
    // Each row begins with {\rtf1, so every row counts as RTF and must return true.
    QVERIFY(fromRtf(rtf, document));
    QCOMPARE(blockTexts(document), blocks);
}

void TestRtfReader::stateBeyondTheDepthCapIsForgotten()
{
    // Inside 20000 nested groups, bold, centring and an ignorable \hide destination are set. The
    // test expects none of them to outlive the first closing brace: "y" must read regular,
    // left-aligned and visible. The 19999 further closes then bring reading back to the document
    // group for "z".
    const QByteArray deep(20'000, '{');
    QTextDocument document;
    QVERIFY(
        fromRtf(QByteArray("{\\rtf1 " + deep + "x\\b\\qc\\*\\hide" + "}y" + QByteArray(19'999, '}') + "z}"), document));
    QCOMPARE(blockTexts(document), QStringList{u"xyz"_s});
    QCOMPARE(formatOf(document, u"y"_s).fontWeight(), int(QFont::Normal));
    QCOMPARE(document.begin().blockFormat().alignment(), Qt::AlignLeft);
}

void TestRtfReader::bytesThatAreNoRtfLeaveTheDocumentEmpty()
{
    QTextDocument document;
    document.setPlainText(u"before"_s);
    // Bytes without an RTF group return false and clear the document.
    QVERIFY(!fromRtf("<html>not rtf</html>", document));
    QVERIFY(document.isEmpty());
    // Spaces and line breaks before the group are accepted.
    QVERIFY(fromRtf("  \r\n{\\rtf1 after}", document));
    QCOMPARE(document.toPlainText(), u"after"_s);
}

// LibreOffice 7.4 made this from an HTML page: its Chinese font names in Shift-JIS, the pictures as a PNG with a
// metafile stand-in, scaled four times.
void TestRtfReader::libreOfficeFromHtml()
{
    QTextDocument document;
    QVERIFY(fromRtf(fixture("rtf/libreoffice_from_html.rtf"), document));
    QCOMPARE(blockTexts(document),
             (QStringList{u"XXX市网络舆情一周简报"_s, u"中文段落 with Latin text, 斜体 and 下划线."_s, u"\uFFFC"_s}));
    const QTextCharFormat title = formatOf(document, u"市"_s);
    // The western font comes first and 楷体, the East Asian font, second. The "XXX" run checked
    // below carries only 楷体.
    QCOMPARE(title.fontFamilies().toStringList(), (QStringList{u"DejaVu Serif"_s, u"楷体"_s}));
    QCOMPARE(title.fontPointSize(), 24.0);
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QCOMPARE(title.foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatOf(document, u"XXX"_s).fontFamilies().toStringList(), QStringList{u"楷体"_s});
    QVERIFY(formatOf(document, u"斜体"_s).fontItalic());
    QVERIFY(formatOf(document, u"下划线"_s).fontUnderline());
    QCOMPARE(document.begin().blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(document.lastBlock().blockFormat().alignment(), Qt::AlignRight);
    const QList<QTextImageFormat> images = imagesOf(document);
    QCOMPARE(images.size(), 1);
    QCOMPARE(QSizeF(images[0].width(), images[0].height()), QSizeF(48, 32));
    const QImage picture = resourceImage(document, images[0]);
    QCOMPARE(picture.size(), QSize(12, 8));
    // Opposite corners in different colours show a picture decoded flipped or mirrored.
    QCOMPARE(picture.pixel(0, 0), qRgb(255, 0, 128));
    QCOMPARE(picture.pixel(11, 7), qRgb(0, 255, 128));
}

// LibreOffice 7.4 made this from an ODF text: the picture is a shape's property, sized by the shape.
void TestRtfReader::libreOfficeFromOdt()
{
    QTextDocument document;
    QVERIFY(fromRtf(fixture("rtf/libreoffice_from_odt.rtf"), document));
    QCOMPARE(blockTexts(document),
             (QStringList{u"XXX市网络舆情一周简报"_s, u"★舆情热点评述 with 蓝色斜体 text 镕"_s, u"\uFFFC"_s}));
    const QTextCharFormat title = formatOf(document, u"市"_s);
    QCOMPARE(title.fontFamilies().toStringList(), (QStringList{u"Liberation Serif"_s, u"楷体"_s}));
    QCOMPARE(title.fontPointSize(), 26.0);
    QCOMPARE(title.fontWeight(), int(QFont::Bold));
    QCOMPARE(title.foreground().color(), QColor(255, 0, 0));
    const QTextCharFormat blue = formatOf(document, u"蓝色"_s);
    QCOMPARE(blue.foreground().color(), QColor(0, 0, 255));
    QVERIFY(blue.fontItalic());
    QCOMPARE(formatOf(document, u"舆情热点"_s).fontFamilies().toStringList(),
             (QStringList{u"Liberation Serif"_s, u"宋体"_s}));
    const QList<QTextImageFormat> images = imagesOf(document);
    QCOMPARE(images.size(), 1);
    // The shape's size in twips over 15: 719 and 479 twips.
    QCOMPARE(QSizeF(images[0].width(), images[0].height()), QSizeF(719.0 / 15, 479.0 / 15));
    QCOMPARE(resourceImage(document, images[0]).size(), QSize(12, 8));
}

// LibreOffice 7.4 read a briefing our writer wrote and saved it again: its fonts in Shift-JIS, fallbacks of two bytes,
// a surrogate pair with no fallback for its first half, each of several spaces after a U+2006, the picture scaled.
void TestRtfReader::libreOfficeResavingABriefing()
{
    QTextDocument document;
    QVERIFY(fromRtf(fixture("rtf/libreoffice_resaved_briefing.rtf"), document));
    QCOMPARE(document.blockCount(), 10);
    const QStringList blocks = blockTexts(document);
    QCOMPARE(blocks[0], u"XXX市网络舆情一周简报"_s);
    QCOMPARE(blocks[1], QString());
    QCOMPARE(blocks[3], u"━━━━━━━★━━━━━━━"_s);
    // One paragraph holds an escaped backslash and braces, a tab, a surrogate pair read as one
    // character and a line separator from \line.
    QCOMPARE(blocks[7], u"正文 斜体下划线删除线 a\\b{c}\t😀\u2028下一行"_s);
    QCOMPARE(blocks[8], u"图片 \uFFFC"_s);
    const QTextCharFormat rule = formatOf(document, u"━"_s);
    QCOMPARE(rule.fontFamilies().toStringList(), QStringList{u"宋体"_s});
    QCOMPARE(rule.fontPointSize(), 27.0);
    QCOMPARE(rule.fontWeight(), int(QFont::Bold));
    QCOMPARE(rule.foreground().color(), QColor(255, 0, 0));
    // The empty second paragraph keeps the 12-point size of its mark.
    QCOMPARE(document.begin().next().charFormat().fontPointSize(), 12.0);
    QCOMPARE(document.findBlockByNumber(7).blockFormat().alignment(), Qt::AlignJustify);
    QCOMPARE(document.findBlockByNumber(8).blockFormat().alignment(), Qt::AlignRight);
    const QList<QTextImageFormat> images = imagesOf(document);
    QCOMPARE(images.size(), 1);
    // 8 by 5 pixels shown at 96 by 60, twelve times the pixel size.
    QCOMPARE(QSizeF(images[0].width(), images[0].height()), QSizeF(96, 60));
    QCOMPARE(resourceImage(document, images[0]).size(), QSize(8, 5));
}

// Small files in the shapes that other writers give: list bullets in symbol fonts (which show pictures at letters'
// codes, whatever character set is declared), footnote marks, and a text box shape that carries its picture twice.
void TestRtfReader::otherWriters_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<int>("pictures");
    QTest::newRow("WordPad: bullets and Greek in Symbol")
        << u"rtf/wordpad_symbol_bullets.rtf"_s << QStringList{u"•\t第一条"_s, u"•\t第二条"_s, u"公式α≥β"_s} << 0;
    QTest::newRow("Word: Symbol and Wingdings bullets, symbols as private-use characters, footnotes")
        << u"rtf/word_symbol_bullets_footnotes.rtf"_s
        << QStringList{u"•\tone"_s,  u"▪\ttwo"_s, u"➢\tthree"_s, u"✓\tfour"_s,
                       u"●\tfive"_s, u"■\tsix"_s, u"❑\tseven"_s, u"符号•β→脚注1再注2"_s}
        << 0;
    QTest::newRow("LibreOffice: OpenSymbol declared as Japanese")
        << u"rtf/libreoffice_opensymbol_bullets.rtf"_s << QStringList{u"•\tFirst"_s, u"•\t第二项"_s} << 0;
    QTest::newRow("pandoc: footnotes repeating their mark")
        << u"rtf/pandoc_footnotes.rtf"_s << QStringList{u"Rumour1 and denial2."_s} << 0;
    // The text box's picture and the separate picture make two U+FFFC characters and two images.
    // The second copy the text box carries adds no third.
    QTest::newRow("Word: a text box shape holding its picture, then a picture of its own")
        << u"rtf/word_textbox_picture.rtf"_s << QStringList{u"before\uFFFC after"_s, u"\uFFFC"_s} << 2;
}

void TestRtfReader::otherWriters()
{
    QFETCH(QString, file);
    QFETCH(QStringList, blocks);
    QFETCH(int, pictures);
    QTextDocument document;
    QVERIFY(fromRtf(fixture(qPrintable(file)), document));
    QCOMPARE(blockTexts(document), blocks);
    // The number of images is checked as well as the text, since each picture also leaves a
    // U+FFFC.
    QCOMPARE(imagesOf(document).size(), pictures);
}

QTEST_MAIN(TestRtfReader)
#include "TestRtfReader.moc"
