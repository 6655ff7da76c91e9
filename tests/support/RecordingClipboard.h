#pragma once

#include "base/platform/PictureClipboard.h"

#include <QList>

// A clipboard for tests: keeps every picture put on it.
class RecordingClipboard final : public PictureClipboard {
public:
    QList<QImage> pictures;

    void put(const QImage& picture) override { pictures.append(picture); }
};
