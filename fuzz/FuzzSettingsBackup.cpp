// The import of a settings backup whose rows come from the input: the files read back as the backup's rows
// (trimmed of blanks and controls, as GBK holds them), or, when the import is refused, stay as they were. A backup of
// another version, without one of its five tables or with a row of several lines is refused. The input is UTF-8: the
// tables ver, t1, t2, t3 and t4 in that order, separated by 0x1E (a table not reached is missing, an empty one has no
// rows); their rows separated by 0x1F; a row "\x1C" is NULL, one that begins with 0x1D a blob of the rest.

#include "FuzzInput.h"
#include "base/text/Text.h"
#include "config/ConfigFiles.h"
#include "config/SettingsBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <array>

using namespace Qt::StringLiterals;
using FuzzInput::require;

namespace {
const QStringList tables{u"ver"_s, u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s};

// What each line table of the backup rewrites.
const std::array<std::pair<QString, QString>, 4>& restoredFiles()
{
    static const std::array<std::pair<QString, QString>, 4> files{{{u"t1"_s, ConfigFiles::rulesFile()},
                                                                   {u"t2"_s, ConfigFiles::sitesFile()},
                                                                   {u"t3"_s, ConfigFiles::parametersFile()},
                                                                   {u"t4"_s, ConfigFiles::microblogPagesFile()}}};
    return files;
}

struct Table {
    QString name;
    QList<QVariant> rows;
};

QVariant rowValue(const QString& row)
{
    if (row == u"\x1c")
        return QVariant();
    if (row.startsWith(u'\x1d'))
        return row.sliced(1).toUtf8();
    return row;
}

QList<Table> read(QByteArrayView bytes)
{
    QList<Table> backup;
    const QStringList sections = Text::fromUtf8(bytes).split(u'\x1e');
    for (qsizetype i = 0; i < sections.size() && i < tables.size(); ++i) {
        Table table{tables[i], {}};
        if (!sections[i].isEmpty()) {
            for (const QString& row : sections[i].split(u'\x1f'))
                table.rows.append(rowValue(row));
        }
        backup.append(table);
    }
    return backup;
}

struct Scratch {
    QTemporaryDir dir;
    ConfigFiles files{dir.path()};
    QString backupPath = QDir(dir.path()).filePath(u"backup.dat"_s);
};

Scratch* scratch = nullptr;

void writeBackup(const QList<Table>& backup)
{
    QFile::remove(scratch->backupPath);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fuzz-backup"_s);
        db.setDatabaseName(scratch->backupPath);
        require(db.open(), "the backup file opens");
        QSqlQuery query(db);
        require(query.exec(u"PRAGMA journal_mode=OFF"_s) && query.exec(u"PRAGMA synchronous=OFF"_s),
                "the backup file is written without a journal");
        for (const Table& table : backup) {
            require(query.exec(u"create table "_s + table.name + u"(ID INTEGER PRIMARY KEY AUTOINCREMENT,t1 TEXT)"_s),
                    "a table of the backup is made");
            require(query.prepare(u"insert into "_s + table.name + u"(t1) values(?)"_s), "the insert is prepared");
            for (const QVariant& row : table.rows) {
                query.addBindValue(row);
                require(query.exec(), "a row of the backup is written");
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"fuzz-backup"_s);
}

QByteArray readRaw(const QString& path)
{
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "a configuration file is there");
    return file.readAll();
}

// The lines of the files as an import of the backup leaves them, or nothing when the backup is to be refused.
std::optional<std::array<QStringList, 4>> importedLines(const QList<Table>& backup)
{
    if (backup.size() < tables.size() || backup[0].rows.isEmpty() ||
        Text::trimBlanks(backup[0].rows[0].toString()) != SettingsBackup::version())
        return std::nullopt;
    std::array<QStringList, 4> lines;
    for (std::size_t i = 0; i < restoredFiles().size(); ++i) {
        for (const QVariant& row : backup[tables.indexOf(restoredFiles()[i].first)].rows) {
            const QString line = Text::trimBlanks(row.toString());
            if (line.contains(u'\r') || line.contains(u'\n'))
                return std::nullopt; // a row of several lines would shift the lines after it
            lines[i].append(Text::throughGbk(line));
        }
    }
    return lines;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzInput::quietLogs();
    static QCoreApplication application(*argc, *argv); // loads the SQLite driver
    static Scratch scratchFiles;
    scratch = &scratchFiles;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<Table> backup = read(FuzzInput::bytes(data, size));
    writeBackup(backup);
    std::array<QByteArray, 4> before;
    for (std::size_t i = 0; i < restoredFiles().size(); ++i) {
        const QString path = scratch->files.path(restoredFiles()[i].second);
        require(writeGbkLines(path, {u"旧的一行"_s, restoredFiles()[i].second}), "the old file is written");
        before[i] = readRaw(path);
    }

    const bool imported = SettingsBackup(scratch->files).importFrom(scratch->backupPath);
    const std::optional<std::array<QStringList, 4>> expected = importedLines(backup);
    require(imported == expected.has_value(), "a backup of this version with its five tables is imported");
    for (std::size_t i = 0; i < restoredFiles().size(); ++i) {
        const QString path = scratch->files.path(restoredFiles()[i].second);
        if (expected)
            require(readGbkLines(path) == (*expected)[i], "an imported file holds the backup's rows as its lines");
        else
            require(readRaw(path) == before[i], "a refused backup changes no file");
    }
    return 0;
}
