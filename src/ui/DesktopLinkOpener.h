#pragma once

#include "base/platform/LinkOpener.h"

// Hands web links to the desktop's browser.
class DesktopLinkOpener final : public LinkOpener {
public:
    bool open(const QString& link) override;
};
