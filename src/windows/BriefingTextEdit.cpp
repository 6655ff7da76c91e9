#include "windows/BriefingTextEdit.h"

#include "briefing/BriefingPicture.h"
#include "briefing/BriefingTemplate.h"

#include <QImage>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
constexpr int innerMargin = 85; // left and right, as on a printed page
} // namespace

BriefingTextEdit::BriefingTextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    document()->setDefaultFont(BriefingTemplate::editorFormat().font());
    setViewportMargins(innerMargin, 0, innerMargin, 0);
    // The margins belong to the page: white like the text area.
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, page.color(QPalette::Base));
    setPalette(page);
    connect(this, &QTextEdit::textChanged, this, &BriefingTextEdit::keepEditorFormatWhenEmpty);
    keepEditorFormatWhenEmpty();
}

bool BriefingTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void BriefingTextEdit::insertFromMimeData(const QMimeData* source)
{
    const QImage picture = qvariant_cast<QImage>(source->imageData());
    if (picture.isNull()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    BriefingPicture::insert(cursor, picture);
    setTextCursor(cursor);
}

// Emptied, the document keeps the formats of its last paragraph and the editor forgets its character format; typing
// there starts again from the editor's own formats. The change joins the edit that emptied the document, so one undo
// takes both back, and a document with nothing to undo gets nothing to undo from it.
void BriefingTextEdit::keepEditorFormatWhenEmpty()
{
    if (m_formattingEmpty || !document()->isEmpty())
        return;
    const QScopedValueRollback formatting(m_formattingEmpty, true);
    const QTextCharFormat characters = BriefingTemplate::editorFormat();
    QTextCursor cursor = textCursor();
    QTextBlockFormat paragraph = cursor.blockFormat();
    if (paragraph.alignment() != Qt::AlignHCenter || cursor.blockCharFormat() != characters) {
        paragraph.setAlignment(Qt::AlignHCenter);
        QTextDocument& text = *document();
        const bool undoRedo = text.isUndoRedoEnabled();
        if (undoRedo && text.isUndoAvailable()) {
            cursor.joinPreviousEditBlock();
        } else {
            text.setUndoRedoEnabled(false);
            cursor.beginEditBlock();
        }
        cursor.setBlockFormat(paragraph);
        cursor.setBlockCharFormat(characters);
        cursor.endEditBlock();
        text.setUndoRedoEnabled(undoRedo);
    }
    if (currentCharFormat() != characters)
        setCurrentCharFormat(characters);
}
