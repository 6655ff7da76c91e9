#include "search/watchedusers/AuthorPosts.h"

#include "base/text/NextMark.h"
#include "base/text/Text.h"

#include <QByteArrayMatcher>
#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace {
constexpr qsizetype linkOffset = 6; // a link is read from just past `href="`

bool isBlank(char c)
{
    return static_cast<uchar>(c) <= ' ';
}

// A run of page bytes [begin, end).
struct Span {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype size() const { return end - begin; }
};

Span trimmed(QByteArrayView page, qsizetype begin, qsizetype end)
{
    while (begin < end && isBlank(page[begin]))
        ++begin;
    while (end > begin && isBlank(page[end - 1]))
        --end;
    return {begin, end};
}

// Whether the ID at a position is the whole text of an element, as in an author column: a ">" stands before it
// with no "<" between, and the text from there to the next "<", trimmed, is the ID. Positions come in increasing
// order; the marks and the trimmed ends of a text are found once for all positions inside it.
class ElementText final {
public:
    ElementText(QByteArrayView page, QByteArrayView id)
        : m_page(page)
        , m_id(id)
        , m_nextOpen(page, {"<"})
    {}

    bool isWholeTextAt(qsizetype position)
    {
        for (; m_scanned <= position; ++m_scanned) {
            if (m_page[m_scanned] == '<')
                m_lastOpen = m_scanned;
            else if (m_page[m_scanned] == '>')
                m_lastClose = m_scanned;
        }
        if (m_lastClose < 0 || m_lastOpen > m_lastClose)
            return false;
        const qsizetype end = m_nextOpen.from(position);
        if (end < 0)
            return false;
        const qsizetype begin = textBegin(m_lastClose);
        if (begin >= end)
            return false;
        const qsizetype trimmedEnd = textEnd(end);
        return trimmedEnd - begin == m_id.size() && m_page.sliced(begin, m_id.size()) == m_id;
    }

private:
    // The first byte after the ">" that is no blank.
    qsizetype textBegin(qsizetype close)
    {
        if (close != m_beginOf) {
            m_beginOf = close;
            m_begin = close + 1;
            while (m_begin < m_page.size() && isBlank(m_page[m_begin]))
                ++m_begin;
        }
        return m_begin;
    }
    // Just past the last byte before the "<" that is no blank; the text is known to hold one.
    qsizetype textEnd(qsizetype open)
    {
        if (open != m_endOf) {
            m_endOf = open;
            m_end = open;
            while (isBlank(m_page[m_end - 1]))
                --m_end;
        }
        return m_end;
    }

    QByteArrayView m_page;
    QByteArrayView m_id;
    NextMark<QByteArrayView> m_nextOpen;
    qsizetype m_scanned = 0;
    qsizetype m_lastOpen = -1;
    qsizetype m_lastClose = -1;
    qsizetype m_beginOf = -1;
    qsizetype m_begin = 0;
    qsizetype m_endOf = -1;
    qsizetype m_end = 0;
};

struct Post {
    QString link;
    QString title;
};

// The texts after the ">"s of one group of hrefs, all of which end where the group's text does. With tags stripped,
// the text after a ">" is its bytes up to the next "<" or ">", then the stripped text after the next ">" (a tag that
// opens in between closes there at the latest). So each is a suffix of one string, made once for the group, and a
// ">" costs the bytes up to the next one however many ">"s follow it.
class GroupTexts final {
public:
    GroupTexts(QByteArrayView page, qsizetype begin, qsizetype end, const std::atomic<bool>& stop)
    {
        for (qsizetype close = page.first(end).indexOf('>', begin); close >= 0 && !stop;) {
            const qsizetype next = page.first(end).indexOf('>', close + 1);
            const qsizetype runEnd = next < 0 ? end : next;
            qsizetype kept = close + 1;
            while (kept < runEnd && page[kept] != '<')
                ++kept;
            m_closes.push_back({close, m_text.size(), 0});
            m_text += page.sliced(close + 1, kept - close - 1);
            close = next;
        }
        m_textEnd = trimmed(m_text, 0, m_text.size()).end;
        // From the last ">" to the first: a text without a byte of its own to keep begins where the next one does,
        // so a run of blanks is crossed once.
        qsizetype runEnd = m_textEnd;
        qsizetype textBegin = m_textEnd;
        for (auto close = m_closes.rbegin(); close != m_closes.rend(); ++close) {
            qsizetype first = close->start;
            while (first < runEnd && isBlank(m_text[first]))
                ++first;
            if (first < runEnd)
                textBegin = first;
            close->textBegin = textBegin;
            runEnd = std::min(runEnd, close->start);
        }
    }

    // The texts (trimmed, tags stripped, still GBK) of the ">"s from begin on and before end, in page order, until
    // take() returns false. A ">" whose text is that of the one before it is passed over: it gives what that one gave.
    template <typename Take> void forEach(qsizetype begin, qsizetype end, Take take) const
    {
        auto close = std::lower_bound(m_closes.begin(), m_closes.end(), begin,
                                      [](const Close& entry, qsizetype at) { return entry.at < at; });
        for (qsizetype taken = -1; close != m_closes.end() && close->at < end; ++close) {
            if (close->textBegin == taken)
                continue;
            taken = close->textBegin;
            if (!take(QByteArrayView(m_text).sliced(taken, m_textEnd - taken)))
                return;
        }
    }

private:
    struct Close {
        qsizetype at = 0;        // where the ">" stands on the page
        qsizetype start = 0;     // where its text begins in m_text
        qsizetype textBegin = 0; // the same, trimmed
    };

    QByteArray m_text;
    qsizetype m_textEnd = 0;
    std::vector<Close> m_closes;
};

// The backward walk from an author position takes the nearest "href=" whose piece (up to the nearest "</a>" after
// it, if that begins by the position) gives a title. The piece depends on the "href=" alone, so the hrefs fall into
// groups, one per closing tag: the walk's answer is the last post of the latest group in reach that has one. A
// later walk reads only the groups that came into reach since, as no group before the answer can answer it.
class PostSweep final {
public:
    PostSweep(QByteArrayView page, const QString& userId, const QString& prefix, const std::atomic<bool>& stop)
        : m_page(page)
        , m_userId(userId)
        , m_prefix(prefix)
        , m_stop(stop)
        , m_closings(page, {"</a>", "</A>"})
    {}

    const std::optional<Post>& postBefore(qsizetype position)
    {
        std::vector<Group> reached;
        for (qsizetype closing = m_closings.from(m_reached); closing >= 0 && closing <= position;
             closing = m_closings.from(m_reached)) {
            reached.push_back({m_reached, closing});
            m_reached = closing + 1;
        }
        for (auto group = reached.rbegin(); group != reached.rend() && !m_stop; ++group) {
            if (std::optional<Post> post = lastPostOf(*group)) {
                m_post = std::move(post);
                break;
            }
        }
        return m_post;
    }

private:
    // The hrefs from just after one closing tag to the next, which closes them all.
    struct Group {
        qsizetype begin = 0;
        qsizetype closing = 0;
    };

    std::optional<Post> lastPostOf(Group group) const
    {
        const QByteArrayView region = m_page.first(group.closing);
        std::vector<qsizetype> hrefs;
        for (const QByteArrayView mark : {QByteArrayView("href="), QByteArrayView("HREF=")}) {
            for (qsizetype href = region.indexOf(mark, group.begin); href >= 0; href = region.indexOf(mark, href + 1))
                hrefs.push_back(href);
        }
        if (hrefs.empty())
            return std::nullopt;
        std::sort(hrefs.begin(), hrefs.end());
        // Every piece of the group ends where the group's text does. The text after a ">" depends on that end
        // alone, so a ">" that gave no title for one href gives none for an earlier one either.
        const qsizetype end = trimmed(m_page, group.begin, group.closing).end;
        const GroupTexts texts(m_page, group.begin, end, m_stop);
        qsizetype untried = end;
        for (auto href = hrefs.rbegin(); href != hrefs.rend() && !m_stop; ++href) {
            const Span piece = trimmed(m_page, std::min(*href + linkOffset, end), end);
            if (std::optional<QString> title = titleOf(texts, piece.begin, untried))
                return Post{linkOf(piece), std::move(*title)};
            untried = std::min(untried, piece.begin);
        }
        return std::nullopt;
    }

    // The text after the first ">" from begin on (before untried) that is long enough and not the ID.
    std::optional<QString> titleOf(const GroupTexts& texts, qsizetype begin, qsizetype untried) const
    {
        std::optional<QString> title;
        texts.forEach(begin, untried, [&](QByteArrayView text) {
            // No byte decodes to more than one UTF-16 character, and the text after a later ">" is the end of this
            // one, so no later ">" can give a title either.
            if (text.size() < AuthorPosts::minTitleLength)
                return false;
            // GB18030 gives a character for four bytes at most, so a text that gives no title is short: only the
            // one that does is decoded at length.
            QString decoded = Text::fromGbk(text);
            if (decoded.size() < AuthorPosts::minTitleLength || decoded == m_userId)
                return true;
            title = std::move(decoded);
            return false;
        });
        return title;
    }

    // The piece up to its first quote, completed with the board's prefix unless it is absolute.
    QString linkOf(Span piece) const
    {
        QByteArrayView written = m_page.sliced(piece.begin, piece.size());
        for (const char quote : {'"', '\''}) {
            const qsizetype at = written.indexOf(quote);
            if (at >= 0)
                written = written.first(at);
        }
        const Span bounds = trimmed(written, 0, written.size());
        const QString link = Text::fromGbk(written.sliced(bounds.begin, bounds.size()));
        if (link.contains(u"http"))
            return link;
        return link.startsWith(u'/') ? QString(m_prefix + link) : QString(m_prefix + u'/' + link);
    }

    QByteArrayView m_page;
    QString m_userId;
    QString m_prefix;
    const std::atomic<bool>& m_stop;
    NextMark<QByteArrayView> m_closings;
    qsizetype m_reached = 0; // the groups of closing tags before this have been in reach of a walk
    std::optional<Post> m_post;
};
} // namespace

QList<AuthorPosts::AuthorPost> AuthorPosts::find(QByteArrayView page, const QString& userId, const QString& prefix,
                                                 const std::atomic<bool>& stop)
{
    QList<AuthorPost> found;
    const QString id = Text::trimBlanks(userId);
    const QByteArray idBytes = Text::toGbk(id);
    if (idBytes.isEmpty() || !page.contains(Text::toGbk(userId)))
        return found;
    ElementText elements(page, idBytes);
    PostSweep posts(page, id, prefix, stop);
    const QByteArrayMatcher matcher(idBytes);
    for (qsizetype position = matcher.indexIn(page); position >= 0; position = matcher.indexIn(page, position + 1)) {
        if (stop)
            return {};
        if (!elements.isWholeTextAt(position))
            continue;
        const std::optional<Post>& post = posts.postBefore(position);
        found.append(post ? AuthorPost{position, post->link, post->title} : AuthorPost{position, {}, {}});
    }
    // A walk cut short may have missed posts: it finds nothing rather than less.
    return stop ? QList<AuthorPost>{} : found;
}
