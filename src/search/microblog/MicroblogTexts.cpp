#include "search/microblog/MicroblogTexts.h"

#include "base/text/Text.h"
#include "base/text/WebAddress.h"
#include "base/work/PageWork.h"
#include "model/Findings.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype textLength = 40;
constexpr int none = -1;

bool startsAt(const QString& text, qsizetype at, QLatin1StringView word)
{
    return text[at] == QLatin1Char(word.front()) && QStringView(text).sliced(at).startsWith(word);
}

// What every occurrence of a keyword asks of the page, gathered in one forward pass.
class PageMarks final {
public:
    PageMarks(const QString& text, const std::atomic<bool>& stop)
        : m_lastAngle(std::size_t(text.size()), none)
        , m_imageLink(std::size_t(text.size()), none)
    {
        int lastAngle = none;
        int lastHref = none;
        int imageLink = none;
        int httpSeen = 0;
        for (qsizetype at = 0; at < text.size() && !PageWork::stoppedAt(at, stop); ++at) {
            const QChar c = text[at];
            if (c == u'<' || c == u'>')
                lastAngle = int(at);
            // A quote closes a link's address unless it opens one right after "=".
            if (c == u'"' && at > 0 && text[at - 1] != u'=')
                m_closingQuotes.push_back(int(at));
            if ((startsAt(text, at, "http"_L1) || startsAt(text, at, "HTTP"_L1)) && ++httpSeen == 2)
                m_secondHttp = at;
            // An image source ties the text after it to the last link that opened before it.
            if (startsAt(text, at, "src="_L1))
                imageLink = lastHref;
            if (startsAt(text, at, "href="_L1))
                lastHref = int(at);
            m_lastAngle[std::size_t(at)] = lastAngle;
            m_imageLink[std::size_t(at)] = imageLink;
        }
    }

    // The start of the text run that holds position at: right after a ">" with no "<" between; none inside a tag.
    qsizetype runStart(const QString& text, qsizetype at) const
    {
        const int angle = m_lastAngle[std::size_t(at)];
        return angle != none && text[angle] == u'>' ? angle + 1 : none;
    }
    bool behindSecondHttp(qsizetype at) const { return m_secondHttp != none && at >= m_secondHttp; }
    // The "href=" of the link of an occurrence on a page that is not signed in; none when there is none.
    int imageLink(qsizetype at) const { return m_imageLink[std::size_t(at)]; }
    // The first quote at or after from that closes a link's address; none when there is none.
    qsizetype closingQuote(qsizetype from) const
    {
        const auto quote = std::lower_bound(m_closingQuotes.begin(), m_closingQuotes.end(), from);
        return quote == m_closingQuotes.end() ? none : *quote;
    }

private:
    std::vector<int> m_lastAngle;
    std::vector<int> m_imageLink;
    std::vector<int> m_closingQuotes; // in page order
    qsizetype m_secondHttp = none;
};

// A microblog text is at most this long, counted in UTF-16 units.
QStringView firstCharacters(QStringView text)
{
    return text.first(std::min(text.size(), textLength));
}

// The first 40 characters of the text run from start, which ends before the next "<".
QString shortText(const QString& text, qsizetype start)
{
    const QStringView first = firstCharacters(QStringView(text).sliced(start));
    return first.first(std::find(first.begin(), first.end(), u'<') - first.begin()).toString();
}

// The quoted address after "href=": up to the next double quote that does not follow "=" directly. The quotes are
// those of the page's marks, so a page without one costs each link no more than a look-up.
std::optional<QString> hrefTarget(const QString& text, const PageMarks& marks, qsizetype href)
{
    const qsizetype start = href + 5;
    const qsizetype close = marks.closingQuote(start);
    if (close == none)
        return std::nullopt;
    QStringView target = QStringView(text).sliced(start, close - start);
    if (target.startsWith(u'"'))
        target = target.sliced(1);
    return Text::trimBlanks(target);
}

bool holdsAllTerms(const QString& text, const QStringList& terms)
{
    if (terms.size() < 2)
        return true;
    for (const QString& term : terms) {
        if (!text.contains(term))
            return false;
    }
    return true;
}

class PageScan final {
public:
    PageScan(const MicroblogPage& page, KnownTexts& known, const std::atomic<bool>& stop)
        : m_page(page)
        , m_known(known)
        , m_stop(stop)
    {}

    void find(const MicroblogKeyword& keyword, QList<MicroblogText>& found)
    {
        const QString& searchTerm = keyword.terms.constFirst();
        const QString& text = m_page.text;
        for (qsizetype at = text.indexOf(searchTerm); at != none && !m_stop; at = text.indexOf(searchTerm, at + 1)) {
            if (std::optional<MicroblogText> hit = occurrence(keyword, at))
                found.append(std::move(*hit));
        }
    }

private:
    // Gathered at the first occurrence: most pages hold no keyword at all.
    const PageMarks& marks()
    {
        if (!m_marks)
            m_marks.emplace(m_page.text, m_stop);
        return *m_marks;
    }

    std::optional<MicroblogText> occurrence(const MicroblogKeyword& keyword, qsizetype at)
    {
        const PageMarks& pageMarks = marks();
        const qsizetype start = pageMarks.runStart(m_page.text, at);
        if (start == none || !pageMarks.behindSecondHttp(at))
            return std::nullopt;
        const QString text = shortText(m_page.text, start);
        if (!holdsAllTerms(text, keyword.terms))
            return std::nullopt;
        // A known text is passed over before its link is read: a page may repeat one text behind many links.
        const QString trimmed = Text::trimBlanks(text);
        if (m_known.contains(trimmed))
            return std::nullopt;
        const std::optional<QString> link = linkOf(at);
        if (!link)
            return std::nullopt;
        m_known.add(trimmed);
        return MicroblogText{*link, trimmed, keyword.text, keyword.multiTermMarker()};
    }

    std::optional<QString> linkOf(qsizetype at)
    {
        if (m_page.signedIn)
            return Text::trimBlanks(m_page.url);
        const int href = marks().imageLink(at);
        if (href == none)
            return std::nullopt;
        // Many texts share one link: each "href=" is read once.
        const auto cached = m_links.constFind(href);
        if (cached != m_links.cend())
            return *cached;
        std::optional<QString> link = hrefTarget(m_page.text, marks(), href);
        if (link)
            link = completeMicroblogLink(*link, m_page.linkPrefix);
        m_links.insert(href, link);
        return link;
    }

    const MicroblogPage& m_page;
    std::optional<PageMarks> m_marks;
    KnownTexts& m_known;
    const std::atomic<bool>& m_stop;
    QHash<int, std::optional<QString>> m_links;
};
} // namespace

MicroblogKeyword MicroblogKeyword::parse(const QString& keyword)
{
    MicroblogKeyword parsed;
    parsed.terms = keyword.split(u' ', Qt::SkipEmptyParts);
    parsed.text = parsed.terms.size() > 1 ? parsed.terms.join(u',') : keyword;
    return parsed;
}

QString MicroblogKeyword::multiTermMarker() const
{
    return ::multiTermMarker(text);
}

bool KnownTexts::contains(const QString& text) const
{
    return m_texts.contains(text);
}

bool KnownTexts::add(const QString& text)
{
    const qsizetype before = m_texts.size();
    m_texts.insert(text);
    return m_texts.size() != before;
}

QList<MicroblogText> findMicroblogTexts(const MicroblogPage& page, const QList<MicroblogKeyword>& keywords,
                                        KnownTexts& known, const std::atomic<bool>& stop)
{
    QList<MicroblogText> found;
    if (page.text.isEmpty())
        return found;
    PageScan scan(page, known, stop);
    for (const MicroblogKeyword& keyword : keywords) {
        if (!keyword.terms.isEmpty() && !stop)
            scan.find(keyword, found);
    }
    return stop ? QList<MicroblogText>{} : found;
}

QList<MicroblogText> findFeedMicroblogTexts(const std::vector<FeedReader::Item>& items,
                                            const QList<MicroblogKeyword>& keywords, KnownTexts& known,
                                            const std::atomic<bool>& stop)
{
    QList<MicroblogText> found;
    for (const MicroblogKeyword& keyword : keywords) {
        if (keyword.terms.isEmpty())
            continue;
        for (const FeedReader::Item& item : items) {
            if (stop)
                return {};
            const auto inText = [&item](const QString& term) { return item.text.contains(term); };
            if (!std::all_of(keyword.terms.begin(), keyword.terms.end(), inText))
                continue;
            const QString text = Text::trimBlanks(firstCharacters(item.text));
            if (known.add(text))
                found.append({Text::trimBlanks(item.link), text, keyword.text, keyword.multiTermMarker()});
        }
    }
    return found;
}

QString completeMicroblogLink(const QString& link, const QString& linkPrefix)
{
    if (WebAddress::containsScheme(link))
        return link;
    const QString prefix = Text::trimBlanks(linkPrefix);
    if (link.startsWith(u'/'))
        return prefix + link;
    return prefix + u'/' + link;
}
