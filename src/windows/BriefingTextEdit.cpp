#include "windows/BriefingTextEdit.h"

#include "briefing/BriefingPicture.h"
#include "briefing/BriefingTemplate.h"

#include <QImage>
#include <QMimeData>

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
