#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text at the program's edges is GBK; inside it is QString. Matching always runs on decoded text.
namespace Text {

// GB18030 decoding (a superset of GBK and GB2312, so GBK-only characters such as 镕 survive).
QString fromGbk(QByteArrayView bytes);
// GBK encoding with the decoder's own table, so fromGbk's text comes back byte for byte; a character GBK lacks
// (and a lone surrogate) becomes "?".
QByteArray toGbk(QStringView text);
// Round trip through GBK: what the program can hold of a text.
QString throughGbk(QStringView text);

// "1" when the page contains "charset=utf-8" or "charset=UTF-8" exactly, else "0".
QString charsetFlag(QByteArrayView page);
// A page's text in working form: flag "1" decodes UTF-8 and narrows to what GBK can hold, else GBK.
QString decodePage(QByteArrayView page, QStringView charsetFlag);
// toGbk(fromUtf8(page)), converted a piece at a time as decodePage does.
QByteArray utf8ToGbk(QByteArrayView page);
// UTF-8 to UTF-16 with the usual replacement of invalid sequences.
QString fromUtf8(QByteArrayView bytes);

// Drops every "<...>" span, every stray ">", and everything from an unclosed "<" on.
QString clearhtml(QStringView text);
// Replaces every "&amp;" by "&"; other entities stay.
QString clearzy(QStringView text);

// The program's trimming: blanks (U+0020) and control characters below it, and nothing else, so a title
// indented with full-width spaces (U+3000) or no-break spaces (U+00A0) keeps them.
bool isBlankOrControl(QChar c);
QString trimBlanks(QStringView text);
// A text with nothing to trim comes back shared, not copied: the grids keep their cells for the whole run.
QString trimBlanks(const QString& text);

// Cuts to at most maxBytes bytes of toGbk, never inside a double-byte character or a surrogate pair.
QString cutGbkBytes(QStringView text, int maxBytes);
int gbkByteLength(QStringView text);
// Cuts to at most maxBytes bytes of UTF-8, never inside a character or a surrogate pair.
QString cutUtf8Bytes(QStringView text, qsizetype maxBytes);
// A label text longer than maxBytes GBK bytes becomes its first keptBytes followed by "...".
QString shortenGbk(QStringView text, int maxBytes, int keptBytes);
// Texts longer than maxChars UTF-16 characters become their first maxChars followed by "..."
// (one fewer where the cut would split a surrogate pair).
QString elide(QStringView text, int maxChars);

} // namespace Text
