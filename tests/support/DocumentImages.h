/*
 * Collects the image fragments of a text document in block order, and looks up the image that a
 * format names among the document's resources.
 */
#pragma once

#include <QImage>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

// The pictures a document holds, in document order, and the image behind each.
inline QList<QTextImageFormat> imagesOf(const QTextDocument& document)
{
    // Each block is walked fragment by fragment, so an inline picture in the middle of a paragraph
    // is found in its place among the others.
    QList<QTextImageFormat> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                images += it.fragment().charFormat().toImageFormat();
        }
    }
    return images;
}

inline QImage resourceImage(const QTextDocument& document, const QTextImageFormat& format)
{
    // The format's name is the resource key. When the resource does not hold an image,
    // value<QImage>() gives a null image.
    return document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
}
