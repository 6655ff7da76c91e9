#include "export/SpreadsheetExport.h"

#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "base/platform/Dialogs.h"
#include "base/platform/FileNames.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {
SpreadsheetFailure unwritable()
{
    return {.fileUnwritable = true, .text = {}};
}

lxw_error writeRow(lxw_worksheet* sheet, lxw_row_t row, const QStringList& cells)
{
    for (qsizetype column = 0; column < cells.size(); ++column) {
        const lxw_error error = worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column),
                                                       cells[column].toUtf8().constData(), nullptr);
        if (error != LXW_NO_ERROR)
            return error;
    }
    return LXW_NO_ERROR;
}

lxw_error writeTable(lxw_worksheet* sheet, const SpreadsheetTable& table)
{
    lxw_error error = writeRow(sheet, 0, table.header);
    for (qsizetype row = 0; row < table.rows.size() && error == LXW_NO_ERROR; ++row)
        error = writeRow(sheet, static_cast<lxw_row_t>(row + 1), table.rows[row]);
    return error;
}

// The workbook is built in a scratch file, so the target never holds a half-written one.
std::optional<SpreadsheetFailure> buildWorkbook(const QString& file, const SpreadsheetTable& table)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(file).constData());
    if (!workbook)
        return unwritable();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    const lxw_error written = sheet ? writeTable(sheet, table) : LXW_ERROR_MEMORY_MALLOC_FAILED;
    // Closing also frees the workbook, so it happens whatever went wrong before.
    const lxw_error closed = workbook_close(workbook);
    if (written != LXW_NO_ERROR)
        return SpreadsheetFailure{.fileUnwritable = false, .text = QString::fromUtf8(lxw_strerror(written))};
    if (closed != LXW_NO_ERROR)
        return unwritable();
    return std::nullopt;
}

bool copyWhole(const QString& from, const QString& to)
{
    QFile source(from);
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(64 * 1024);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size())
            return false;
    }
    return target.commit();
}
} // namespace

std::optional<SpreadsheetFailure> writeSpreadsheet(const QString& path, const SpreadsheetTable& table)
{
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return unwritable();
    const QString built = scratch.filePath(u"export.xlsx"_s);
    if (std::optional<SpreadsheetFailure> failure = buildWorkbook(built, table))
        return failure;
    if (!copyWhole(built, path))
        return unwritable();
    return std::nullopt;
}

void sendtoexcel(Dialogs& dialogs, const SpreadsheetTable& table, const ExportFileChoice& choice)
{
    const QString proposed = choice.namePrefix + DateFormats::shortDate(Clock::today());
    const QString chosen = dialogs.chooseSaveFile({{}, FileNames::safeFileName(proposed), choice.filter});
    if (chosen.isEmpty())
        return;
    const std::optional<SpreadsheetFailure> failure = writeSpreadsheet(FileNames::withSuffix(chosen, u".xlsx"), table);
    if (!failure)
        dialogs.inform(u"成功地导出数据到电子表格！"_s);
    else if (failure->fileUnwritable)
        dialogs.fail(u"没有安装Micrsoft Excel 2000,或者未关闭原电子表格文件"_s);
    else
        dialogs.fail(failure->text);
}
