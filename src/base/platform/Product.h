#pragma once

#include <QString>

namespace Product {
// Window caption, status label, tray tip and single-instance lock all carry this title.
inline QString title()
{
    return QStringLiteral("VestrelV4.1");
}
} // namespace Product
