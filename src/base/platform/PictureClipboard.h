#pragma once

#include <QImage>

// The seam through which pictures are put on the clipboard, so tests can read what was put there.
class PictureClipboard {
public:
    virtual ~PictureClipboard() = default;
    virtual void put(const QImage& picture) = 0;
};
