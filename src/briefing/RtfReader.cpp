/*
 * Converts RTF bytes into a QTextDocument. fromRtf makes one RtfReader, which pulls tokens from
 * RtfTokenizer in read and sends each through handle to the handler for the current destination
 * (body, font table, colour table, picture, shape parts or skipped). Formatting lives in a stack
 * of GroupState copied at each { and dropped at each }; text passes through two buffers, bytes
 * until their decoding changes and then characters until their CharState changes, before it is
 * inserted with one character format. Paragraph properties are written when a paragraph ends, and
 * a new block is inserted only when content follows. Picture data is gathered in an RtfPicture and
 * decoded when its group closes, within a pixel allowance shared by the whole read.
 */
#include "briefing/RtfReader.h"

#include "base/log/LogCategories.h"
#include "briefing/RtfCodepages.h"
#include "briefing/RtfKeywords.h"
#include "briefing/RtfPicture.h"
#include "briefing/RtfSymbolFonts.h"
#include "briefing/RtfTokenizer.h"

#include <QColor>
#include <QCryptographicHash>
#include <QHash>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Deeper groups share the state of the deepest kept one, so nesting cannot exhaust memory.
constexpr qsizetype maxGroupDepth = 10000;
// 24 half-points is 12 points; it is used after \plain and when \fs has no positive parameter.
constexpr int defaultHalfPoints = 24;
// halfPointsOf clamps to this, so \fs99999 gives 1638 points.
constexpr int maxHalfPoints = 3276; // Word's largest size, 1638 points
// 22 inches, 31680 twips; at 15 twips per pixel an indent can reach 2112 pixels either way.
constexpr int maxIndentTwips = 22 * 1440;
// Decoded pictures may take this many pixels, plus some per byte of input, so a small file of compressed
// pictures cannot ask for gigabytes.
constexpr qint64 basePixelAllowance = 64 * 1024 * 1024;
// For example, a 1 MiB input may decode 64 Mi + 16 Mi = 83,886,080 pixels in all.
constexpr qint64 pixelsPerInputByte = 16;

// A shape (\shp) holds its picture as the value of its property "pib"; only \pict counts in a PictureHolder.
enum class Destination { Body, Skipped, FontTable, ColorTable, Picture, PictureHolder, ShapePropertyName };

// What the text that follows is. In double-byte text (\dbch) \af sets the East Asian font and \afs, \ab and \ai
// its size, bold and italic, as LibreOffice writes them; elsewhere they belong to right-to-left scripts and are
// passed over.
enum class RunType { SingleByte, DoubleByte, RightToLeft };

// The character formatting of one group; compared as a whole, so any field that changes starts a
// new run of text.
struct CharState {
    int font = -1;          // -1: the document's default font
    int eastAsianFont = -1; // -1: the document's default East Asian font
    int halfPoints = defaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int colour = 0; // 0: automatic
    RunType runType = RunType::SingleByte;

    bool operator==(const CharState&) const = default;
};

// Held in the group and written to the block only when the paragraph ends.
struct ParagraphState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips, as the indents and spacings below
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
};

// Copied on each { and dropped on its }, so formatting set inside a group reverts when the group
// closes.
struct GroupState {
    Destination destination = Destination::Body;
    CharState chars;
    ParagraphState paragraph;
    int unicodeSkip = 1; // \ucN: how many characters stand in for each \uN
};

// One font table entry: charset picks the code page of 8-bit text, and symbolFont is looked up
// from the name when the entry is committed.
struct RtfFont {
    QString name;
    int charset = -1; // -1: none given
    RtfSymbolFonts::Font symbolFont = RtfSymbolFonts::Font::None;
};

// How 8-bit text turns into characters: by a code page, or by a symbol font's own code.
struct ByteDecoding {
    int codepage = 0;
    RtfSymbolFonts::Font symbolFont = RtfSymbolFonts::Font::None;

    bool operator==(const ByteDecoding&) const = default;
};

// A shape's edges in twips from \shpleft, \shptop, \shpright and \shpbottom.
struct ShapeExtent {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return sideLength(left, right); }
    int height() const { return sideLength(top, bottom); }
    // The difference is taken in 64 bits and clamped, so reversed edges give 0 and left
    // -2000000000, right 2000000000 gives INT_MAX rather than overflowing.
    static int sideLength(int from, int to) { return int(std::clamp<qint64>(qint64(to) - from, 0, INT_MAX)); }
};

// Components gathered until the ';' that ends the entry.
struct ColourEntry {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool given = false; // an entry without components is the automatic colour
};

// A toggle such as \b is on without a parameter and off with 0.
bool toggleValue(const RtfToken& token)
{
    // \b gives true, \b0 false, \b2 true.
    return !token.hasParameter || token.parameter != 0;
}

int halfPointsOf(const RtfToken& token)
{
    // \fs0 and \fs-4 fall back to 24; \fs5000 becomes 3276.
    return token.hasParameter && token.parameter > 0 ? std::min(token.parameter, maxHalfPoints) : defaultHalfPoints;
}

int twipsOf(const RtfToken& token)
{
    // \li40000 becomes 31680 and \fi-40000 becomes -31680.
    return std::clamp(token.parameter, -maxIndentTwips, maxIndentTwips);
}

// Control characters, and the stand-in of an object, which only a picture may be.
bool isKeptCharacter(QChar c)
{
    // Characters below U+0020 other than tab are dropped, so a decoded newline or U+0001 adds
    // nothing; U+FFFC is dropped so that text cannot pass for an inserted image.
    return (c.unicode() >= 0x20 || c == u'\t') && c != QChar::ObjectReplacementCharacter;
}

// Reads one RTF input into the document; an instance is meant for one call of read.
class RtfReader final {
public:
    RtfReader(QTextDocument& document, qsizetype inputSize);

    void read(QByteArrayView rtf);

private:
    void handle(const RtfToken& token, bool ignorable);
    void startGroup();
    void endGroup();
    void finish();
    void controlWord(const RtfToken& token, bool ignorable);
    void controlSymbol(char symbol);
    void text(QByteArrayView bytes);
    void fontTableWord(RtfKeyword keyword, const RtfToken& token);
    void colourTableWord(RtfKeyword keyword, const RtfToken& token);
    void pictureWord(RtfKeyword keyword, const RtfToken& token);
    bool anyDestinationWord(RtfKeyword keyword, const RtfToken& token);
    void shapeWord(RtfKeyword keyword, const RtfToken& token);
    void bodyWord(const RtfKeywordEntry& entry, const RtfToken& token);
    void charWord(RtfKeyword keyword, const RtfToken& token);
    void paragraphWord(RtfKeyword keyword, const RtfToken& token);
    void unicodeCharacter(int value);

    void addBytes(QByteArrayView bytes);
    void flushBytes();
    void appendText(QStringView text);
    void flushText();
    void endParagraph();
    void startPendingParagraph();
    void applyParagraph();
    void commitFontEntry();
    void commitColourEntry();
    void startPicture();
    void finishPicture();

    // Beyond maxGroupDepth every group shares m_overflowState, so the stack stops growing.
    GroupState& state() { return m_overflowDepth > 0 ? m_overflowState : m_groups.back(); }
    const GroupState& state() const { return m_overflowDepth > 0 ? m_overflowState : m_groups.back(); }
    // The first stack entry stands outside any group, so the document's own group is depth 1.
    qsizetype depth() const { return qsizetype(m_groups.size()) - 1 + m_overflowDepth; }
    int textFont() const;
    RtfSymbolFonts::Font symbolFont() const;
    ByteDecoding currentDecoding() const;
    QTextCharFormat charFormat(const CharState& chars) const;

    QTextDocument& m_document;
    QTextCursor m_cursor;
    std::vector<GroupState> m_groups{GroupState{}};
    GroupState m_overflowState;
    qsizetype m_overflowDepth = 0;
    bool m_ended = false;
    // Set by \* and taken by whichever token comes next, so it covers exactly one token.
    bool m_ignorableNext = false;
    int m_unicodeFallbackLeft = 0;

    int m_documentCodepage = RtfCodepages::westernEuropean;
    int m_defaultFont = -1;
    int m_defaultEastAsianFont = -1;
    QHash<int, RtfFont> m_fonts;
    // The font entry being read, with its number; committed at ';', at the next \f, or when the
    // table closes.
    std::optional<std::pair<int, RtfFont>> m_fontEntry;
    // Indexed by colour number; nullopt is the automatic colour.
    std::vector<std::optional<QColor>> m_colours;
    ColourEntry m_colourEntry;

    QByteArray m_pendingBytes;
    ByteDecoding m_pendingDecoding;
    QString m_pendingText;
    CharState m_pendingTextChars;
    // True after \par until content arrives; that content inserts the block for the new paragraph.
    bool m_paragraphPending = false;

    std::optional<RtfPicture> m_picture;
    std::optional<ShapeExtent> m_shapeExtent;
    // Word puts a shape's picture in its properties and again in its text box: a shape shows one picture.
    qsizetype m_shapeDepth = 0; // 0: outside any shape
    bool m_shapeHasPicture = false;
    QByteArray m_shapePropertyName;
    // Depth of the group where \pict stood; the picture is finished when depth falls below it.
    qsizetype m_pictureDepth = 0;
    // Shrinks by the pixels of each decoded picture.
    qint64 m_pixelAllowance;
    int m_footnoteReferences = 0;

    qint64 m_droppedPictures = 0;
    qint64 m_groupsBeyondDepth = 0;
};

// The input size enlarges the pixel allowance, so longer inputs may hold more picture pixels.
RtfReader::RtfReader(QTextDocument& document, qsizetype inputSize)
    : m_document(document)
    , m_cursor(&document)
    , m_pixelAllowance(basePixelAllowance + pixelsPerInputByte * inputSize)
{}

// The edit block groups all insertions; the loop stops at the input's end or when the document's
// group has closed.
void RtfReader::read(QByteArrayView rtf)
{
    m_cursor.beginEditBlock();
    RtfTokenizer tokenizer(rtf);
    for (RtfToken token = tokenizer.next(); token.kind != RtfToken::Kind::End && !m_ended; token = tokenizer.next()) {
        // Read and cleared before the token is handled, so \* never reaches past the next token.
        const bool ignorable = std::exchange(m_ignorableNext, false);
        if (token.kind == RtfToken::Kind::GroupStart || token.kind == RtfToken::Kind::GroupEnd) {
            m_unicodeFallbackLeft = 0;
        } else if (m_unicodeFallbackLeft > 0) {
            if (token.kind != RtfToken::Kind::Text) {
                --m_unicodeFallbackLeft;
                continue;
            }
            const qsizetype skipped = std::min<qsizetype>(m_unicodeFallbackLeft, token.bytes.size());
            m_unicodeFallbackLeft -= int(skipped);
            token.bytes = token.bytes.sliced(skipped);
        }
        handle(token, ignorable);
    }
    // When the document's group closed, endGroup has already called finish.
    if (!m_ended)
        finish();
    m_cursor.endEditBlock();
    if (m_droppedPictures > 0)
        qCWarning(lcBriefing) << "Left out" << m_droppedPictures << "RTF pictures that could not be decoded";
    if (m_groupsBeyondDepth > 0)
        qCWarning(lcBriefing) << "Ignored the formatting of" << m_groupsBeyondDepth << "RTF groups nested deeper than"
                              << maxGroupDepth;
}

// Bytes are flushed before group boundaries and control words so that they are decoded in the
// state they were written in; control symbols and hex bytes leave the buffer open so neighbouring
// \'hh bytes decode together.
void RtfReader::handle(const RtfToken& token, bool ignorable)
{
    switch (token.kind) {
    case RtfToken::Kind::GroupStart:
        flushBytes();
        startGroup();
        break;
    case RtfToken::Kind::GroupEnd:
        flushBytes();
        endGroup();
        break;
    case RtfToken::Kind::ControlWord:
        flushBytes();
        controlWord(token, ignorable);
        break;
    case RtfToken::Kind::ControlSymbol:
        controlSymbol(token.symbol);
        break;
    case RtfToken::Kind::Text:
        text(token.bytes);
        break;
    case RtfToken::Kind::HexByte: {
        const char byte = static_cast<char>(token.byte);
        // In a picture the data comes as hex digits in text; \'hh there is dropped.
        if (state().destination != Destination::Picture)
            text(QByteArrayView(&byte, 1));
        break;
    }
    case RtfToken::Kind::Binary:
        // \bin data is kept only inside a picture.
        if (state().destination == Destination::Picture && m_picture)
            m_picture->addBinary(token.bytes);
        break;
    case RtfToken::Kind::End:
        break;
    }
}

void RtfReader::startGroup()
{
    // The stack holds at most maxGroupDepth + 1 entries.
    if (m_overflowDepth == 0 && qsizetype(m_groups.size()) <= maxGroupDepth) {
        const GroupState inherited = m_groups.back();
        m_groups.push_back(inherited);
        return;
    }
    ++m_overflowDepth;
    ++m_groupsBeyondDepth;
    // Each overflowing group restarts from the deepest kept state, so formatting set in an
    // overflowing group is lost when another group opens inside it.
    m_overflowState = m_groups.back();
}

void RtfReader::endGroup()
{
    // Taken before the pop, so the end of the font table can be told from the end of a group
    // inside it.
    const Destination ending = state().destination;
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        m_overflowState = m_groups.back();
    } else if (m_groups.size() > 2) {
        m_groups.pop_back();
    } else {
        // The document's own group closes: what follows it is no part of it.
        finish();
        m_ended = true;
        return;
    }
    // A last font entry without ';' is committed when the table's own group closes, not when an
    // inner group of the table does.
    if (ending == Destination::FontTable && state().destination != Destination::FontTable)
        commitFontEntry();
    if (m_picture && depth() < m_pictureDepth)
        finishPicture();
    if (m_shapeDepth > 0 && depth() < m_shapeDepth)
        m_shapeDepth = 0;
}

// Bytes become text before text is inserted, then any open picture and font entry are closed.
void RtfReader::finish()
{
    flushBytes();
    flushText();
    if (m_picture)
        finishPicture();
    commitFontEntry();
    // When a \par is pending, that \par already applied the paragraph properties to the last block
    // and no block follows it.
    if (!m_paragraphPending)
        applyParagraph();
}

// In a skipped group every word is ignored, even \pict.
void RtfReader::controlWord(const RtfToken& token, bool ignorable)
{
    GroupState& group = state();
    if (group.destination == Destination::Skipped)
        return;
    const RtfKeywordEntry entry = rtfKeywordOf(token.word);
    // \* marks a destination that a reader which does not know it passes over.
    if (ignorable && entry.keyword != RtfKeyword::ShapePicture && entry.keyword != RtfKeyword::ShapeInstructions) {
        group.destination = Destination::Skipped;
        return;
    }
    if (anyDestinationWord(entry.keyword, token))
        return;
    switch (group.destination) {
    case Destination::FontTable:
        fontTableWord(entry.keyword, token);
        break;
    case Destination::ColorTable:
        colourTableWord(entry.keyword, token);
        break;
    case Destination::Picture:
        pictureWord(entry.keyword, token);
        break;
    case Destination::Body:
        bodyWord(entry, token);
        break;
    case Destination::PictureHolder:
        shapeWord(entry.keyword, token);
        break;
    case Destination::Skipped:
    case Destination::ShapePropertyName:
        break;
    }
}

// The words that mean the same wherever they stand; false for the others.
bool RtfReader::anyDestinationWord(RtfKeyword keyword, const RtfToken& token)
{
    GroupState& group = state();
    switch (keyword) {
    case RtfKeyword::Unicode:
        unicodeCharacter(token.parameter);
        return true;
    case RtfKeyword::UnicodeSkip:
        group.unicodeSkip = std::max(token.parameter, 0);
        return true;
    case RtfKeyword::Picture:
        startPicture();
        return true;
    case RtfKeyword::SkippedDestination:
        group.destination = Destination::Skipped;
        return true;
    case RtfKeyword::Shape:
        m_shapeExtent.reset();
        // A nested \shp keeps the outer shape's depth, so one picture is shown per outermost
        // shape; the extent is cleared at every \shp.
        if (m_shapeDepth == 0) {
            m_shapeDepth = depth();
            m_shapeHasPicture = false;
        }
        return true;
    case RtfKeyword::ShapeInstructions:
        group.destination = Destination::PictureHolder;
        return true;
    case RtfKeyword::ShapePropertyName:
        group.destination = Destination::ShapePropertyName;
        m_shapePropertyName.clear();
        return true;
    case RtfKeyword::ShapePropertyValue: {
        // Only the value of property "pib" inside shape instructions is read, as the group holding
        // the picture; any other value is skipped with its group.
        const bool picture = group.destination == Destination::PictureHolder && m_shapePropertyName.trimmed() == "pib";
        group.destination = picture ? Destination::PictureHolder : Destination::Skipped;
        return true;
    }
    default:
        return false;
    }
}

// A shape's place on the page in twips gives its picture's size when the picture has none of its own.
void RtfReader::shapeWord(RtfKeyword keyword, const RtfToken& token)
{
    // The first coordinate creates the extent, and the others default to 0.
    ShapeExtent extent = m_shapeExtent.value_or(ShapeExtent{});
    switch (keyword) {
    case RtfKeyword::ShapeLeft:
        extent.left = token.parameter;
        break;
    case RtfKeyword::ShapeTop:
        extent.top = token.parameter;
        break;
    case RtfKeyword::ShapeRight:
        extent.right = token.parameter;
        break;
    case RtfKeyword::ShapeBottom:
        extent.bottom = token.parameter;
        break;
    default:
        return;
    }
    m_shapeExtent = extent;
}

// Escaped \\, { and } join the pending bytes as plain text; any other symbol flushes them first.
// Symbols not listed are dropped.
void RtfReader::controlSymbol(char symbol)
{
    if (symbol == '\\' || symbol == '{' || symbol == '}') {
        text(QByteArrayView(&symbol, 1));
        return;
    }
    flushBytes();
    switch (symbol) {
    case '*':
        m_ignorableNext = true;
        break;
    case '~':
        if (state().destination == Destination::Body)
            appendText(u"\u00A0");
        break;
    case '_':
        if (state().destination == Destination::Body)
            appendText(u"\u2011");
        break;
    case '-':
        if (state().destination == Destination::Body)
            appendText(u"\u00AD");
        break;
    default:
        break;
    }
}

void RtfReader::text(QByteArrayView bytes)
{
    switch (state().destination) {
    case Destination::Body:
        addBytes(bytes);
        break;
    case Destination::FontTable:
        // A semicolon ends a font's name.
        for (qsizetype end = bytes.indexOf(';'); end >= 0; end = bytes.indexOf(';')) {
            addBytes(bytes.first(end));
            flushBytes();
            commitFontEntry();
            bytes = bytes.sliced(end + 1);
        }
        addBytes(bytes);
        break;
    case Destination::ColorTable:
        // Each ';' commits one entry and the other text is ignored, so a leading ';' makes entry 0
        // automatic.
        for (auto entries = std::count(bytes.begin(), bytes.end(), ';'); entries > 0; --entries)
            commitColourEntry();
        break;
    case Destination::Picture:
        if (m_picture)
            m_picture->addHexDigits(bytes);
        break;
    case Destination::ShapePropertyName:
        m_shapePropertyName += bytes;
        break;
    case Destination::Skipped:
    case Destination::PictureHolder:
        break;
    }
}

void RtfReader::fontTableWord(RtfKeyword keyword, const RtfToken& token)
{
    // A new \f commits the previous entry even without its ';'.
    if (keyword == RtfKeyword::Font) {
        commitFontEntry();
        m_fontEntry.emplace(token.parameter, RtfFont{});
    } else if (keyword == RtfKeyword::FontCharset && m_fontEntry) {
        m_fontEntry->second.charset = token.parameter;
    }
}

void RtfReader::colourTableWord(RtfKeyword keyword, const RtfToken& token)
{
    // \red300 becomes 255; any component marks the entry as given, so "\red0;" is black, not
    // automatic.
    const int component = std::clamp(token.parameter, 0, 255);
    switch (keyword) {
    case RtfKeyword::Red:
        m_colourEntry.red = component;
        break;
    case RtfKeyword::Green:
        m_colourEntry.green = component;
        break;
    case RtfKeyword::Blue:
        m_colourEntry.blue = component;
        break;
    default:
        return;
    }
    m_colourEntry.given = true;
}

void RtfReader::pictureWord(RtfKeyword keyword, const RtfToken& token)
{
    if (!m_picture)
        return;
    // The last blip word sets the kind; goal sizes and scales are handed to RtfPicture unchanged.
    switch (keyword) {
    case RtfKeyword::PngBlip:
    case RtfKeyword::JpegBlip:
        m_picture->setKind(RtfPicture::Kind::Encoded);
        break;
    case RtfKeyword::Bitmap:
        m_picture->setKind(RtfPicture::Kind::Dib);
        break;
    case RtfKeyword::GoalWidth:
        m_picture->setGoalTwips(Qt::Horizontal, token.parameter);
        break;
    case RtfKeyword::GoalHeight:
        m_picture->setGoalTwips(Qt::Vertical, token.parameter);
        break;
    case RtfKeyword::ScaleX:
        m_picture->setScalePercent(Qt::Horizontal, token.parameter);
        break;
    case RtfKeyword::ScaleY:
        m_picture->setScalePercent(Qt::Vertical, token.parameter);
        break;
    default:
        break;
    }
}

void RtfReader::bodyWord(const RtfKeywordEntry& entry, const RtfToken& token)
{
    GroupState& group = state();
    // Font and colour tables are recognised only in body text.
    switch (entry.keyword) {
    case RtfKeyword::FontTable:
        group.destination = Destination::FontTable;
        break;
    case RtfKeyword::ColourTable:
        group.destination = Destination::ColorTable;
        break;
    case RtfKeyword::DefaultFont:
        m_defaultFont = token.parameter;
        break;
    case RtfKeyword::DefaultEastAsianFont:
        m_defaultEastAsianFont = token.parameter;
        break;
    case RtfKeyword::DocumentCodepage:
        m_documentCodepage = token.parameter;
        break;
    case RtfKeyword::Paragraph:
        endParagraph();
        break;
    case RtfKeyword::Character:
        // The keyword table maps this word to a single character.
        appendText(QStringView(&entry.character, 1));
        break;
    case RtfKeyword::FootnoteReference:
        // Footnotes are numbered in order; the mark repeated inside a footnote is left out with the footnote.
        appendText(QString::number(++m_footnoteReferences));
        break;
    default:
        // Every other word is offered to both; the two switch on different keywords.
        charWord(entry.keyword, token);
        paragraphWord(entry.keyword, token);
        break;
    }
}

void RtfReader::charWord(RtfKeyword keyword, const RtfToken& token)
{
    CharState& chars = state().chars;
    // Taken before the switch; \plain also resets the run type to single-byte.
    const bool doubleByte = chars.runType == RunType::DoubleByte;
    switch (keyword) {
    case RtfKeyword::Plain:
        chars = CharState{};
        break;
    case RtfKeyword::Font:
        chars.font = token.parameter;
        break;
    case RtfKeyword::FontSize:
        chars.halfPoints = halfPointsOf(token);
        break;
    case RtfKeyword::Bold:
        chars.bold = toggleValue(token);
        break;
    case RtfKeyword::Italic:
        chars.italic = toggleValue(token);
        break;
    case RtfKeyword::Underline:
        chars.underline = toggleValue(token);
        break;
    case RtfKeyword::UnderlineNone:
        chars.underline = false;
        break;
    case RtfKeyword::StrikeOut:
        chars.strikeOut = toggleValue(token);
        break;
    case RtfKeyword::Colour:
        chars.colour = std::max(token.parameter, 0);
        break;
    case RtfKeyword::SingleByteRun:
        chars.runType = RunType::SingleByte;
        break;
    case RtfKeyword::DoubleByteRun:
        chars.runType = RunType::DoubleByte;
        break;
    case RtfKeyword::RightToLeftRun:
        chars.runType = RunType::RightToLeft;
        break;
    case RtfKeyword::AssociatedFont:
        // The associated words count only in double-byte runs; in right-to-left text they are
        // ignored.
        if (doubleByte)
            chars.eastAsianFont = token.parameter;
        break;
    case RtfKeyword::AssociatedFontSize:
        if (doubleByte)
            chars.halfPoints = halfPointsOf(token);
        break;
    case RtfKeyword::AssociatedBold:
        if (doubleByte)
            chars.bold = toggleValue(token);
        break;
    case RtfKeyword::AssociatedItalic:
        if (doubleByte)
            chars.italic = toggleValue(token);
        break;
    default:
        break;
    }
}

void RtfReader::paragraphWord(RtfKeyword keyword, const RtfToken& token)
{
    // Changes are kept in the group and reach the block only at \par or finish.
    ParagraphState& paragraph = state().paragraph;
    switch (keyword) {
    case RtfKeyword::ParagraphDefault:
        paragraph = ParagraphState{};
        break;
    case RtfKeyword::AlignLeft:
        paragraph.alignment = Qt::AlignLeft;
        break;
    case RtfKeyword::AlignCentre:
        paragraph.alignment = Qt::AlignHCenter;
        break;
    case RtfKeyword::AlignRight:
        paragraph.alignment = Qt::AlignRight;
        break;
    case RtfKeyword::AlignJustify:
        paragraph.alignment = Qt::AlignJustify;
        break;
    case RtfKeyword::LeftIndent:
        paragraph.leftIndent = twipsOf(token);
        break;
    case RtfKeyword::RightIndent:
        paragraph.rightIndent = twipsOf(token);
        break;
    case RtfKeyword::FirstLineIndent:
        paragraph.firstLineIndent = twipsOf(token);
        break;
    case RtfKeyword::SpaceBefore:
        paragraph.spaceBefore = twipsOf(token);
        break;
    case RtfKeyword::SpaceAfter:
        paragraph.spaceAfter = twipsOf(token);
        break;
    default:
        break;
    }
}

// \uN takes N as a signed 16-bit number; the characters of its \uc fallback follow and are passed over.
void RtfReader::unicodeCharacter(int value)
{
    const int unit = value < 0 ? value + 0x10000 : value;
    if (unit >= 0 && unit <= 0xFFFF) {
        QChar character(static_cast<char16_t>(unit));
        if (state().destination == Destination::Body) {
            character = RtfSymbolFonts::fromPrivateUse(character, symbolFont());
            appendText(QStringView(&character, 1));
        } else if (state().destination == Destination::FontTable && m_fontEntry)
            m_fontEntry->second.name += character;
    }
    // Set even when the character was dropped, so its fallback is still skipped.
    m_unicodeFallbackLeft = state().unicodeSkip;
}

void RtfReader::addBytes(QByteArrayView bytes)
{
    const ByteDecoding decoding = currentDecoding();
    // A change of font or code page flushes first, so each stretch of bytes is decoded by its own
    // code.
    if (decoding != m_pendingDecoding)
        flushBytes();
    m_pendingDecoding = decoding;
    m_pendingBytes += bytes;
}

// Bytes are decoded together, so the two bytes of a double-byte character from two \'hh make one character.
void RtfReader::flushBytes()
{
    if (m_pendingBytes.isEmpty())
        return;
    // Decoded text goes to the destination current at flush time; in other destinations it is
    // dropped.
    const QString decoded = m_pendingDecoding.symbolFont != RtfSymbolFonts::Font::None
                                ? RtfSymbolFonts::decode(m_pendingBytes, m_pendingDecoding.symbolFont)
                                : RtfCodepages::decode(m_pendingBytes, m_pendingDecoding.codepage);
    m_pendingBytes.clear();
    if (state().destination == Destination::Body)
        appendText(decoded);
    else if (state().destination == Destination::FontTable && m_fontEntry)
        m_fontEntry->second.name += decoded;
}

void RtfReader::appendText(QStringView text)
{
    // A change of CharState flushes first, so each inserted run has one format.
    if (m_pendingTextChars != state().chars)
        flushText();
    m_pendingTextChars = state().chars;
    for (const QChar c : text) {
        if (isKeptCharacter(c))
            m_pendingText += c;
    }
}

void RtfReader::flushText()
{
    if (m_pendingText.isEmpty())
        return;
    // The first content after a \par inserts the new block.
    startPendingParagraph();
    m_cursor.insertText(m_pendingText, charFormat(m_pendingTextChars));
    m_pendingText.clear();
}

// A paragraph begins only with its first content, so the \par that ends the last paragraph adds no empty one.
void RtfReader::endParagraph()
{
    // Pending text goes into the ending paragraph. With "a\par\par b" the first \par leaves a
    // paragraph pending, the second inserts it as an empty block, and "b" inserts a third block.
    flushText();
    startPendingParagraph();
    applyParagraph();
    m_paragraphPending = true;
}

void RtfReader::startPendingParagraph()
{
    if (m_paragraphPending)
        m_cursor.insertBlock();
    m_paragraphPending = false;
}

// The paragraph's properties and the character format of its mark are those in effect where it ends.
void RtfReader::applyParagraph()
{
    // Twips become pixels: \li720 gives a left margin of 48.
    const ParagraphState& paragraph = state().paragraph;
    QTextBlockFormat format = m_cursor.blockFormat();
    format.setAlignment(paragraph.alignment);
    format.setLeftMargin(qreal(paragraph.leftIndent) / twipsPerPixel);
    format.setRightMargin(qreal(paragraph.rightIndent) / twipsPerPixel);
    format.setTextIndent(qreal(paragraph.firstLineIndent) / twipsPerPixel);
    format.setTopMargin(qreal(paragraph.spaceBefore) / twipsPerPixel);
    format.setBottomMargin(qreal(paragraph.spaceAfter) / twipsPerPixel);
    // A new paragraph starts with the formats of the one before, which are mostly what it needs.
    if (format != m_cursor.blockFormat())
        m_cursor.setBlockFormat(format);
    // The mark format is the block's character format, the one in effect where the paragraph ends.
    if (const QTextCharFormat markFormat = charFormat(state().chars); markFormat != m_cursor.blockCharFormat())
        m_cursor.setBlockCharFormat(markFormat);
}

void RtfReader::commitFontEntry()
{
    if (!m_fontEntry)
        return;
    // A later entry with the same number replaces the earlier one.
    m_fontEntry->second.name = m_fontEntry->second.name.trimmed();
    m_fontEntry->second.symbolFont = RtfSymbolFonts::ofName(m_fontEntry->second.name);
    m_fonts.insert(m_fontEntry->first, m_fontEntry->second);
    m_fontEntry.reset();
}

void RtfReader::commitColourEntry()
{
    const ColourEntry& entry = m_colourEntry;
    m_colours.push_back(entry.given ? std::optional(QColor(entry.red, entry.green, entry.blue)) : std::nullopt);
    // Cleared after each entry, so components never carry over to the next.
    m_colourEntry = {};
}

void RtfReader::startPicture()
{
    GroupState& group = state();
    // A second \pict while one is open, or any picture after the one a shape already shows, is
    // skipped with its group.
    if (m_picture || (m_shapeDepth > 0 && m_shapeHasPicture)) {
        group.destination = Destination::Skipped;
        return;
    }
    // Text before the picture is written before it.
    flushText();
    m_picture.emplace();
    m_pictureDepth = depth();
    group.destination = Destination::Picture;
}

void RtfReader::finishPicture()
{
    // Moved out first so m_picture is free again, and the early return below leaves no open
    // picture.
    RtfPicture picture = std::move(*m_picture);
    m_picture.reset();
    // Without \picwgoal or \pichgoal the shape's extent gives the size.
    if (m_shapeExtent && !picture.hasGoalSize()) {
        picture.setGoalTwips(Qt::Horizontal, m_shapeExtent->width());
        picture.setGoalTwips(Qt::Vertical, m_shapeExtent->height());
    }
    m_shapeExtent.reset();
    // decode refuses a picture larger than what is left, e.g. a 2000 by 1500 picture uses
    // 3,000,000 pixels of the allowance.
    const QImage image = picture.decode(m_pixelAllowance);
    if (image.isNull()) {
        ++m_droppedPictures;
        return;
    }
    m_pixelAllowance -= qint64(image.width()) * image.height();
    // Set only after a picture decodes, so if a shape's first picture fails, a later copy in the
    // same shape may still show.
    m_shapeHasPicture = m_shapeDepth > 0;
    // Named by content: the same picture twice is one resource.
    const QString name =
        u"rtf-picture:"_s +
        QString::fromLatin1(QCryptographicHash::hash(picture.data(), QCryptographicHash::Sha1).toHex());
    m_document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    const QSizeF size = picture.documentSize(image);
    format.setWidth(size.width());
    format.setHeight(size.height());
    flushText();
    // A picture after \par starts the pending paragraph, as text would.
    startPendingParagraph();
    m_cursor.insertImage(format);
}

// The font whose code 8-bit text is in: the East Asian font in double-byte text, else the font.
int RtfReader::textFont() const
{
    // The East Asian font counts only in double-byte text and only when the table holds it; with
    // no font given the result may be -1, which finds no entry.
    const CharState& chars = state().chars;
    const int eastAsianFont = chars.eastAsianFont >= 0 ? chars.eastAsianFont : m_defaultEastAsianFont;
    if (chars.runType == RunType::DoubleByte && m_fonts.contains(eastAsianFont))
        return eastAsianFont;
    return chars.font >= 0 ? chars.font : m_defaultFont;
}

// Private-use codes are no East Asian text: a symbol font of single-byte text counts first.
RtfSymbolFonts::Font RtfReader::symbolFont() const
{
    // The single-byte font's symbol font wins; else that of the font the text is decoded by.
    const int font = state().chars.font >= 0 ? state().chars.font : m_defaultFont;
    const RtfSymbolFonts::Font singleByte = m_fonts.value(font).symbolFont;
    return singleByte != RtfSymbolFonts::Font::None ? singleByte : m_fonts.value(textFont()).symbolFont;
}

ByteDecoding RtfReader::currentDecoding() const
{
    // Inside the font table the entry's own charset decodes its name, with no symbol font, since
    // the name is not known yet.
    if (state().destination == Destination::FontTable)
        return {RtfCodepages::ofCharset(m_fontEntry ? m_fontEntry->second.charset : -1, m_documentCodepage)};
    const RtfFont font = m_fonts.value(textFont());
    return {RtfCodepages::ofCharset(font.charset, m_documentCodepage), font.symbolFont};
}

QTextCharFormat RtfReader::charFormat(const CharState& chars) const
{
    QTextCharFormat format;
    QStringList families;
    // Text font first, then East Asian font; unnamed and repeated names are left out.
    for (const int font : {chars.font >= 0 ? chars.font : m_defaultFont,
                           chars.eastAsianFont >= 0 ? chars.eastAsianFont : m_defaultEastAsianFont}) {
        const QString name = m_fonts.value(font).name;
        if (!name.isEmpty() && !families.contains(name))
            families += name;
    }
    if (!families.isEmpty())
        format.setFontFamilies(families);
    // Half-points to points: 24 gives 12.
    format.setFontPointSize(chars.halfPoints / 2.0);
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    format.setFontStrikeOut(chars.strikeOut);
    // An automatic colour or a number past the table leaves the foreground unset.
    if (chars.colour < qsizetype(m_colours.size()) && m_colours[chars.colour])
        format.setForeground(*m_colours[chars.colour]);
    return format;
}

} // namespace

bool fromRtf(QByteArrayView rtf, QTextDocument& document)
{
    // Undo is off while reading, so loading is not recorded, and it is restored afterwards.
    const bool undoRedo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    // Surrounding whitespace is removed before the check, and the trimmed size sets the pixel
    // allowance.
    const QByteArrayView trimmed = rtf.trimmed();
    const bool isRtf = trimmed.startsWith("{\\rtf");
    if (isRtf)
        RtfReader(document, trimmed.size()).read(trimmed);
    else
        qCWarning(lcBriefing) << "A briefing file that is not RTF was read as an empty document";
    document.setUndoRedoEnabled(undoRedo);
    return isRtf;
}
