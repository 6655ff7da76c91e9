/*
 * Fills a QTextDocument with the briefing's first draft. BriefingTemplate::build lays down the
 * template, then the date line is replaced and four sections are written, each through a Section
 * that finds its heading by text and writes into the paragraph after it. Every section falls back
 * to BriefingDraft::nothingText when its list of facts is empty. The undo history is cleared last.
 */
#include "analysis/BriefingDraft.h"

#include "analysis/BarChartPicture.h"
#include "base/platform/DateFormats.h"
#include "briefing/BriefingPicture.h"
#include "briefing/BriefingTemplate.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
// Block number of the date line in the built template, counted from zero; writeDateLine replaces
// its whole text.
constexpr int dateLine = 2;
const QString dateLineOpening = u"中共XX市委宣传部    第(   )期 总  期  "_s;

// The body text of the sections: smaller than the template's empty line, so that a title and its link fit.
QTextCharFormat bodyFormat()
{
    QTextCharFormat format;
    format.setFontFamilies({u"宋体"_s});
    format.setFontPointSize(12);
    format.setFontWeight(QFont::Normal);
    format.setForeground(Qt::black);
    return format;
}

// A title hit of a multi-term rule starts with "**" in the grids; the briefing gives the post's own title.
QString postTitle(const QString& stored)
{
    // Only a leading pair is dropped, e.g. "**abc" gives "abc"; "**" elsewhere in a title is kept.
    return stored.startsWith(u"**"_s) ? stored.sliced(2) : stored;
}

// Writes the section's lines in the empty paragraph under its heading, each a paragraph of its own.
class Section {
public:
    // The first block whose whole text equals the heading and that has a following block wins. If
    // none matches, m_cursor stays default-constructed, not placed in the document.
    Section(QTextDocument& document, const QString& heading)
    {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block.text() == heading && block.next().isValid()) {
                m_cursor = QTextCursor(block.next());
                break;
            }
        }
        // Left alignment is set on the target paragraph whatever the template gave it; paragraphs
        // added later by insertBlock take this block format.
        QTextBlockFormat left = m_cursor.blockFormat();
        left.setAlignment(Qt::AlignLeft);
        m_cursor.setBlockFormat(left);
    }

    void line(const QString& text, bool bold = false)
    {
        // The first line goes into the template's empty paragraph itself; each later one opens a
        // new paragraph after the cursor, so lines appear in call order.
        if (!m_first)
            m_cursor.insertBlock();
        m_first = false;
        QTextCharFormat format = bodyFormat();
        if (bold)
            format.setFontWeight(QFont::Bold);
        // The block's char format is set as well as the text's, so an empty line such as a hot
        // post's comment line also carries the body font.
        m_cursor.setBlockCharFormat(format);
        m_cursor.insertText(text, format);
    }

    void picture(const QImage& image)
    {
        if (!m_first)
            m_cursor.insertBlock();
        m_first = false;
        BriefingPicture::insert(m_cursor, image);
    }

private:
    QTextCursor m_cursor;
    bool m_first = true;
};

void writeDateLine(QTextDocument& document, const BriefingPeriod& period)
{
    const QTextBlock block = document.findBlockByNumber(dateLine);
    QTextCursor cursor(block);
    // A cursor's char format is that of the character before it, so the cursor steps past the
    // first character to read that character's format.
    cursor.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat format = cursor.charFormat(); // of the line's first character
    cursor.movePosition(QTextCursor::StartOfBlock);
    // Selects the whole block, so the inserted text replaces the old line in the first character's
    // format.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(dateLineOpening + period.text(), format);
}

void writeRanking(QTextDocument& document, const BriefingFacts& facts)
{
    Section section(document, u"★一周网络敏感词排行榜"_s);
    if (facts.topKeywords.isEmpty()) {
        section.line(BriefingDraft::nothingText);
        return;
    }
    // The picture comes from facts.ranking and the table under it from facts.topKeywords;
    // BriefingFacts::read builds both from the same counts.
    section.picture(BarChartPicture::draw(facts.ranking));
    section.line(u"排名\t关键字\t次数"_s, true);
    for (qsizetype i = 0; i < facts.topKeywords.size(); ++i)
        section.line(QString::number(i + 1) + u'\t' + facts.topKeywords[i].keyword + u'\t' +
                     QString::number(facts.topKeywords[i].count));
}

void writeHotPosts(QTextDocument& document, const BriefingFacts& facts)
{
    Section section(document, u"★舆情热点评述"_s);
    if (facts.hotPosts.isEmpty()) {
        section.line(BriefingDraft::nothingText);
        return;
    }
    for (qsizetype i = 0; i < facts.hotPosts.size(); ++i) {
        const PeriodPost& post = facts.hotPosts[i];
        // Each post takes four paragraphs: its numbered bold title, its site and first day, its
        // link, and an empty paragraph.
        section.line(QString::number(i + 1) + u". "_s + postTitle(post.title), true);
        section.line(u"网站："_s + post.site + u"　日期："_s + DateFormats::shortDate(post.firstDay));
        section.line(u"链接："_s + post.link);
        section.line(QString()); // the user's comment
    }
}

void writeMicroblogs(QTextDocument& document, const BriefingFacts& facts)
{
    Section section(document, u"★网言网语"_s);
    if (facts.microblogs.isEmpty()) {
        section.line(BriefingDraft::nothingText);
        return;
    }
    for (qsizetype i = 0; i < facts.microblogs.size(); ++i) {
        const PeriodMicroblogText& text = facts.microblogs[i];
        // Each text takes two paragraphs: the numbered text, then its page, day and time.
        section.line(QString::number(i + 1) + u". "_s + text.text);
        section.line(u"页面："_s + text.page + u"　日期："_s + DateFormats::shortDate(text.day) + u' ' + text.time);
    }
}

void writeSites(QTextDocument& document, const BriefingFacts& facts)
{
    Section section(document, u"★本地热门关键字"_s);
    if (facts.sites.isEmpty()) {
        section.line(BriefingDraft::nothingText);
        return;
    }
    section.line(u"网站\t关键字(次数)\t合计"_s, true);
    for (const SiteKeywords& site : facts.sites) {
        QStringList keywords;
        for (const KeywordCount& keyword : site.keywords)
            keywords.append(keyword.keyword + u'(' + QString::number(keyword.count) + u')');
        // Tab-separated like the bold header row; e.g. a site with keywords A 5 and B 3 gives
        // "A(5)、B(3)" then its total 8.
        section.line(site.site + u'\t' + keywords.join(u"、"_s) + u'\t' + QString::number(site.total));
    }
}
} // namespace

namespace BriefingDraft {

void write(QTextDocument& document, const BriefingFacts& facts)
{
    // Must come first: every later step finds its place by block number or heading text in what it
    // builds.
    BriefingTemplate::build(document);
    writeDateLine(document, facts.period);
    writeRanking(document, facts);
    writeHotPosts(document, facts);
    writeMicroblogs(document, facts);
    writeSites(document, facts);
    // Cleared so an undo cannot take the generated text back to the bare template.
    document.clearUndoRedoStacks();
}

} // namespace BriefingDraft
