/*
 * Maps RTF font character sets to Windows code pages and decodes 8-bit RTF text under a code page.
 * Code page 936 goes to the program's GBK decoder, 1252 to a local table, and other code pages to
 * Qt's converters. Anything Qt cannot convert falls back to 1252.
 */
#include "briefing/RtfCodepages.h"

#include "base/text/Text.h"

#include <QStringDecoder>
#include <array>

namespace RtfCodepages {

namespace {

struct CharsetCodepage {
    int charset;
    int codepage;
};

// Character set 1 is deliberately absent, so it falls through to the document's code page, as does
// any set not listed.
constexpr std::array charsetCodepages{
    CharsetCodepage{0, westernEuropean},
    CharsetCodepage{2, westernEuropean},
    CharsetCodepage{128, 932},
    CharsetCodepage{129, 949},
    CharsetCodepage{134, simplifiedChinese},
    CharsetCodepage{136, 950},
    CharsetCodepage{161, 1253},
    CharsetCodepage{162, 1254},
    CharsetCodepage{163, 1258},
    CharsetCodepage{177, 1255},
    CharsetCodepage{178, 1256},
    CharsetCodepage{186, 1257},
    CharsetCodepage{204, 1251},
    CharsetCodepage{222, 874},
    CharsetCodepage{238, 1250},
};

// Where code page 1252 differs from Latin-1 (0x80 to 0x9F); its five unassigned bytes keep their Latin-1 value.
constexpr std::array<char16_t, 32> windows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes below 0x80 and from 0xA0 up keep their own value as the code point, for example 0x41 gives
// U+0041; only 0x80 to 0x9F go through the table, indexed from 0x80.
QString fromWindows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text += value >= 0x80 && value < 0xA0 ? QChar(windows1252High[value - 0x80]) : QChar(char16_t(value));
    }
    return text;
}

} // namespace

int ofCharset(int charset, int documentCodepage)
{
    // A linear search over fifteen entries; the first match wins. For example, ofCharset(1, 1252)
    // finds nothing and returns 1252.
    for (const CharsetCodepage& known : charsetCodepages) {
        if (known.charset == charset)
            return known.codepage;
    }
    return documentCodepage;
}

QString decode(QByteArrayView bytes, int codepage)
{
    if (codepage == simplifiedChinese)
        return Text::fromGbk(bytes);
    if (codepage != westernEuropean) {
        // The codec name is "windows-" followed by the number, such as "windows-1251". With
        // Stateless, each call decodes its bytes alone, with no state carried between calls.
        QStringDecoder decoder(QByteArray("windows-" + QByteArray::number(codepage)).constData(),
                               QStringConverter::Flag::Stateless);
        // A decoder is invalid when this Qt build has no such codec, and the text then reads as
        // 1252 below.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return fromWindows1252(bytes);
}

} // namespace RtfCodepages
