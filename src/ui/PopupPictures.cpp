#include "ui/PopupPictures.h"

#include "ui/AppIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
constexpr int badgeSize = 30;

QPixmap transparentPixmap(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void setPixelFont(QPainter& painter, int pixelSize)
{
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    painter.setFont(font);
}

QPixmap roundBadge(const QString& text, const QColor& fill, int pixelSize)
{
    QPixmap pixmap = transparentPixmap(QSize(badgeSize, badgeSize));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fill.darker(130), 1));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(1, 1, badgeSize - 2, badgeSize - 2));
    painter.setPen(Qt::white);
    setPixelFont(painter, pixelSize);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return pixmap;
}
} // namespace

QPixmap PopupPictures::newPostBadge()
{
    return roundBadge(u"新"_s, QColor(0xE0, 0x20, 0x20), 16);
}

QPixmap PopupPictures::storedPostBadge()
{
    return roundBadge(u"旧"_s, QColor(0x80, 0x80, 0x80), 16);
}

QPixmap PopupPictures::newPostIcon()
{
    // An envelope: a new message.
    QPixmap pixmap = transparentPixmap(QSize(32, 32));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(3, 8, 26, 18);
    painter.setPen(QPen(QColor(0xB0, 0x70, 0x10), 1.5));
    painter.setBrush(QColor(0xFF, 0xD8, 0x60));
    painter.drawRect(body);
    QPainterPath flap;
    flap.moveTo(body.topLeft());
    flap.lineTo(body.center().x(), body.top() + 10);
    flap.lineTo(body.topRight());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flap);
    return pixmap;
}

QPixmap PopupPictures::separator(int width)
{
    QPixmap pixmap(width, 2);
    QPainter painter(&pixmap);
    QLinearGradient fade(0, 0, width, 0);
    fade.setColorAt(0, Qt::white);
    fade.setColorAt(0.5, QColor(0x9C, 0xB8, 0xD8));
    fade.setColorAt(1, Qt::white);
    painter.fillRect(pixmap.rect(), fade);
    return pixmap;
}

QPixmap PopupPictures::serviceLogo(MicroblogService service)
{
    switch (service) {
    case MicroblogService::Sina:
        return roundBadge(u"新浪"_s, QColor(0xE6, 0x16, 0x2D), 11);
    case MicroblogService::Tencent:
        return roundBadge(u"腾讯"_s, QColor(0x1E, 0x88, 0xD8), 11);
    case MicroblogService::Third:
        break;
    }
    return roundBadge(u"微博"_s, QColor(0x2E, 0x9E, 0x4F), 11);
}

QPixmap PopupPictures::person()
{
    QPixmap pixmap = transparentPixmap(QSize(44, 60));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4A, 0x7E, 0xBB));
    painter.drawEllipse(QRectF(12, 14, 20, 20));
    QPainterPath shoulders;
    shoulders.moveTo(4, 58);
    shoulders.cubicTo(4, 34, 40, 34, 40, 58);
    shoulders.closeSubpath();
    painter.drawPath(shoulders);
    return pixmap;
}

QPixmap PopupPictures::returnIcon()
{
    return appIcon().pixmap(24, 24);
}
