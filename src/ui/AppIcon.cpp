#include "ui/AppIcon.h"

#include <QDirIterator>

QIcon appIcon()
{
    QIcon icon;
    for (QDirIterator renders(QStringLiteral(":/icons")); renders.hasNext();)
        icon.addFile(renders.next());
    return icon;
}
