#pragma once

#include "base/text/Text.h"
#include "search/watchedusers/AuthorPosts.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <algorithm>

// The watched-user finder's page reading as first written, kept as an oracle and a baseline: every position of
// the ID is tried, and every author position walks back byte by byte to the post before it.
namespace LiteralAuthorPosts {

inline bool beginsAt(QByteArrayView page, qsizetype position, QByteArrayView mark)
{
    return page.sliced(position).startsWith(mark);
}

inline QByteArrayView trimmed(QByteArrayView bytes)
{
    while (!bytes.isEmpty() && static_cast<uchar>(bytes.front()) <= ' ')
        bytes = bytes.sliced(1);
    while (!bytes.isEmpty() && static_cast<uchar>(bytes.back()) <= ' ')
        bytes.chop(1);
    return bytes;
}

// a: walking back from the position, the ">" met before any "<"; -1 when a "<" or the page start comes first.
inline qsizetype tagEndBefore(QByteArrayView page, qsizetype position)
{
    for (qsizetype i = position; i >= 0; --i) {
        if (page[i] == '>')
            return i;
        if (page[i] == '<')
            return -1;
    }
    return -1;
}

// b: the text from that ">" to the next "<", trimmed, is the ID.
inline bool isWholeText(QByteArrayView page, qsizetype tagEnd, qsizetype position, QByteArrayView id)
{
    const qsizetype nextTag = page.indexOf('<', position);
    if (nextTag < 0)
        return false;
    return trimmed(page.sliced(tagEnd + 1, nextTag - tagEnd - 1)) == id;
}

// The first text after a ">" of the piece, tags stripped, trimmed and decoded, that is long enough and not the ID.
inline QString titleOf(QByteArrayView piece, const QString& id)
{
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] != '>')
            continue;
        const QString markup = QString::fromLatin1(piece.sliced(i + 1));
        const QString candidate = Text::fromGbk(Text::trimBlanks(Text::clearhtml(markup)).toLatin1());
        if (candidate.size() >= AuthorPosts::minTitleLength && candidate != id)
            return candidate;
    }
    return {};
}

inline QString linkOf(QByteArrayView piece, const QString& prefix)
{
    qsizetype end = 0;
    while (end < piece.size() && piece[end] != '"' && piece[end] != '\'')
        ++end;
    const QString link = Text::fromGbk(trimmed(piece.first(end)));
    if (link.contains(u"http"))
        return link;
    return link.startsWith(u'/') ? QString(prefix + link) : QString(prefix + u'/' + link);
}

inline AuthorPosts::AuthorPost postOf(QByteArrayView page, qsizetype position, const QString& id, const QString& prefix)
{
    qsizetype closing = -1;
    for (qsizetype i = position; i >= 0; --i) {
        if (beginsAt(page, i, "</a>") || beginsAt(page, i, "</A>")) {
            closing = i;
        } else if (closing >= 0 && (beginsAt(page, i, "href=") || beginsAt(page, i, "HREF="))) {
            const qsizetype start = std::min(i + 6, closing);
            const QByteArrayView piece = trimmed(page.sliced(start, closing - start));
            const QString title = titleOf(piece, id);
            if (!title.isEmpty())
                return {position, linkOf(piece, prefix), title};
        }
    }
    return {position, {}, {}};
}

inline QList<AuthorPosts::AuthorPost> find(QByteArrayView page, const QString& userId, const QString& prefix)
{
    QList<AuthorPosts::AuthorPost> found;
    const QString id = Text::trimBlanks(userId);
    const QByteArray idBytes = Text::toGbk(id);
    if (idBytes.isEmpty() || !page.contains(Text::toGbk(userId)))
        return found;
    for (qsizetype p = 0; p + idBytes.size() <= page.size(); ++p) {
        if (page.sliced(p, idBytes.size()) != idBytes)
            continue;
        const qsizetype tagEnd = tagEndBefore(page, p);
        if (tagEnd >= 0 && isWholeText(page, tagEnd, p, idBytes))
            found.append(postOf(page, p, id, prefix));
    }
    return found;
}

} // namespace LiteralAuthorPosts
