#include "config/SettingsBackup.h"

#include "base/log/LogCategories.h"
#include "base/platform/Dialogs.h"
#include "base/text/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The backup's tables of lines, each paired with the file it holds.
struct LineTable {
    QString name;
    QString fileName;
};

// In the order an export fills them.
const std::array<LineTable, 4>& lineTables()
{
    static const std::array<LineTable, 4> tables{{{u"t2"_s, ConfigFiles::sitesFile()},
                                                  {u"t1"_s, ConfigFiles::rulesFile()},
                                                  {u"t3"_s, ConfigFiles::parametersFile()},
                                                  {u"t4"_s, ConfigFiles::microblogPagesFile()}}};
    return tables;
}

QString createLineTableStatement(const QString& table)
{
    return u"create table "_s + table + u"(ID INTEGER PRIMARY KEY AUTOINCREMENT,t1 TEXT)"_s;
}

// A connection of its own to one backup file, removed again when it goes out of scope.
class BackupConnection final {
public:
    enum class Mode { ReadWrite, ReadOnly };

    BackupConnection(const QString& path, Mode mode)
        : m_name(u"settingsBackup"_s + QString::number(++s_opened))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(path);
        if (mode == Mode::ReadOnly)
            db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open())
            qCWarning(lcConfig) << "settings backup: cannot open" << path << db.lastError().text();
    }
    ~BackupConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    BackupConnection(const BackupConnection&) = delete;
    BackupConnection& operator=(const BackupConnection&) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    bool exec(const QString& statement) const
    {
        QSqlQuery query(db());
        if (query.exec(statement))
            return true;
        qCWarning(lcConfig) << "settings backup:" << statement << "failed:" << query.lastError().text();
        return false;
    }

    bool insertLines(const QString& table, const QStringList& lines) const
    {
        QSqlQuery query(db());
        if (!query.prepare(u"insert into "_s + table + u"(t1) values(:pk1)"_s)) {
            qCWarning(lcConfig) << "settings backup: cannot prepare the insert into" << table
                                << query.lastError().text();
            return false;
        }
        for (const QString& line : lines) {
            query.bindValue(u":pk1"_s, line);
            if (!query.exec()) {
                qCWarning(lcConfig) << "settings backup: insert into" << table << "failed:" << query.lastError().text();
                return false;
            }
        }
        return true;
    }

    // The column t1 of every row in ID order, or nothing when the table cannot be read.
    std::optional<QStringList> column(const QString& table) const
    {
        QSqlQuery query(db());
        if (!query.exec(u"select t1 from "_s + table + u" order by ID"_s)) {
            qCWarning(lcConfig) << "settings backup: cannot read" << table << query.lastError().text();
            return std::nullopt;
        }
        QStringList values;
        while (query.next())
            values.append(query.value(0).toString());
        return values;
    }

private:
    static inline std::atomic<int> s_opened{0};
    QString m_name;
};

bool createTables(const BackupConnection& backup)
{
    if (!backup.exec(u"create table ver(ID INTEGER PRIMARY KEY AUTOINCREMENT,t1 char(10))"_s))
        return false;
    for (const QString& table : {u"t1"_s, u"t2"_s, u"t3"_s, u"t4"_s}) {
        if (!backup.exec(createLineTableStatement(table)))
            return false;
    }
    return true;
}

// Backups of older versions have no t4; it is added to them.
bool emptyTables(const BackupConnection& backup)
{
    for (const QString& table : {u"ver"_s, u"t1"_s, u"t2"_s, u"t3"_s}) {
        if (!backup.exec(u"delete from "_s + table))
            return false;
    }
    if (backup.db().tables().contains(u"t4"_s))
        return backup.exec(u"delete from t4"_s);
    return backup.exec(createLineTableStatement(u"t4"_s));
}

bool fill(const BackupConnection& backup, const std::array<QStringList, 4>& lines)
{
    if (!backup.insertLines(u"ver"_s, {SettingsBackup::version()}))
        return false;
    for (std::size_t i = 0; i < lineTables().size(); ++i) {
        if (!backup.insertLines(lineTables()[i].name, lines[i]))
            return false;
    }
    return true;
}

QStringList trimmed(QStringList values)
{
    for (QString& value : values)
        value = Text::trimBlanks(value);
    return values;
}

// A row is one line of its file; a line break inside it would shift every line after it.
bool holdsLineBreak(const QStringList& rows)
{
    return std::any_of(rows.cbegin(), rows.cend(),
                       [](const QString& row) { return row.contains(u'\r') || row.contains(u'\n'); });
}

} // namespace

SettingsBackup::SettingsBackup(ConfigFiles files)
    : m_files(std::move(files))
{}

bool SettingsBackup::exportTo(const QString& path) const
{
    std::array<QStringList, 4> lines;
    for (std::size_t i = 0; i < lineTables().size(); ++i) {
        const auto read = readGbkLines(m_files.path(lineTables()[i].fileName));
        if (!read) {
            qCWarning(lcConfig) << "settings backup: cannot read" << lineTables()[i].fileName;
            return false;
        }
        lines[i] = *read;
    }
    const bool created = !QFileInfo::exists(path);
    bool exported = false;
    {
        const BackupConnection backup(path, BackupConnection::Mode::ReadWrite);
        QSqlDatabase db = backup.db();
        // One transaction: a failed export leaves an existing backup as it was.
        if (db.isOpen() && db.transaction()) {
            exported = (created ? createTables(backup) : emptyTables(backup)) && fill(backup, lines) && db.commit();
            if (!exported)
                db.rollback();
        }
    }
    if (!exported && created)
        QFile::remove(path);
    return exported;
}

bool SettingsBackup::importFrom(const QString& path) const
{
    // Opening a missing file would create an empty database.
    if (!QFileInfo(path).isFile()) {
        qCWarning(lcConfig) << "settings backup: no file" << path;
        return false;
    }
    std::array<QStringList, 4> lines;
    {
        const BackupConnection backup(path, BackupConnection::Mode::ReadOnly);
        const auto versions = backup.column(u"ver"_s);
        if (!versions)
            return false;
        if (versions->isEmpty() || Text::trimBlanks(versions->first()) != version()) {
            qCWarning(lcConfig) << "settings backup: refused version" << versions->value(0);
            return false;
        }
        for (std::size_t i = 0; i < lineTables().size(); ++i) {
            const auto values = backup.column(lineTables()[i].name);
            if (!values)
                return false;
            lines[i] = trimmed(*values);
            if (holdsLineBreak(lines[i])) {
                qCWarning(lcConfig) << "settings backup: a row of" << lineTables()[i].name << "holds a line break";
                return false;
            }
        }
    }
    for (std::size_t i = 0; i < lineTables().size(); ++i) {
        if (!writeGbkLines(m_files.path(lineTables()[i].fileName), lines[i])) {
            qCWarning(lcConfig) << "settings backup: cannot write" << lineTables()[i].fileName;
            return false;
        }
    }
    return true;
}

void exportSettings(Dialogs& dialogs, const ConfigFiles& files)
{
    const QString path = dialogs.chooseSaveFile({{}, {}, u"*.*"_s});
    if (path.isEmpty())
        return;
    // A failed export ends without a message, as the program always did; the log says why.
    if (SettingsBackup(files).exportTo(path))
        dialogs.inform(u"数据导出成功！"_s);
}

void importSettings(Dialogs& dialogs, const ConfigFiles& files)
{
    const QString path = dialogs.chooseOpenFile({{}, {}, u"*.*"_s});
    if (path.isEmpty())
        return;
    if (SettingsBackup(files).importFrom(path))
        dialogs.inform(u"导入数据成功。注意：重启本程序后导入数据才能生效。"_s);
    else
        dialogs.fail(u"导入数据错误，请确保导入文件版本及正确性！"_s);
}
