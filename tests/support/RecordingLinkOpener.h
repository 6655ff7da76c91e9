#pragma once

#include "base/platform/LinkOpener.h"

#include <QStringList>

// A link opener for tests: records every link it is asked to open.
class RecordingLinkOpener final : public LinkOpener {
public:
    QStringList opened;

    bool open(const QString& link) override
    {
        opened.append(link);
        return true;
    }
};
