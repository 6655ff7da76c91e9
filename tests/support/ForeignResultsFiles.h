#pragma once

#include <QByteArray>

// Results files that are not the program's own: the Windows program's Jet database as it comes along with the
// configuration files, and what else may lie under its name.
namespace ForeignResultsFiles {
// The first 4 KB page of a Jet database: a version, the engine's name (Jet 3 and 4, or ACE) and binary data.
inline QByteArray jet(const char* engine = "Standard Jet DB")
{
    QByteArray bytes("\x00\x01\x00\x00", 4);
    bytes += engine;
    bytes += '\0';
    while (bytes.size() < 4096)
        bytes += char(bytes.size() * 37 % 251);
    return bytes;
}

// An SQLite file's header with the rest of its first page garbage.
inline QByteArray damagedSqlite()
{
    QByteArray bytes("SQLite format 3\0", 16);
    while (bytes.size() < 4096)
        bytes += char(0xA5 ^ (bytes.size() % 256));
    return bytes;
}
} // namespace ForeignResultsFiles
