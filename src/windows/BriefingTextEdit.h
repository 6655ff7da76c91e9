#pragma once

#include <QTextEdit>

// The briefing's editor: a picture pasted from the clipboard (a ranking chart) becomes an image resource of the
// document, which the RTF writer takes along. An empty document writes in the editor's own format: red, bold
// 华文中宋, centred.
class BriefingTextEdit final : public QTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BriefingTextEdit)

public:
    explicit BriefingTextEdit(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void keepEditorFormatWhenEmpty();

    bool m_formattingEmpty = false;
};
