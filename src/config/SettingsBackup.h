#pragma once

#include "config/ConfigFiles.h"

#include <QString>

class Dialogs;

// The settings backup: an SQLite file holding the lines of the keyword rules, forum sites, parameters and
// microblog pages in the tables t1 to t4, with its version in ver. The microblog keywords and the search-engine
// switches are not part of it.
class SettingsBackup final {
public:
    explicit SettingsBackup(ConfigFiles files);

    static QString version() { return QStringLiteral("3.0"); }

    // Writes the four files' lines into the backup at path, creating it, or emptying and refilling an existing
    // one (adding t4 to an older backup). False on any failure, which leaves an existing backup as it was.
    bool exportTo(const QString& path) const;
    // Rewrites the four files from the backup at path, a trimmed row to a line. False when the file is not a backup
    // of this version, holds a row of more than one line or cannot be read; no configuration file is changed then.
    bool importFrom(const QString& path) const;

private:
    ConfigFiles m_files;
};

// "导出设置" and "导入设置" of the parameters window: the file dialog, the backup and the program's message boxes.
void exportSettings(Dialogs& dialogs, const ConfigFiles& files);
void importSettings(Dialogs& dialogs, const ConfigFiles& files);
