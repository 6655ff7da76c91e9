#pragma once

#include <QByteArrayView>
#include <QString>

// Fonts that show pictures at 8-bit codes: in Symbol \'b7 is a bullet and "a" an alpha, in Wingdings \'a7 a small
// square. Writers declare them with any character set (OpenSymbol even as Japanese), so they are known by name. Word
// also writes their codes as the private-use characters U+F020 to U+F0FF.
namespace RtfSymbolFonts {

enum class Font { None, Symbol, Wingdings };

// Symbol and OpenSymbol, which stands in for it, read by the Symbol font's code; Wingdings by its own.
Font ofName(QStringView name);

// What the font shows for each byte; a code without a known counterpart reads as Windows-1252.
QString decode(QByteArrayView bytes, Font font);

// A private-use character U+F020 to U+F0FF as what the font shows for its low byte, when that is known; any other
// character stays as it is.
QChar fromPrivateUse(QChar character, Font font);

} // namespace RtfSymbolFonts
