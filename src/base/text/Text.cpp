#include "base/text/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace {

constexpr uchar euroByte = 0x80;
constexpr char16_t euroSign = u'\u20AC';

QStringDecoder gb18030Decoder()
{
    return QStringDecoder("GB18030", QStringConverter::Flag::Stateless);
}

QStringEncoder gb18030Encoder()
{
    return QStringEncoder("GB18030", QStringConverter::Flag::Stateless);
}

bool inRange(uchar byte, uchar low, uchar high)
{
    return byte >= low && byte <= high;
}

// Length of the GB18030 character starting at i; an invalid byte counts as one.
qsizetype gbCharLength(QByteArrayView bytes, qsizetype i)
{
    const auto at = [&bytes](qsizetype k) { return k < bytes.size() ? static_cast<uchar>(bytes[k]) : uchar(0); };
    if (!inRange(at(i), 0x81, 0xFE))
        return 1;
    if (inRange(at(i + 1), 0x40, 0xFE) && at(i + 1) != 0x7F)
        return 2;
    if (inRange(at(i + 1), 0x30, 0x39) && inRange(at(i + 2), 0x81, 0xFE) && inRange(at(i + 3), 0x30, 0x39))
        return 4;
    return 1;
}

qsizetype codePointLength(QStringView text, qsizetype i)
{
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    return pair ? 2 : 1;
}

// The encoder drops a lone surrogate at the end and writes one elsewhere as a control byte; GBK text has "?".
QString withLoneSurrogatesAsQuestionMarks(QStringView text)
{
    QString whole = text.toString();
    for (qsizetype i = 0; i < whole.size();) {
        const qsizetype units = codePointLength(whole, i);
        if (units == 1 && whole[i].isSurrogate())
            whole[i] = u'?';
        i += units;
    }
    return whole;
}

} // namespace

namespace Text {

// Windows code page 936 and browsers read a lone byte 0x80 as "€", which GB18030 does not decode; older files
// written that way read so here too.
QString fromGbk(QByteArrayView bytes)
{
    QStringDecoder decoder = gb18030Decoder();
    QString text;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); i += gbCharLength(bytes, i)) {
        if (static_cast<uchar>(bytes[i]) != euroByte)
            continue;
        text += decoder.decode(bytes.sliced(start, i - start));
        text += QChar(euroSign);
        start = i + 1;
    }
    text += decoder.decode(bytes.sliced(start));
    return text;
}

// GBK is the one- and two-byte part of GB18030, so one codec serves both ways and every GBK code survives a
// round trip; a character GB18030 writes in four bytes is not in GBK.
QByteArray toGbk(QStringView text)
{
    const QByteArray gb18030 = gb18030Encoder().encode(withLoneSurrogatesAsQuestionMarks(text));
    QByteArray gbk;
    gbk.reserve(gb18030.size());
    for (qsizetype i = 0; i < gb18030.size();) {
        const qsizetype length = gbCharLength(gb18030, i);
        if (length == 4)
            gbk += '?';
        else
            gbk += gb18030.sliced(i, length);
        i += length;
    }
    return gbk;
}

QString throughGbk(QStringView text)
{
    return fromGbk(toGbk(text));
}

QString charsetFlag(QByteArrayView page)
{
    const bool utf8 = page.contains("charset=utf-8") || page.contains("charset=UTF-8");
    return utf8 ? u"1"_s : u"0"_s;
}

namespace {
constexpr qsizetype utf8PieceBytes = 64 * 1024;

// Where a piece of at least utf8PieceBytes from `from` may end: just after an ASCII byte, which ends whatever came
// before it and after which a decoder starts afresh; without one, the page's end.
qsizetype utf8PieceEnd(QByteArrayView page, qsizetype from)
{
    for (qsizetype end = from + utf8PieceBytes; end < page.size(); ++end) {
        if (static_cast<unsigned char>(page[end - 1]) < 0x80)
            return end;
    }
    return page.size();
}

// A UTF-8 page a piece at a time: a page of many megabytes never has all its intermediate forms at once (the
// GB18030 encoder alone reserves four bytes per character). Pieces end after ASCII bytes, so each decodes as it would
// within the page.
template <typename Result, typename Convert> Result inUtf8Pieces(QByteArrayView page, Convert convert)
{
    Result converted;
    for (qsizetype from = 0; from < page.size();) {
        const qsizetype end = utf8PieceEnd(page, from);
        converted += convert(fromUtf8(page.sliced(from, end - from)));
        from = end;
    }
    return converted;
}
} // namespace

QString decodePage(QByteArrayView page, QStringView charsetFlag)
{
    return charsetFlag == u"1" ? inUtf8Pieces<QString>(page, throughGbk) : fromGbk(page);
}

QByteArray utf8ToGbk(QByteArrayView page)
{
    return inUtf8Pieces<QByteArray>(page, toGbk);
}

QString fromUtf8(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

QString clearhtml(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'<') {
            i = text.indexOf(u'>', i);
            if (i < 0)
                break;
        } else if (text[i] != u'>') {
            plain += text[i];
        }
    }
    return plain;
}

QString clearzy(QStringView text)
{
    return text.toString().replace(u"&amp;"_s, u"&"_s);
}

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

namespace {
QStringView blanksTrimmed(QStringView text)
{
    while (!text.isEmpty() && isBlankOrControl(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlankOrControl(text.back()))
        text.chop(1);
    return text;
}
} // namespace

QString trimBlanks(QStringView text)
{
    return blanksTrimmed(text).toString();
}

QString trimBlanks(const QString& text)
{
    const QStringView trimmed = blanksTrimmed(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QString cutGbkBytes(QStringView text, int maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype units = codePointLength(text, end);
        bytes += toGbk(text.sliced(end, units)).size();
        if (bytes > maxBytes)
            break;
        end += units;
    }
    return text.first(end).toString();
}

QString cutUtf8Bytes(QStringView text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype units = codePointLength(text, end);
        bytes += text.sliced(end, units).toUtf8().size();
        if (bytes > maxBytes)
            break;
        end += units;
    }
    return text.first(end).toString();
}

int gbkByteLength(QStringView text)
{
    return static_cast<int>(toGbk(text).size());
}

QString elide(QStringView text, int maxChars)
{
    if (text.size() <= maxChars)
        return text.toString();
    QStringView kept = text.first(maxChars);
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1); // never leave half of a surrogate pair
    return kept.toString() + u"..."_s;
}

QString shortenGbk(QStringView text, int maxBytes, int keptBytes)
{
    if (gbkByteLength(text) <= maxBytes)
        return text.toString();
    return cutGbkBytes(text, keptBytes) + QStringLiteral("...");
}

} // namespace Text
