#pragma once

#include "base/work/PageWork.h"

#include <QByteArrayView>
#include <QString>
#include <atomic>
#include <optional>
#include <vector>

// Reading a page that is a feed (a board's, a microblog page's): RSS 0.9x and 2.0 (root "rss" with a version),
// RSS 1.0 ("rdf:RDF" with the RSS 1.0 namespace) or Atom 1.0 and 0.3 ("feed" in either Atom namespace), whatever
// the content type says.
namespace FeedReader {

struct Item {
    QString title; // markup-free, in the working form
    QString link;  // absolute, http or https
    // The body as plain text: RSS content:encoded or description, Atom content or summary; the title's text when
    // there is none. Tags are dropped (a line break, paragraph, division or list item leaves one blank), references
    // decoded, runs of blanks made one, the ends trimmed. Not taken through GBK: microblog texts keep what it
    // cannot hold.
    QString text;
    // RSS author (the name of "mail (name)"), dc:creator, or Atom author/name, an entry without one taking the
    // feed's; trimmed, in the working form; empty when the item names none.
    QString author;
    bool operator==(const Item&) const = default;
};

struct Feed {
    std::optional<QString> title; // channel/title or feed/title, markup-free; none when the feed has none
    std::vector<Item> items;      // in the feed's order; an item without a usable link is left out
    QString charset;              // the charset flag of its posts: "1" for a feed in UTF-8 (or UTF-16), else "0"
};

// A feed lists a few dozen items; one listing more is hostile, and the rest of it is not read.
constexpr int maxItems = 1000;

// The page read as a feed, or nothing when its root element is not a feed's. Only the page's first bytes are
// looked at for that, so an HTML page costs next to nothing. The text is decoded by the XML declaration's encoding
// (none: UTF-8) or a byte order mark; relative links are resolved against the address, and xml:base on the way.
// Broken XML gives the items read before the fault, with a log line. A raised stop flag leaves the items unread.
std::optional<Feed> read(QByteArrayView page, const QString& address,
                         const std::atomic<bool>& stop = PageWork::neverStopped);

} // namespace FeedReader
