/*
 * Each shorthand fills a Message with a fixed caption and icon and hands it to the subclass's show
 * or ask.
 */
#include "base/platform/Dialogs.h"

void Dialogs::inform(const QString& text)
{
    show({QStringLiteral("提示"), text, Icon::Information});
}

bool Dialogs::confirm(const QString& text)
{
    return ask({QStringLiteral("提示"), text, Icon::Question});
}

void Dialogs::fail(const QString& text)
{
    show({QStringLiteral("错误"), text, Icon::Error});
}
