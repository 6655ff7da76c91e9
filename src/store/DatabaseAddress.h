#pragma once

#include <QString>
#include <optional>

// Where a shared PostgreSQL store is: postgresql://user[:password]@host[:port]/dbname. Anything else given as a
// store's location is the path of an SQLite file.
struct DatabaseAddress {
    QString user;
    QString password; // a secret: never logged nor shown
    QString host;
    int port = 5432;
    QString database;

    static bool isAddress(const QString& location);
    // Empty when the text is not an address of that form.
    static std::optional<DatabaseAddress> parse(const QString& location);
    // The location as the log and error messages show it: an address with its password masked, a path as it is.
    static QString shown(const QString& location);
};
