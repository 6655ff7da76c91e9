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

// The export of a result list: the save dialog (proposing "网络舆情监控数据" and today's date), the file and
// the message of its outcome.
void sendtoexcel(Dialogs& dialogs, const SpreadsheetTable& table);
