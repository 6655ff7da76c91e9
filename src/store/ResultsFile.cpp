/*
 * Sorts the results file by its first bytes, sets a Jet or unrecognised file aside under a name
 * not yet taken, and words the boxes for a file the program cannot use. setAsideIfForeign runs
 * kindOf, and then asideName for a foreign file, before the store is opened, so the file is only
 * renamed and never opened. reportUnopenable turns a DatabaseError's engine code into a reason the
 * user can act on.
 */
#include "store/ResultsFile.h"

#include "base/log/LogCategories.h"
#include "base/platform/Dialogs.h"
#include "store/ResultsDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
const QByteArray sqliteHeader("SQLite format 3\0", 16);
constexpr qsizetype jetTextAt = 4;
const QByteArray jetText("Standard Jet DB");
const QByteArray aceText("Standard ACE DB");

// A dangling symbolic link makes exists() false but still holds the name, so it counts as taken
// too.
bool taken(const QString& name)
{
    const QFileInfo info(name);
    return info.exists() || info.isSymLink();
}

// The engine code is kept as text, so each numeric code is compared in its decimal form.
bool hasEngineCode(const DatabaseError& error, std::initializer_list<int> codes)
{
    for (const int code : codes) {
        if (error.engineCode() == QString::number(code))
            return true;
    }
    return false;
}

QString reasonOf(const DatabaseError& error)
{
    // Busy or locked, and corrupt or not a database, get their own reasons; any other error shows
    // its own text.
    if (hasEngineCode(error, {SQLITE_BUSY, SQLITE_LOCKED}))
        return u"文件正被其他程序使用，请关闭该程序后重新启动本程序。"_s;
    if (hasEngineCode(error, {SQLITE_CORRUPT, SQLITE_NOTADB}))
        return u"文件已损坏，请从备份中恢复该文件。"_s;
    return QString::fromStdString(error.what());
}
} // namespace

ResultsFile::Kind ResultsFile::kindOf(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return Kind::New;
    if (!file.open(QIODevice::ReadOnly))
        return Kind::Unreadable;
    // Up to 19 bytes are read (4 + 15), which covers both the 16-byte SQLite header and the Jet or
    // ACE text at byte 4. An 8-byte file matches neither and is Unknown.
    const QByteArray head = file.read(jetTextAt + jetText.size());
    if (file.error() != QFileDevice::NoError)
        return Kind::Unreadable;
    // SQLite takes an empty file as a new database.
    if (head.isEmpty())
        return Kind::New;
    if (head.startsWith(sqliteHeader))
        return Kind::Sqlite;
    const QByteArray text = head.mid(jetTextAt);
    return text == jetText || text == aceText ? Kind::Jet : Kind::Unknown;
}

QString ResultsFile::asideName(const QString& path, Kind kind)
{
    const QString first = path + (kind == Kind::Jet ? u".jet"_s : u".unknown"_s);
    QString name = first;
    // If zxly.dat.jet and zxly.dat.jet.1 both exist, the name is zxly.dat.jet.2.
    for (int number = 1; taken(name); ++number)
        name = first + u'.' + QString::number(number);
    return name;
}

bool ResultsFile::setAsideIfForeign(const QString& path, Dialogs& dialogs)
{
    const Kind kind = kindOf(path);
    // New, Sqlite and Unreadable files stay in place for the open that follows.
    if (kind != Kind::Jet && kind != Kind::Unknown)
        return true;
    const QString name = QFileInfo(path).fileName();
    const QString what = kind == Kind::Jet ? u"是Windows版程序的Access数据库"_s : u"不是本程序的数据库"_s;
    const QString aside = asideName(path, kind);
    QFile file(path);
    if (!file.rename(aside)) {
        qCCritical(lcStore) << path << "is not an SQLite database and cannot be moved to" << aside << ":"
                            << file.errorString();
        dialogs.fail(u"数据库文件"_s + name + what + u"，本程序不能使用，也无法将它改名：\n "_s +
                     QDir::toNativeSeparators(path) + u"\n原因："_s + file.errorString() +
                     u"\n该文件仍在原处，程序将退出。"_s);
        return false;
    }
    qCWarning(lcStore).noquote() << u"%1 %2: moved unchanged to %3, and a new store is made"_s.arg(
        path, kind == Kind::Jet ? u"is the Windows program's Jet (Access) database"_s : u"is not an SQLite database"_s,
        aside);
    dialogs.inform(u"数据库文件"_s + name + what + u"，本程序不能使用。该文件没有被改动，已改名为：\n "_s +
                   QDir::toNativeSeparators(aside) + u"\n系统已新建数据库文件"_s + name +
                   u"，搜索到的记录将存放在新文件中。"_s);
    return true;
}

void ResultsFile::reportUnopenable(const QString& path, const DatabaseError& error, Dialogs& dialogs)
{
    qCCritical(lcStore) << "the results file" << path << "cannot be opened, the program ends:" << error.what();
    dialogs.fail(u"无法打开数据库文件：\n "_s + QDir::toNativeSeparators(path) + u"\n原因："_s + reasonOf(error) +
                 u"\n该文件仍在原处，程序将退出。"_s);
}
