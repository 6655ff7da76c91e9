#pragma once

#include "base/text/Text.h"
#include "fakeweb/FakeWeb.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Post pages with pictures, as a forum serves them (GBK), and the pictures themselves, made here.
namespace PicturePosts {

// A picture of that size whose pattern leaves a JPEG encoder something to do.
inline QImage picture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, ((x ^ y) * 5) % 256));
    }
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline FakeReply pngReply(QSize size)
{
    return FakeReply::page(encoded(picture(size), "PNG"), "image/png");
}

inline FakeReply jpegReply(QSize size)
{
    return FakeReply::page(encoded(picture(size), "JPEG"), "image/jpeg");
}

// The title in the page's head and above the post, then one picture tag per source.
inline QString postHtml(const QString& title, const QStringList& sources)
{
    QString html = QStringLiteral("<html><head><title>") + title + QStringLiteral("</title></head>\n<body>\n<h1>") +
                   title + QStringLiteral("</h1>\n");
    for (const QString& source : sources)
        html += QStringLiteral("<p><img src=\"") + source + QStringLiteral("\" border=\"0\"></p>\n");
    return html + QStringLiteral("</body></html>\n");
}

inline FakeReply gbkPost(const QString& title, const QStringList& sources)
{
    return FakeReply::page(Text::toGbk(postHtml(title, sources)), "text/html; charset=gbk");
}

} // namespace PicturePosts
