// A news service's home page as the ticker reads it: decoded by its charset, then its headlines and their links.

#include "FuzzInput.h"
#include "base/text/Text.h"
#include "preview/NewsHeadlines.h"

using namespace Qt::StringLiterals;
using FuzzInput::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString home = u"http://news.example.cn/portal/index.html"_s;
    // The root is checked on a fixed address, so every link below can be compared with a prefix
    // known to be right.
    const QString root = NewsHeadlines::linkRoot(home);
    require(root == u"http://news.example.cn/"_s, "the link root is the home page's scheme and host");
    for (const NewsHeadline& item : NewsHeadlines::fromPage(FuzzInput::bytes(data, size), home)) {
        // The length is counted in GBK bytes, not characters: each Chinese character counts two,
        // so "国际新闻" is eight bytes.
        require(Text::gbkByteLength(item.headline) > NewsHeadlines::shortHeadlineBytes,
                "a headline is longer than a section name");
        require(!item.headline.contains(u'<') && !item.headline.contains(u'>'), "a headline has no markup");
        // An absolute link passes only when it starts with "http" in all lower or all upper case;
        // any other link must begin with the root.
        require(item.link.startsWith(root) || item.link.startsWith(u"http") || item.link.startsWith(u"HTTP"),
                "a link is completed with the root unless it is absolute");
        // The lowercase word is matched anywhere in the link, not only as its scheme.
        require(!item.link.contains(u"javascript"), "a script link is no news");
    }
    return 0;
}
