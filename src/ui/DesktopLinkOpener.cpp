#include "ui/DesktopLinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopLinkOpener::open(const QString& link)
{
    const QUrl url = webLinkUrl(link);
    return !url.isEmpty() && QDesktopServices::openUrl(url);
}
