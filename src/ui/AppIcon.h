#pragma once

#include <QIcon>

// The program's icon (packaging/vestrel.svg, rendered in every size of the desktop's icon theme at build time), for
// the windows and the tray.
QIcon appIcon();
