#pragma once

#include <QString>

namespace Product {
// The version the title carries, which --version also names.
inline QString version()
{
    return QStringLiteral("4.1");
}

// Window caption, status label, tray tip and single-instance lock all carry this title.
inline QString title()
{
    return QStringLiteral("VestrelV") + version();
}
} // namespace Product
