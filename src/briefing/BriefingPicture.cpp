/*
 * Inserts a picture into a briefing document by first registering it as an image resource under a
 * name built from its content, then placing an image format that refers to that name.
 */
#include "briefing/BriefingPicture.h"

#include <QCryptographicHash>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

using namespace Qt::StringLiterals;

void BriefingPicture::insert(QTextCursor& cursor, const QImage& picture)
{
    // Converting to one format first means the same picture gives the same bytes, and so the same
    // name, whatever format it came in.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(image.constBits(), image.sizeInBytes()));
    // The width separates pictures with equal bytes but different shapes; for example, 2×3 and 3×2
    // both hold 24 bytes.
    hash.addData(QByteArray::number(image.width()));
    const QString name = u"briefing-picture:"_s + QString::fromLatin1(hash.result().toHex());
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(image.width());
    format.setHeight(image.height());
    cursor.insertImage(format);
}
