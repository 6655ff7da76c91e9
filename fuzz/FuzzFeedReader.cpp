// A page read as a feed: its root element, its encoding, its items' titles, links, texts and authors.

#include "FuzzInput.h"
#include "search/FeedReader.h"

using namespace Qt::StringLiterals;
using FuzzInput::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView page = FuzzInput::bytes(data, size);
    const std::optional<FeedReader::Feed> feed = FeedReader::read(page, u"http://bbs.example.cn/forum/feed.xml"_s);
    // The page is trimmed first, so blanks before "<html" or "<!DOCTYPE html" still count; these
    // two case-sensitive openings are the only ones checked.
    if (page.trimmed().startsWith("<html") || page.trimmed().startsWith("<!DOCTYPE html"))
        require(!feed, "an HTML page is no feed");
    // Input the reader rejects has nothing more to check; returning 0 keeps the fuzzer running.
    if (!feed)
        return 0;
    require(feed->charset == u"1" || feed->charset == u"0", "the charset flag is that of UTF-8 or of GBK");
    require(feed->items.size() <= std::size_t(FeedReader::maxItems), "a feed gives at most its cap of items");
    for (const FeedReader::Item& item : feed->items) {
        require(item.link.startsWith(u"http://", Qt::CaseInsensitive) ||
                    item.link.startsWith(u"https://", Qt::CaseInsensitive),
                "an item's link is a web page's");
        require(!item.title.contains(u'\n') && !item.title.startsWith(u' ') && !item.title.endsWith(u' '),
                "a title is one trimmed line");
        // The braced list holds copies of both strings, so the same four tests cover text and
        // author; two spaces in a row count as a blank run that was not merged, a test the title
        // does not get.
        for (const QString& text : {item.text, item.author})
            require(!text.contains(u'\n') && !text.contains(u"  "_s) && !text.startsWith(u' ') && !text.endsWith(u' '),
                    "an item's text and author are trimmed, their blanks made one");
    }
    return 0;
}
