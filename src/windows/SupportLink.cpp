/*
 * Places blue underlined labels that open a page through LinkOpener when clicked. placeSupportLink
 * is placeWebLink with the fixed name Label8.
 */
#include "windows/SupportLink.h"

#include "base/platform/LinkOpener.h"
#include "ui/ClickableLabel.h"

ClickableLabel* placeWebLink(QWidget* parent, const char* name, const QString& text, const QRect& bounds,
                             const QString& page, LinkOpener& links)
{
    auto* label = new ClickableLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(bounds);
    label->setStyleSheet(QStringLiteral("color: #0000FF; text-decoration: underline;"));
    label->setCursor(Qt::PointingHandCursor);
    // The page is checked on each click, so a page that is not a web link leaves the label inert.
    // links is captured by reference and must outlive the label.
    QObject::connect(label, &ClickableLabel::clicked, label, [page, &links] {
        if (isWebLink(page))
            links.open(page);
    });
    return label;
}

ClickableLabel* placeSupportLink(QWidget* parent, const QString& text, const QRect& bounds, const QString& supportPage,
                                 LinkOpener& links)
{
    return placeWebLink(parent, "Label8", text, bounds, supportPage, links);
}
