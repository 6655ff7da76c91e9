#pragma once

#include <QByteArray>

class QTextDocument;

// The document as RTF for Word and LibreOffice: each paragraph with its alignment, indents and spacing; each run
// of text with its font (a Chinese font also as the font of double-byte text, and a second font family as that
// font), size, colour, bold, italic, underline and strike-out; each picture as PNG in its size in the document.
// Text beyond ASCII is written as Unicode, so no code page can garble it.
QByteArray toRtf(const QTextDocument& document);
