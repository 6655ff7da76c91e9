#include "ui/DesktopLinkOpener.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopLinkOpener::open(const QString& link)
{
    if (!isWebLink(link))
        return false;
    return QDesktopServices::openUrl(QUrl(link.trimmed(), QUrl::StrictMode));
}
