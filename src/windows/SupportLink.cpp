#include "windows/SupportLink.h"

#include "base/platform/LinkOpener.h"
#include "ui/ClickableLabel.h"

ClickableLabel* placeSupportLink(QWidget* parent, const QString& text, const QRect& bounds, const QString& supportPage,
                                 LinkOpener& links)
{
    auto* label = new ClickableLabel(text, parent);
    label->setObjectName(QStringLiteral("Label8"));
    label->setGeometry(bounds);
    label->setStyleSheet(QStringLiteral("color: #0000FF; text-decoration: underline;"));
    label->setCursor(Qt::PointingHandCursor);
    QObject::connect(label, &ClickableLabel::clicked, label, [supportPage, &links] {
        if (isWebLink(supportPage))
            links.open(supportPage);
    });
    return label;
}
