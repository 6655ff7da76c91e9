#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSizeF>

// RTF measures pictures in twips (1/1440 inch); the document lays them out in pixels of 1/96 inch.
inline constexpr int twipsPerPixel = 15;

// The picture of one \pict group, gathered while its group is read.
class RtfPicture final {
public:
    enum class Kind {
        Unsupported, // metafiles and whatever names no kind the reader decodes
        Encoded,     // PNG or JPEG: the data is the file
        Dib,         // a device-independent bitmap: the file without its BITMAPFILEHEADER
    };

    void setKind(Kind kind) { m_kind = kind; }
    void setGoalTwips(Qt::Orientation side, int twips);
    void setScalePercent(Qt::Orientation side, int percent);
    bool hasGoalSize() const { return m_goalTwips.width() > 0 && m_goalTwips.height() > 0; }

    // Hex digits with anything between them, as the group's text brings them, possibly split over several calls.
    void addHexDigits(QByteArrayView text);
    void addBinary(QByteArrayView bytes);

    // The picture, or a null image when it cannot be decoded or would have more pixels than allowed.
    QImage decode(qint64 maxPixels) const;
    // The size in the document: the goal size when given, else the image's own, scaled by \picscalex/y.
    QSizeF documentSize(const QImage& image) const;
    const QByteArray& data() const { return m_data; }

private:
    QByteArray bitmapFile() const;

    Kind m_kind = Kind::Unsupported;
    QByteArray m_data;
    int m_pendingNibble = -1;
    QSize m_goalTwips;
    int m_scaleX = 100;
    int m_scaleY = 100;
};
