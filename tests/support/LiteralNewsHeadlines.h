/*
 * Reads a news home page by brute force. newsPieces cuts the page, from a start marker on, into
 * pieces that each run from an href= to the next </a>. readNews takes a quoted link from each
 * piece and tries the text after every '>' as a headline. The lists come from the caller and grow
 * across calls, so a link already held is not added twice.
 */
#pragma once

// The news home page read the plain way, step by step: the start marker, the scan position by position, and every
// ">" of every piece weighed against the lists as they grow. The ticker's reading must leave the same lists.

#include "base/text/Text.h"
#include "preview/NewsHeadlines.h"

#include <QStringList>
#include <array>

namespace Literal {

// Entry i of headlines goes with entry i of links. The defaulted == lets a test compare two whole
// readings.
struct NewsLists {
    QStringList headlines;
    QStringList links;
    bool operator==(const NewsLists&) const = default;
};

inline bool beginsAt(const QString& text, qsizetype at, QStringView word)
{
    return QStringView(text).sliced(at).startsWith(word);
}

inline QStringList newsPieces(const QString& page)
{
    constexpr std::array<QStringView, 13> words = {
        u"版块主题", u"论坛主题", u"普通主题", u"文章标题", u"最新精帖", u"最后发表", u"最新论题",
        u"最新回复", u"回复人",   u"論壇主題", u"更新日期", u"最新留言", u"信件公示",
    };
    // The marker is the last word in this array that the page contains. With none of them, the
    // head's end is used.
    QStringView marker = u"</head";
    for (QStringView word : words) {
        if (page.contains(word))
            marker = word;
    }
    QStringList pieces;
    bool started = false;
    qsizetype from = -1;
    for (qsizetype i = 0; i < page.size(); ++i) {
        // Once started, the scan stays started. An upper-case </HEAD also starts it.
        started = started || beginsAt(page, i, marker) || beginsAt(page, i, u"</HEAD");
        if (!started)
            continue;
        // A later href= before the </a> moves the piece's start. A piece such as "a">AB</a> keeps
        // its closing tag.
        if (beginsAt(page, i, u"href=") || beginsAt(page, i, u"HREF="))
            from = i + 5;
        if (from >= 0 && (beginsAt(page, i, u"</a>") || beginsAt(page, i, u"</A>"))) {
            pieces.append(page.mid(from, i + 4 - from));
            from = -1;
        }
    }
    return pieces;
}

// "#" is judged as written and a headline needs a link, as the ticker's reading does.
inline void readNews(const QString& page, const QString& home, NewsLists& lists)
{
    const QString root = NewsHeadlines::linkRoot(home);
    QString written;
    QString link;
    for (const QString& raw : newsPieces(page)) {
        const QString piece = Text::trimBlanks(raw);
        // Only a piece that opens with a quote sets a link. Otherwise written and link keep their
        // values from an earlier piece.
        const QChar quote = piece.startsWith(u'\'') || piece.startsWith(u'"') ? piece[0] : QChar();
        bool taken = false;
        for (qsizetype i = 1; i < piece.size(); ++i) {
            if (!quote.isNull() && piece[i] == quote && !taken) {
                // The first matching quote ends the link. After dropping a leading '/', a relative
                // link is put after root; for example, /a/1.html becomes root + "a/1.html".
                written = Text::clearzy(piece.mid(1, i - 1));
                if (written.startsWith(u'/'))
                    written.remove(0, 1);
                link = written.startsWith(u"http") || written.startsWith(u"HTTP") ? written : root + written;
                taken = true;
            }
            if (piece[i] != u'>')
                continue;
            // The headline is the text between this '>' and the last four characters. In
            // "a">AB</a> (size 10), the '>' at index 3 gives length 10 - 4 - 4 = 2, which is "AB".
            // The final '>' gives a negative length and so an empty headline.
            const qsizetype length = piece.size() - 4 - (i + 1);
            const QString headline =
                length > 0 ? Text::clearhtml(Text::trimBlanks(piece.mid(i + 1, length))) : QString();
            // The test rejects a missing link, a javascript link, an empty headline, a link
            // written as just "#", and a link holding both '#' and "page".
            const bool accepted = !link.isEmpty() && !link.contains(u"javascript") && !headline.isEmpty() &&
                                  written != u"#" && !(link.contains(u'#') && link.contains(u"page"));
            // The link must be new to the lists, and the headline must measure over 15 by
            // Text::gbkByteLength.
            if (accepted && !lists.links.contains(link) && Text::gbkByteLength(headline) > 15) {
                lists.headlines.append(headline);
                lists.links.append(link);
            }
        }
    }
}

} // namespace Literal
