/*
 * Both functions go through webLinkUrl, so isWebLink agrees with the URL a caller gets.
 */
#include "base/platform/LinkOpener.h"

#include "base/text/Text.h"

bool isWebLink(const QString& link)
{
    return !webLinkUrl(link).isEmpty();
}

QUrl webLinkUrl(const QString& link)
{
    QUrl url(Text::trimBlanks(link), QUrl::TolerantMode);
    // The scheme is compared in lower case, so HTTP and Https links pass as well.
    const QString scheme = url.scheme().toLower();
    const bool web =
        url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
    return web ? url : QUrl();
}
