#pragma once

#include "base/work/PageWork.h"
#include "search/FeedReader.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

// A microblog keyword: terms separated by single blanks; the first term is the one searched for, the others
// must stand in the same short text.
struct MicroblogKeyword {
    QStringList terms;
    QString text; // the keyword itself for one term, else the terms joined by ","

    static MicroblogKeyword parse(const QString& keyword);
    // "1" when the keyword text holds a ",", else "0".
    QString multiTermMarker() const;
};

// One microblog page as the scanner read it.
struct MicroblogPage {
    QString text;
    QString url;
    QString linkPrefix;
    bool signedIn = false; // read with a cookie of the service's table: every text links to the page itself
};

// A short text of a page that holds a keyword.
struct MicroblogText {
    QString link;
    QString text; // trimmed, at most 40 characters
    QString keywords;
    QString multiTerm;

    bool operator==(const MicroblogText&) const = default;
};

// The texts recorded so far in a run: a text is recorded once, whatever page or keyword it comes from.
class KnownTexts final {
public:
    bool contains(const QString& text) const;
    // True, and the text is known from now on, when it was not known yet.
    bool add(const QString& text);

private:
    QSet<QString> m_texts;
};

// The texts of the page that hold one of the keywords, in keyword order and, for each keyword, page order. An
// occurrence counts only in the visible text behind the page's second "http" (an "https" is one too), and needs a link:
// the page's own when signed in, else the nearest earlier "href=" that an image "src=" follows.
//
// The page's marks, the quotes that end link addresses among them, are gathered in one forward pass, so a long page
// with many occurrences and links stays linear. A raised stop flag ends the search at once: it finds nothing then,
// though the texts it met may have become known.
QList<MicroblogText> findMicroblogTexts(const MicroblogPage& page, const QList<MicroblogKeyword>& keywords,
                                        KnownTexts& known, const std::atomic<bool>& stop = PageWork::neverStopped);

// The texts of a feed's items that hold one of the keywords, in keyword order and, for each keyword, feed order: an
// item whose text holds the search term and every other term gives that text cut as a page's texts are, linked to
// the item. A known text is passed over, as on a page. A raised stop flag ends the search at once with nothing.
QList<MicroblogText> findFeedMicroblogTexts(const std::vector<FeedReader::Item>& items,
                                            const QList<MicroblogKeyword>& keywords, KnownTexts& known,
                                            const std::atomic<bool>& stop = PageWork::neverStopped);

// The link of a page that is not signed in, completed with its prefix unless it holds an "http://" or "https://".
QString completeMicroblogLink(const QString& link, const QString& linkPrefix);
