#pragma once

#include "base/platform/PictureClipboard.h"

// Puts pictures on the desktop's clipboard, where other programs paste them from.
class DesktopClipboard final : public PictureClipboard {
public:
    void put(const QImage& picture) override;
};
