#pragma once

#include <QString>

namespace DataDirectory {
// --data-dir wins, then $VESTREL_DATA_DIR, then the XDG data home (~/.local/share/vestrel).
QString resolve(const QString& commandLineDir);
// Creates the directory when missing; on failure returns false and says why in errorText.
bool ensureExists(const QString& dir, QString* errorText);
} // namespace DataDirectory
