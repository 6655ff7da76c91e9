#pragma once

#include "base/work/PageWork.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <atomic>

// Reading a board's list page for one watched user: where the page shows the user's ID as an author, and the post
// link and title that stand before it. Positions are byte offsets of the page's GBK bytes.
namespace AuthorPosts {

struct AuthorPost {
    qsizetype position = 0; // where the ID stands as the whole text of an element
    QString link;           // completed with the board's prefix; empty when no post stands before it
    QString title;
    bool hasPost() const { return !title.isEmpty(); }
    bool operator==(const AuthorPost&) const = default;
};

// A title of a post is a link text of at least this many UTF-16 characters.
constexpr qsizetype minTitleLength = 10;

// Every author position of the ID, in page order, each with the post found by walking back from it: the nearest
// "href=" before it whose link closes ("</a>") by the position and whose text after some ">" is a title (long
// enough and not the ID itself). A page without the ID as given has none; the positions are those of the trimmed
// ID. One sweep over the page: each walk goes back only to where the previous one's result stays valid, and the
// texts after a link's ">"s are read once for all of them. A raised stop flag ends the walk at once, with nothing.
QList<AuthorPost> find(QByteArrayView page, const QString& userId, const QString& prefix,
                       const std::atomic<bool>& stop = PageWork::neverStopped);

} // namespace AuthorPosts
