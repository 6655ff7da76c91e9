#pragma once

#include <QString>
#include <QUrl>

// Links come from crawled pages: only http and https ones are ever handed to the desktop.
bool isWebLink(const QString& link);
// The link as a browser takes it: blanks around dropped, and characters a strict parser refuses (" ", "|", "^")
// taken as written. Empty unless it is an http or https link with a host.
QUrl webLinkUrl(const QString& link);

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // False when the link is refused or the desktop could not open it.
    virtual bool open(const QString& link) = 0;
};
