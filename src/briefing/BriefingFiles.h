#pragma once

#include <QString>

class Dialogs;
class QTextDocument;

// Briefings are RTF files. A failure is shown with its own error text and the answer is false.
namespace BriefingFiles {
bool save(const QTextDocument& document, const QString& path, Dialogs& dialogs);
// The document is emptied first, so after a failure it stays empty. A file that is not RTF is taken as GBK text,
// as a rich-text editor takes plain text.
bool load(QTextDocument& document, const QString& path, Dialogs& dialogs);
// The name chosen in a save dialog with ".rtf" added, unless it already ends with it.
QString withRtfSuffix(const QString& chosen);
} // namespace BriefingFiles

// The template file: the briefing each opening of the editor starts from.
class BriefingTemplateFile final {
public:
    BriefingTemplateFile(QString path, Dialogs& dialogs);

    // The folder is made when missing; the file is read, or, on the first run, written with the default template,
    // and the user is told where it lies.
    void prepare(QTextDocument& document);
    // "新建": the default template, written to the file without a word.
    void renew(QTextDocument& document);
    // The document becomes the template of the next opening.
    bool store(const QTextDocument& document);
    const QString& path() const { return m_path; }

private:
    QString m_path;
    Dialogs& m_dialogs;
};
