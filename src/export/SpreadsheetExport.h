#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Dialogs;

// One sheet of text cells: the header row, then the data rows.
struct SpreadsheetTable {
    QStringList header;
    QList<QStringList> rows;
};

struct SpreadsheetFailure {
    bool fileUnwritable = false; // the file could not be created or replaced
    QString text;                // what went wrong otherwise
};

// Writes the table as the one sheet of an .xlsx file, whole or not at all: an existing file is replaced only
// by a complete one. Nothing when it was written.
std::optional<SpreadsheetFailure> writeSpreadsheet(const QString& path, const SpreadsheetTable& table);

// What the save dialog of an export offers: the proposed name, which today's date follows, and the filter.
struct ExportFileChoice {
    QString namePrefix = QStringLiteral("网络舆情监控数据");
    QString filter = QStringLiteral("*.xlsx");
};

// The export of a result list: the save dialog, the file (the chosen name, ".xlsx" added unless it ends so) and the
// message of its outcome.
void sendtoexcel(Dialogs& dialogs, const SpreadsheetTable& table, const ExportFileChoice& choice = {});
