#pragma once

#include <QByteArrayView>

class QTextDocument;

// Replaces the document's content with the RTF's: text in its fonts, sizes, colours, bold, italic, underline and
// strike-out; paragraphs with their alignment, indents and spacing; PNG, JPEG and bitmap pictures, which become
// image resources of the document. What else RTF can hold is passed over. Any input is safe: reading ends, takes
// memory in proportion to the input, and keeps what it could make out. False, with the document left empty, when
// the bytes do not start as RTF.
bool fromRtf(QByteArrayView rtf, QTextDocument& document);
