#pragma once

#include <QString>

class DatabaseError;
class Dialogs;

// The results file zxly.dat as the start finds it, told by its first bytes before it is opened. The configuration
// files are read as the Windows program wrote them, and its Jet database may come along with them: that file, or
// any other that is not an SQLite database, is never opened, changed or deleted, but set aside under a name of its
// own, and the run starts with a new store.
namespace ResultsFile {
enum class Kind {
    New,        // missing, or empty: SQLite takes an empty file for a new database
    Sqlite,     // begins with "SQLite format 3\0"
    Jet,        // "Standard Jet DB" (Jet 3 and 4, .mdb) or "Standard ACE DB" (Access) at byte 4
    Unknown,    // anything else
    Unreadable, // its first bytes cannot be read; the open that follows says why
};

Kind kindOf(const QString& path);
// Where a file of this kind is set aside: path.jet (path.unknown), or the first of path.jet.1, path.jet.2 ... that
// is not taken.
QString asideName(const QString& path, Kind kind);
// A Jet or unknown file at path is renamed to its aside name; a box and a log line say what it is, where it is now
// and that a new store is made. False when it cannot be moved: the box says why, and the store cannot be opened.
bool setAsideIfForeign(const QString& path, Dialogs& dialogs);
// The box when the results file cannot be opened (locked, damaged): it stays where it is, and the program ends.
void reportUnopenable(const QString& path, const DatabaseError& error, Dialogs& dialogs);
} // namespace ResultsFile
