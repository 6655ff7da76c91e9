#pragma once

#include <QRect>
#include <QString>

class ClickableLabel;
class LinkOpener;
class QWidget;

// A text link of a window: a click opens the page, when it is a web page.
ClickableLabel* placeWebLink(QWidget* parent, const char* name, const QString& text, const QRect& bounds,
                             const QString& page, LinkOpener& links);
// Label8 of the settings windows: a click opens the support page, when it is a web page.
ClickableLabel* placeSupportLink(QWidget* parent, const QString& text, const QRect& bounds, const QString& supportPage,
                                 LinkOpener& links);
