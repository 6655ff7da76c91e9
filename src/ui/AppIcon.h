#pragma once

#include <QIcon>

// The program's icon, drawn rather than loaded, for the window and the tray.
QIcon appIcon();
