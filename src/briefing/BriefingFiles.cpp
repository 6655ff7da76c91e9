/*
 * Reads and writes briefing files and the template file, showing each failure through the dialogs.
 * A template file is loaded when it exists; otherwise it is built, saved and announced. Renewing
 * rebuilds the template and overwrites the file, and storing overwrites it with the document being
 * edited.
 */
#include "briefing/BriefingFiles.h"

#include "base/log/LogCategories.h"
#include "base/platform/Dialogs.h"
#include "base/platform/FileNames.h"
#include "base/text/Text.h"
#include "briefing/BriefingTemplate.h"
#include "briefing/RtfReader.h"
#include "briefing/RtfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
// mkpath also makes any missing parents. Callers ignore the result, because a later save reports
// the failure.
bool makeFolderOf(const QString& path)
{
    return QDir().mkpath(QFileInfo(path).absolutePath());
}
} // namespace

bool BriefingFiles::save(const QTextDocument& document, const QString& path, Dialogs& dialogs)
{
    const QByteArray rtf = toRtf(document);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves any old file whole; a short write counts as a failure.
    if (file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size() && file.commit())
        return true;
    dialogs.fail(file.errorString());
    return false;
}

bool BriefingFiles::load(QTextDocument& document, const QString& path, Dialogs& dialogs)
{
    document.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs.fail(file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Bytes that fromRtf rejects still load, so an old plain-text briefing opens as text instead
    // of failing.
    if (!fromRtf(bytes, document)) {
        qCInfo(lcBriefing) << "not RTF, taken as text:" << path;
        document.setPlainText(Text::fromGbk(bytes));
    }
    document.clearUndoRedoStacks(); // the file is where editing starts
    return true;
}

QString BriefingFiles::withRtfSuffix(const QString& chosen)
{
    return FileNames::withSuffix(chosen, u".rtf");
}

BriefingTemplateFile::BriefingTemplateFile(QString path, Dialogs& dialogs)
    : m_path(std::move(path))
    , m_dialogs(dialogs)
{}

void BriefingTemplateFile::prepare(QTextDocument& document)
{
    makeFolderOf(m_path); // a folder that cannot be made fails the writing, which shows why
    // A file that exists but cannot be read leaves the document empty, and load has already shown
    // why.
    if (QFileInfo::exists(m_path)) {
        BriefingFiles::load(document, m_path, m_dialogs);
        return;
    }
    BriefingTemplate::build(document);
    // save has already shown the failure, so the user is not also told where a file lies that was
    // never written.
    if (!BriefingFiles::save(document, m_path, m_dialogs))
        return;
    const QFileInfo file(m_path);
    m_dialogs.inform(u"首次运行舆情简报模块，系统自动生成的简报模板被存放到：\n "_s +
                     QDir::toNativeSeparators(file.absolutePath()) + u" 文件夹，文件名为："_s + file.fileName());
}

void BriefingTemplateFile::renew(QTextDocument& document)
{
    BriefingTemplate::build(document);
    BriefingFiles::save(document, m_path, m_dialogs);
}

bool BriefingTemplateFile::store(const QTextDocument& document)
{
    // The folder is made as in prepare, so storing works even without a prior prepare.
    makeFolderOf(m_path);
    return BriefingFiles::save(document, m_path, m_dialogs);
}
