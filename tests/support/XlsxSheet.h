#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtEndian>
#include <array>
#include <zlib.h>

// The text cells of an .xlsx file's first sheet, read straight from the zip archive, so tests see what a
// spreadsheet program would.
namespace XlsxSheet {

inline QByteArray inflateRaw(QByteArrayView deflated)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    QByteArray inflated;
    std::array<char, 16384> chunk;
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        inflated.append(chunk.data(), static_cast<qsizetype>(chunk.size() - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? inflated : QByteArray();
}

// The archive's members by name, found through its central directory.
inline QHash<QString, QByteArray> unzip(const QByteArray& zip)
{
    const auto u16 = [&zip](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&zip](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    QHash<QString, QByteArray> members;
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return members;
    qsizetype entry = u32(end + 16);
    for (int i = 0; i < u16(end + 10) && entry + 46 <= zip.size(); ++i) {
        const quint16 nameLength = u16(entry + 28);
        const qsizetype local = u32(entry + 42);
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        const QByteArray stored = zip.mid(data, u32(entry + 20));
        members.insert(QString::fromUtf8(zip.mid(entry + 46, nameLength)),
                       u16(entry + 10) == 0 ? stored : inflateRaw(stored));
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    return members;
}

inline QStringList sharedStrings(const QByteArray& xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"si")
            strings.append(QString());
        else if (reader.name() == u"t" && !strings.isEmpty())
            strings.last() += reader.readElementText(); // the runs of a rich text join up
    }
    return strings;
}

// "C7" -> 2
inline int columnIndex(QStringView reference)
{
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return column - 1;
}

// Every row of the first sheet, each as its cells' texts from column A on; an empty cell is "".
inline QList<QStringList> rows(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QHash<QString, QByteArray> members = unzip(file.readAll());
    const QStringList strings = sharedStrings(members.value(QStringLiteral("xl/sharedStrings.xml")));
    QList<QStringList> result;
    QXmlStreamReader reader(members.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    int column = 0;
    bool shared = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == u"row") {
            result.append(QStringList());
        } else if (reader.name() == u"c") {
            column = columnIndex(reader.attributes().value(QStringLiteral("r")));
            shared = reader.attributes().value(QStringLiteral("t")) == u"s";
        } else if ((reader.name() == u"v" || reader.name() == u"t") && !result.isEmpty()) {
            const QString value = reader.readElementText();
            QStringList& row = result.last();
            while (row.size() <= column)
                row.append(QString());
            row[column] = shared ? strings.value(value.toInt()) : value;
        }
    }
    return result;
}

} // namespace XlsxSheet
