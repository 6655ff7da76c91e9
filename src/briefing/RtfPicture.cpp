#include "briefing/RtfPicture.h"

#include "briefing/RtfTokenizer.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <optional>

namespace {

// Word's largest page side, 22 inches, bounds a goal size, and the size in the document of a picture not larger
// itself.
constexpr int maxGoalTwips = 22 * 1440;
constexpr qreal maxDocumentPixels = qreal(maxGoalTwips) / twipsPerPixel;

constexpr qsizetype fileHeaderSize = 14;
constexpr quint32 coreHeaderSize = 12;
constexpr quint32 infoHeaderSize = 40;
constexpr quint32 bitFieldsCompression = 3;
constexpr quint32 alphaBitFieldsCompression = 6;

// Little-endian fields of the bitmap header; zero past the end.
class LittleEndianFields {
public:
    explicit LittleEndianFields(const QByteArray& bytes)
        : m_bytes(bytes)
    {}

    quint32 at32(qsizetype offset) const
    {
        return offset + 4 <= m_bytes.size() ? qFromLittleEndian<quint32>(m_bytes.constData() + offset) : 0;
    }
    quint16 at16(qsizetype offset) const
    {
        return offset + 2 <= m_bytes.size() ? qFromLittleEndian<quint16>(m_bytes.constData() + offset) : 0;
    }

private:
    const QByteArray& m_bytes;
};

// Where the pixels start behind the header, the bit masks and the colour table, counted from the DIB's start;
// nothing for a header the reader does not know.
std::optional<qint64> pixelOffset(const QByteArray& dib)
{
    const LittleEndianFields fields(dib);
    const quint32 headerSize = fields.at32(0);
    if (headerSize == coreHeaderSize) {
        const quint16 bitCount = fields.at16(10);
        return headerSize + (bitCount <= 8 ? (qint64(1) << bitCount) * 3 : 0);
    }
    if (headerSize < infoHeaderSize || dib.size() < qsizetype(infoHeaderSize))
        return std::nullopt;
    const quint16 bitCount = fields.at16(14);
    const quint32 compression = fields.at32(16);
    const quint32 coloursUsed = fields.at32(32);
    const qint64 colours = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? qint64(1) << bitCount : 0);
    qint64 masks = 0;
    if (headerSize == infoHeaderSize && compression == bitFieldsCompression)
        masks = 3 * 4;
    else if (headerSize == infoHeaderSize && compression == alphaBitFieldsCompression)
        masks = 4 * 4;
    return headerSize + masks + colours * 4;
}

} // namespace

void RtfPicture::setGoalTwips(Qt::Orientation side, int twips)
{
    const int bounded = std::clamp(twips, 0, maxGoalTwips);
    if (side == Qt::Horizontal)
        m_goalTwips.setWidth(bounded);
    else
        m_goalTwips.setHeight(bounded);
}

void RtfPicture::setScalePercent(Qt::Orientation side, int percent)
{
    (side == Qt::Horizontal ? m_scaleX : m_scaleY) = std::max(percent, 1);
}

void RtfPicture::addHexDigits(QByteArrayView text)
{
    for (const char c : text) {
        const int value = hexDigitValue(c);
        if (value < 0)
            continue;
        if (m_pendingNibble < 0) {
            m_pendingNibble = value;
        } else {
            m_data += static_cast<char>(m_pendingNibble * 16 + value);
            m_pendingNibble = -1;
        }
    }
}

void RtfPicture::addBinary(QByteArrayView bytes)
{
    m_data += bytes;
}

QImage RtfPicture::decode(qint64 maxPixels) const
{
    if (m_kind == Kind::Unsupported)
        return {};
    QByteArray file = m_kind == Kind::Dib ? bitmapFile() : m_data;
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    // PNG and JPEG are told apart by their content, so a picture under the other's tag still reads.
    QImageReader reader(&buffer, m_kind == Kind::Dib ? QByteArray("bmp") : QByteArray());
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return {};
    return reader.read();
}

QSizeF RtfPicture::documentSize(const QImage& image) const
{
    const QSizeF natural = image.deviceIndependentSize();
    const auto side = [](int goalTwips, qreal naturalPixels, int scalePercent) {
        const qreal pixels = (goalTwips > 0 ? qreal(goalTwips) / twipsPerPixel : naturalPixels) * scalePercent / 100;
        return std::min(pixels, std::max(naturalPixels, maxDocumentPixels));
    };
    return {side(m_goalTwips.width(), natural.width(), m_scaleX),
            side(m_goalTwips.height(), natural.height(), m_scaleY)};
}

// The .bmp file of a DIB: the BITMAPFILEHEADER ("BM", file size, two reserved words, pixel offset) before it.
QByteArray RtfPicture::bitmapFile() const
{
    const std::optional<qint64> offset = pixelOffset(m_data);
    if (!offset || *offset > m_data.size())
        return {};
    QByteArray file("BM");
    const auto append32 = [&file](qint64 value) {
        char field[4];
        qToLittleEndian<quint32>(static_cast<quint32>(value), field);
        file.append(field, 4);
    };
    append32(fileHeaderSize + m_data.size());
    append32(0);
    append32(fileHeaderSize + *offset);
    return file + m_data;
}
