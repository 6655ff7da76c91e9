// A board's list page read for one watched user: the one sweep against the literal walk back from every author
// position. The input's first line is the user's ID (GBK); the rest is the page's GBK bytes.

#include "FuzzInput.h"
#include "base/text/Text.h"
#include "search/watchedusers/AuthorPosts.h"
#include "search/watchedusers/LiteralAuthorPosts.h"

using namespace Qt::StringLiterals;
using FuzzInput::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArrayView page = FuzzInput::bytes(data, size);
    const QString userId = Text::fromGbk(FuzzInput::takeLine(page));
    const QString prefix = u"http://bbs.example.cn"_s;
    require(AuthorPosts::find(page, userId, prefix) == LiteralAuthorPosts::find(page, userId, prefix),
            "the sweep finds the posts the literal walk finds");
    return 0;
}
