#include "preview/NewsHeadlines.h"

#include "base/log/LogCategories.h"
#include "base/text/PageAnchors.h"
#include "base/text/Text.h"
#include "base/work/PageWork.h"

#include <QUrl>

namespace {
// A piece's link as written between its quotes and as it is opened.
struct PieceLink {
    QString written; // entity-decoded, without a leading "/"
    QString link;    // absolute
};

PieceLink takeLink(QStringView quoted, const QString& root)
{
    QString written = Text::clearzy(quoted);
    if (written.startsWith(u'/'))
        written.remove(0, 1);
    const bool absolute = written.startsWith(u"http") || written.startsWith(u"HTTP");
    return {written, absolute ? written : root + written};
}

// "#" is judged as written: completed, it would no longer read "#". A piece without quotes before any quoted one
// has no link at all.
bool isNewsLink(const PieceLink& link)
{
    return !link.link.isEmpty() && !link.link.contains(u"javascript") && link.written != u"#" &&
           !(link.link.contains(u'#') && link.link.contains(u"page"));
}

// The text after the ">" at the position up to the closing "</a>", trimmed and without markup.
QString headlineAfter(QStringView piece, qsizetype position)
{
    const qsizetype end = piece.size() - 4;
    if (position + 1 >= end)
        return {};
    return Text::clearhtml(Text::trimBlanks(piece.sliced(position + 1, end - position - 1)));
}

// Longer than a section name, so never empty.
bool isNewsHeadline(const QString& headline)
{
    return Text::gbkByteLength(headline) > NewsHeadlines::shortHeadlineBytes;
}
} // namespace

QString NewsHeadlines::linkRoot(QStringView home)
{
    const QUrl url(Text::trimBlanks(home));
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString() + u'/';
}

std::vector<NewsHeadline> NewsHeadlines::fromText(QStringView page, QStringView home, const std::atomic<bool>& stop)
{
    const QString root = linkRoot(home);
    std::vector<NewsHeadline> found;
    const QStringList anchors = PageAnchors::rawAnchors(page, stop);
    if (stop)
        return found;
    PieceLink link; // a piece without quotes keeps the link of the piece before it
    for (const QString& raw : anchors) {
        const QString piece = Text::trimBlanks(raw);
        const bool quoted = piece.startsWith(u'\'') || piece.startsWith(u'"');
        bool linkTaken = false;
        // Only the first ">" since the link was set can give a pair: a later one gives a tail of the same
        // headline with the same link, so what it could add the first has added or ruled out.
        bool headlineRead = false;
        for (qsizetype i = 1; i < piece.size(); ++i) {
            if (quoted && !linkTaken && piece[i] == piece[0]) {
                link = takeLink(QStringView(piece).sliced(1, i - 1), root);
                linkTaken = true;
                headlineRead = false;
            } else if (piece[i] == u'>' && !headlineRead) {
                headlineRead = true;
                const QString headline = headlineAfter(piece, i);
                if (isNewsLink(link) && isNewsHeadline(headline))
                    found.push_back({headline, link.link});
            }
        }
    }
    return found;
}

std::vector<NewsHeadline> NewsHeadlines::fromPage(QByteArrayView page, QStringView home, const std::atomic<bool>& stop)
{
    return fromText(Text::decodePage(page, Text::charsetFlag(page)), home, stop);
}

std::optional<std::vector<NewsHeadline>> NewsHeadlines::fetch(const QString& home, const FetchSettings& settings,
                                                              const std::atomic<bool>& stop)
{
    std::optional<std::vector<NewsHeadline>> headlines;
    PageWork::survive(home, [&] {
        try {
            PageFetcher fetcher(settings);
            fetcher.watchStop(stop);
            headlines = fromPage(
                fetcher.fetch(Text::trimBlanks(home), "Accept: text/html, */*\r\nContent-Type: text/html"), home, stop);
        } catch (const FetchError& error) {
            qCWarning(lcFetch) << "the news headlines were not fetched:" << error.what();
        }
    });
    return headlines;
}
