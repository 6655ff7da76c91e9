#pragma once

#include <QString>

// Links come from crawled pages: only http and https ones are ever handed to the desktop.
bool isWebLink(const QString& link);

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // False when the link is refused or the desktop could not open it.
    virtual bool open(const QString& link) = 0;
};
