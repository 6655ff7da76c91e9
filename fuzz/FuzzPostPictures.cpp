// A post page as the image preview reads it for its pictures. The input's first line is the post's title (UTF-8);
// the rest is the page's text (UTF-8).

#include "FuzzInput.h"
#include "preview/PostPictures.h"

using namespace Qt::StringLiterals;
using FuzzInput::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArrayView input = FuzzInput::bytes(data, size);
    const QString title = QString::fromUtf8(FuzzInput::takeLine(input));
    const QString page = QString::fromUtf8(input);
    const QString prefix = u"http://bbs.example.cn"_s;
    const QStringList addresses = PostPictures::addresses(page, title, prefix);
    require(addresses.size() <= page.count(u"<img") + page.count(u"<IMG"), "a picture tag gives one address at most");
    for (const QString& address : addresses) {
        require(address.startsWith(u"http://") || address.startsWith(u"https://"), "an address is absolute");
        require(!address.contains(u'"'), "an address ends at its closing quote");
        const QString completedFrom = prefix + u'/';
        const QStringView source = address.startsWith(completedFrom) ? QStringView(address).sliced(completedFrom.size())
                                                                     : QStringView(address);
        require(page.contains(source), "an address is a source written on the page");
    }
    return 0;
}
