/*
 * Builds the briefing template line by line. Each TemplateLine changes only the formats it sets on
 * a character format and a block format that are carried from line to line. Those formats start
 * from editorFormat and centred paragraphs. The first line fills the block the emptied document
 * already holds, and each later line opens a new block.
 */
#include "briefing/BriefingTemplate.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
const QColor red(0xFF, 0x00, 0x00);
const QColor black(0x00, 0x00, 0x00);

// One line of the template; an unset field keeps what the line before had.
struct TemplateLine {
    QString text;
    std::optional<QString> face;
    // Every line sets a point size, so a line never keeps the size of the line before; only the
    // optional fields can be inherited.
    int points = 0;
    std::optional<QColor> colour;
    std::optional<bool> bold;
    std::optional<Qt::Alignment> alignment;

    void applyTo(QTextCharFormat& characters, QTextBlockFormat& paragraph) const
    {
        if (face)
            characters.setFontFamilies({*face});
        // editorFormat sets a 48-pixel size, and clearing it leaves the template's point size as
        // the only size on the format.
        characters.clearProperty(QTextFormat::FontPixelSize); // the editor's size is in pixels
        characters.setFontPointSize(points);
        if (colour)
            characters.setForeground(*colour);
        if (bold)
            characters.setFontWeight(*bold ? QFont::Bold : QFont::Normal);
        if (alignment)
            paragraph.setAlignment(*alignment);
    }
};

// Headings are bold, centred and 18 points, and the body line after each one drops back to plain,
// left-aligned text in a different face.
TemplateLine sectionHeading(const QString& text)
{
    return {text, u"楷体"_s, 18, black, true, Qt::AlignHCenter};
}

TemplateLine sectionBody()
{
    return {{}, u"宋体"_s, 18, black, false, Qt::AlignLeft};
}

QList<TemplateLine> templateLines()
{
    // The second line sets only 12 points, so it keeps the header's face, red colour, bold weight
    // and centring, and only gets smaller.
    return {
        {u"XXX市网络舆情一周简报"_s, u"楷体"_s, 38, red, true, Qt::AlignHCenter},
        {{}, {}, 12, {}, {}, {}},
        {u"中共XX市委宣传部    第(   )期 总  期  20  年  月  日"_s, u"宋体"_s, 12, red, true, Qt::AlignHCenter},
        {u"━━━━━━━★━━━━━━━"_s, u"宋体"_s, 27, red, {}, Qt::AlignHCenter},
        sectionHeading(u"★一周网络敏感词排行榜"_s),
        sectionBody(),
        sectionHeading(u"★舆情热点评述"_s),
        sectionBody(),
        sectionHeading(u"★图片内参"_s),
        sectionBody(),
        sectionHeading(u"★网言网语"_s),
        sectionBody(),
        sectionHeading(u"★本地热门关键字"_s),
        sectionBody(),
    };
}
} // namespace

QTextCharFormat BriefingTemplate::editorFormat()
{
    QFont font(u"华文中宋"_s);
    font.setPixelSize(48);
    font.setBold(true);
    QTextCharFormat format;
    format.setFont(font);
    format.setForeground(red);
    return format;
}

void BriefingTemplate::build(QTextDocument& document)
{
    document.clear();
    QTextCursor cursor(&document);
    // Starting from the editor's own format means that any property no template line sets keeps
    // the value the editor would give it.
    QTextCharFormat characters = editorFormat();
    QTextBlockFormat paragraph;
    paragraph.setAlignment(Qt::AlignHCenter); // the editor centres its paragraphs
    bool firstLine = true;
    for (const TemplateLine& line : templateLines()) {
        line.applyTo(characters, paragraph);
        // An empty line keeps its formats as the block's own, so it has its height and passes them on.
        if (firstLine) {
            cursor.setBlockFormat(paragraph);
            cursor.setBlockCharFormat(characters);
            firstLine = false;
        } else {
            cursor.insertBlock(paragraph, characters);
        }
        // The body lines have empty text, so here they insert nothing and the block keeps only the
        // formats set above.
        cursor.insertText(line.text, characters);
    }
    document.clearUndoRedoStacks(); // the template is where editing starts
}
