/*
 * Writes a QTextDocument as RTF in one pass. rtf() walks the blocks, and writeBlock appends each
 * paragraph to m_body. Along the way, writeCharFormat and writePicture register the fonts and
 * colours they use in m_fonts and m_colours. The font and colour tables are built from those lists
 * only after the body is complete, then placed before it, so every \f, \af and \cf index in the
 * body has a table entry. toRtf makes a fresh writer for each call.
 */
#include "briefing/RtfWriter.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"
#include "briefing/RtfPicture.h"

#include <QBuffer>
#include <QImage>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int westernCharset = 0;
constexpr int chineseCharset = 134;
constexpr int maxHalfPoints = 3276;
constexpr qsizetype hexBytesPerLine = 64;
constexpr qreal pointsPerPixel = 0.75;

// Chinese fonts by their Chinese names, or by the Latin names the common ones go by.
bool isChineseFontName(const QString& name)
{
    static const QStringList latinNames{
        u"SimSun"_s,   u"NSimSun"_s, u"SimHei"_s,  u"KaiTi"_s,       u"FangSong"_s,          u"Microsoft YaHei"_s,
        u"DengXian"_s, u"STSong"_s,  u"STKaiti"_s, u"STZhongsong"_s, u"WenQuanYi Zen Hei"_s, u"WenQuanYi Micro Hei"_s,
    };
    // Any character at or above U+2E80, where the CJK radicals begin, counts as a name written in
    // a CJK script.
    const bool writtenInCjk = std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
    return writtenInCjk || latinNames.contains(name, Qt::CaseInsensitive) || name.contains(u"CJK"_s) ||
           name.startsWith(u"Source Han"_s);
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// Text as RTF: ASCII as it is, the rest as \uN with "?" for readers without Unicode.
void appendEscaped(QByteArray& rtf, QStringView text)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            rtf += '\\';
            rtf += static_cast<char>(unit);
        } else if (unit == u'\t') {
            rtf += "\\tab ";
        } else if (c == QChar::LineSeparator) {
            rtf += "\\line ";
        } else if (unit < 0x20 || c == QChar::ObjectReplacementCharacter || c == QChar::ParagraphSeparator) {
            continue;
        } else if (unit < 0x80) {
            rtf += static_cast<char>(unit);
        } else {
            rtf += "\\u" + number(static_cast<qint16>(unit)) + '?';
        }
    }
}

// A Chinese font's name in GBK, as Word writes it and every reader knows; other names as escaped text.
void appendFontName(QByteArray& rtf, const QString& name, int charset)
{
    QString kept = name;
    // Removes semicolons, because a semicolon ends a name in the font table.
    kept.remove(u';');
    // The escaped form is used when the font is not declared Chinese, or when Text::throughGbk
    // would change the name.
    if (charset != chineseCharset || Text::throughGbk(kept) != kept) {
        appendEscaped(rtf, kept);
        return;
    }
    for (const char byte : Text::toGbk(kept)) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80) {
            const QChar c(char16_t{value});
            appendEscaped(rtf, QStringView(&c, 1));
        } else {
            // Bytes from 0x80 up always take two hex digits, so for example 0xCB is written as
            // \'cb.
            rtf += "\\'" + QByteArray::number(value, 16);
        }
    }
}

// The size a picture takes in the document, as the layout computes it: a side not given keeps the proportions.
QSizeF documentSize(const QTextImageFormat& format, const QImage& image)
{
    const QSizeF natural = image.deviceIndependentSize();
    const bool hasWidth = format.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = format.hasProperty(QTextFormat::ImageHeight);
    if (hasWidth && hasHeight)
        return {format.width(), format.height()};
    if (hasWidth)
        return {format.width(), format.width() * natural.height() / natural.width()};
    if (hasHeight)
        return {format.height() * natural.width() / natural.height(), format.height()};
    return natural;
}

int twipsOf(qreal pixels)
{
    return qRound(pixels * twipsPerPixel);
}

// One font table entry. eastAsian decides the declared charset, and once any use sets it, it stays
// set.
struct FontEntry {
    QString name;
    bool eastAsian = false;
};

class RtfWriter final {
public:
    explicit RtfWriter(const QTextDocument& document)
        : m_document(document)
    {}

    QByteArray rtf();

private:
    void writeBlock(const QTextBlock& block);
    void writeParagraphFormat(const QTextBlockFormat& format);
    void writeCharFormat(const QTextCharFormat& format);
    void writePicture(const QTextImageFormat& format);
    QImage imageOf(const QTextImageFormat& format) const;
    qsizetype fontIndex(const QString& name, bool eastAsian);
    qsizetype colourIndex(const QColor& colour);
    QByteArray fontTable() const;
    QByteArray colourTable() const;

    // Only a reference is held, so the document must outlive the writer.
    const QTextDocument& m_document;
    QByteArray m_body;
    QList<FontEntry> m_fonts;
    // Distinct colours in order of first use. A colour's table index is its position plus one,
    // because entry 0 is the automatic colour.
    QList<QRgb> m_colours;
};

QByteArray RtfWriter::rtf()
{
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        writeBlock(block);
    return "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n" + fontTable() + colourTable() + m_body + "}\n";
}

// Each run is a group of its own, so no format leaks into the next; the paragraph mark has the block's format.
void RtfWriter::writeBlock(const QTextBlock& block)
{
    // \pard and \plain clear the paragraph and character formats left by the previous paragraph
    // before this one's are written.
    m_body += "\\pard";
    writeParagraphFormat(block.blockFormat());
    m_body += "\\plain";
    writeCharFormat(block.charFormat());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormat().isImageFormat()) {
            // An image fragment can cover several characters with the same format. Each character
            // is one picture, so the picture is written once per character.
            for (qsizetype i = 0; i < fragment.length(); ++i)
                writePicture(fragment.charFormat().toImageFormat());
            continue;
        }
        m_body += "{\\plain";
        writeCharFormat(fragment.charFormat());
        // The space ends the last control word, so text such as "Hello" after \b is not read as
        // part of the word "bHello".
        m_body += ' ';
        appendEscaped(m_body, fragment.text());
        m_body += '}';
    }
    m_body += "\\par\n";
}

void RtfWriter::writeParagraphFormat(const QTextBlockFormat& format)
{
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    // Centre is tested first, then right, then justify. Any other horizontal alignment, left
    // included, gives \ql.
    if (alignment & Qt::AlignHCenter)
        m_body += "\\qc";
    else if (alignment & Qt::AlignRight)
        m_body += "\\qr";
    else if (alignment & Qt::AlignJustify)
        m_body += "\\qj";
    else
        m_body += "\\ql";
    const std::pair<const char*, qreal> indents[]{
        {"\\li", format.leftMargin()}, {"\\ri", format.rightMargin()},  {"\\fi", format.textIndent()},
        {"\\sb", format.topMargin()},  {"\\sa", format.bottomMargin()},
    };
    for (const auto& [word, pixels] : indents) {
        // Values that round to zero twips are left out, since \pard has already reset them to
        // zero.
        if (const int twips = twipsOf(pixels); twips != 0)
            m_body += word + number(twips);
    }
}

// Everything the format leaves open comes from the document's default font.
void RtfWriter::writeCharFormat(const QTextCharFormat& format)
{
    // resolve() fills each property the format leaves unset from the document's default font.
    const QFont font = format.font().resolve(m_document.defaultFont());
    QStringList families = font.families();
    if (families.isEmpty())
        families += font.family();
    // A second family is taken as the East Asian font. With a single family, that family is also
    // used for double-byte text only when its name looks Chinese. For example, {Arial, SimSun}
    // gives \f for Arial and \af for SimSun.
    const QString eastAsianFamily =
        families.size() > 1 ? families[1] : (isChineseFontName(families[0]) ? families[0] : QString());
    m_body += "\\f" + number(fontIndex(families[0], false));
    // Pixel sizes are converted at 0.75 point per pixel, so 16 px gives 12 pt, which is written as
    // \fs24 in half points. The result is clamped to 1 through maxHalfPoints.
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * pointsPerPixel;
    m_body += "\\fs" + number(std::clamp(qRound(points * 2), 1, maxHalfPoints));
    // Every weight from DemiBold up is written as bold.
    if (font.weight() >= QFont::DemiBold)
        m_body += "\\b";
    if (font.italic())
        m_body += "\\i";
    if (font.underline())
        m_body += "\\ul";
    if (font.strikeOut())
        m_body += "\\strike";
    // A foreground without a brush writes no \cf and keeps the automatic colour.
    if (format.foreground().style() != Qt::NoBrush)
        m_body += "\\cf" + number(colourIndex(format.foreground().color()));
    // Word and LibreOffice take the font of Chinese text from the double-byte font, not from \f.
    if (!eastAsianFamily.isEmpty())
        m_body += "\\dbch\\af" + number(fontIndex(eastAsianFamily, true));
}

void RtfWriter::writePicture(const QTextImageFormat& format)
{
    const QImage image = imageOf(format);
    if (image.isNull()) {
        qCWarning(lcBriefing) << "A picture without its image was left out of the RTF:" << format.name();
        return;
    }
    QByteArray png;
    QBuffer buffer(&png);
    // The picture is encoded as PNG in memory. \picw and \pich carry its pixel size; \picwgoal and
    // \pichgoal carry its size in the document, in twips.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QSizeF size = documentSize(format, image);
    m_body += "{\\pict\\picw" + number(image.width()) + "\\pich" + number(image.height()) + "\\picwgoal" +
              number(twipsOf(size.width())) + "\\pichgoal" + number(twipsOf(size.height())) + "\\pngblip\n";
    // The hex data breaks every 64 bytes, giving 128 hex characters per line. RTF readers ignore
    // these line ends inside picture data.
    for (qsizetype at = 0; at < png.size(); at += hexBytesPerLine)
        m_body += png.mid(at, hexBytesPerLine).toHex() + '\n';
    m_body += '}';
}

// Pictures are the document's image resources: an image or pixmap, or the bytes of an image file.
QImage RtfWriter::imageOf(const QTextImageFormat& format) const
{
    // The format's name is the URL of the image resource.
    const QVariant resource = m_document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    // Byte arrays are decoded as image files, and anything else is converted to QImage. A failed
    // decode gives a null image, which writePicture logs and skips.
    if (resource.typeId() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return resource.value<QImage>();
}

// Fonts are matched by exact name. A font first used as Western and later as East Asian is
// upgraded, so its single table entry declares the Chinese charset.
qsizetype RtfWriter::fontIndex(const QString& name, bool eastAsian)
{
    const auto found =
        std::find_if(m_fonts.begin(), m_fonts.end(), [&](const FontEntry& font) { return font.name == name; });
    if (found != m_fonts.end()) {
        found->eastAsian = found->eastAsian || eastAsian;
        return found - m_fonts.begin();
    }
    m_fonts += FontEntry{name, eastAsian};
    return m_fonts.size() - 1;
}

// Entry 0 of the colour table is the automatic colour.
qsizetype RtfWriter::colourIndex(const QColor& colour)
{
    const QRgb rgb = colour.rgb();
    const qsizetype found = m_colours.indexOf(rgb);
    if (found >= 0)
        return found + 1;
    m_colours += rgb;
    // The new size equals the new colour's index: with entry 0 automatic, the first colour gets
    // index 1.
    return m_colours.size();
}

QByteArray RtfWriter::fontTable() const
{
    QByteArray table = "{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        // Each entry is \fnil with its charset. The same charset also decides how appendFontName
        // encodes the name.
        const int charset = m_fonts[i].eastAsian ? chineseCharset : westernCharset;
        table += "{\\f" + number(i) + "\\fnil\\fcharset" + number(charset) + ' ';
        appendFontName(table, m_fonts[i].name, charset);
        table += ";}";
    }
    return table + "}\n";
}

QByteArray RtfWriter::colourTable() const
{
    // The lone semicolon after \colortbl is entry 0, the automatic colour.
    QByteArray table = "{\\colortbl;";
    for (const QRgb rgb : m_colours)
        table += "\\red" + number(qRed(rgb)) + "\\green" + number(qGreen(rgb)) + "\\blue" + number(qBlue(rgb)) + ';';
    return table + "}\n";
}

} // namespace

QByteArray toRtf(const QTextDocument& document)
{
    return RtfWriter(document).rtf();
}
