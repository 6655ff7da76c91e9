#pragma once

#include <QByteArrayView>
#include <QString>

// The Windows code pages behind RTF's 8-bit text: a font's \fcharsetN names one, \ansicpgN names the document's.
namespace RtfCodepages {

inline constexpr int westernEuropean = 1252;
inline constexpr int simplifiedChinese = 936;

// The code page of a font character set; the document's own for 1 (the default set) and for sets Windows never
// gave a code page.
int ofCharset(int charset, int documentCodepage);

// 936 through the program's GBK decoder, 1252 by its table, others by Qt's converters; a code page Qt cannot
// convert reads as 1252.
QString decode(QByteArrayView bytes, int codepage);

} // namespace RtfCodepages
