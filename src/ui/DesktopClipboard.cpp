#include "ui/DesktopClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

void DesktopClipboard::put(const QImage& picture)
{
    QGuiApplication::clipboard()->setImage(picture);
}
