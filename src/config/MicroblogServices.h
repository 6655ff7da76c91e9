#pragma once

#include <QString>

// The two microblog services of the default page list. The microblog scanner recognises their pages by these
// addresses and host names.
namespace MicroblogServices {
inline QString sinaStartPage()
{
    return QStringLiteral("http://weibo.com/");
}
inline QString tencentStartPage()
{
    return QStringLiteral("http://t.qq.com/");
}
inline QString sinaHost()
{
    return QStringLiteral("weibo.com");
}
inline QString tencentHost()
{
    return QStringLiteral("t.qq.com");
}
} // namespace MicroblogServices
