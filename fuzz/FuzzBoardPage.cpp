// A board's list page as the board scanner reads it: decoded by its charset, then its post links and titles.

#include "FuzzInput.h"
#include "base/text/Text.h"
#include "search/title/BoardPage.h"

#include <QSet>

using namespace Qt::StringLiterals;
using FuzzInput::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView page = FuzzInput::bytes(data, size);
    const QString text = Text::decodePage(page, Text::charsetFlag(page));
    const QString prefix = u"http://bbs.example.cn"_s;
    QSet<QString> links;
    for (const BoardPage::Link& post : BoardPage::postLinks(text, prefix)) {
        require(!links.contains(post.link), "a link is taken once per page");
        links.insert(post.link);
        require(post.link.startsWith(prefix + u'/') || post.link.startsWith(u"http") || post.link.startsWith(u"HTTP"),
                "a link is completed with the prefix unless it is absolute");
        require(!post.text.contains(u'<') && !post.text.contains(u'>'), "a title has no markup");
    }
    return 0;
}
