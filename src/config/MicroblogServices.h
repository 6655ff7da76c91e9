#pragma once

#include <QString>

// The two microblog services of the default page list. The microblog scanner recognises their pages by these
// start pages and host names.
struct MicroblogServices {
    QString sinaStartPage;
    QString tencentStartPage;
    QString sinaHost;
    QString tencentHost;

    static MicroblogServices defaults()
    {
        return {QStringLiteral("http://weibo.com/"), QStringLiteral("http://t.qq.com/"), QStringLiteral("weibo.com"),
                QStringLiteral("t.qq.com")};
    }
};
