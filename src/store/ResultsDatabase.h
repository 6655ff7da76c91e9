#pragma once

#include "model/Records.h"
#include "store/StoreEngine.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <utility>

class DatabaseError final : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& what, QString engineCode = {})
        : std::runtime_error(what)
        , m_engineCode(std::move(engineCode))
    {}
    // The engine's own code of the failure (SQLite's result code, PostgreSQL's SQLSTATE); empty when none was given.
    const QString& engineCode() const { return m_engineCode; }

private:
    QString m_engineCode;
};

// Dates of the display window: one day (from == to, queried with "=") or a range of days.
struct DateWindow {
    QDate from;
    QDate to;
    bool singleDay() const { return from == to; }
};

// The results database: the SQLite file zxly.dat, or a PostgreSQL store that several watchers share. One
// connection, used on the UI thread only; every statement goes through the dialect of its engine. The statements of
// each family of tables are in a class of their own (StoredHits, StoredWatchedUsers, BriefingMaterial,
// StoredForumDirectory, StoredParameters, StoreStatistics, PushOutbox) on this connection.
// Every method throws DatabaseError when a statement fails.
class ResultsDatabase final {
public:
    struct OpenResult {
        bool created = false; // a new file was made with all nine tables (a file without tables counts as new)
        bool cityTableExisted = false;
        bool directoryTablesAdded = false; // city, cityleibie or citybase was created now
    };

    explicit ResultsDatabase(QString connectionName = QStringLiteral("zxly"));
    ~ResultsDatabase();
    ResultsDatabase(const ResultsDatabase&) = delete;
    ResultsDatabase& operator=(const ResultsDatabase&) = delete;

    static QString fileName() { return QStringLiteral("zxly.dat"); }
    // The store of a run: the one at the database address when one is given, else the data directory's file.
    static QString location(const QString& dataDir, const QString& databaseAddress);
    // PRAGMA user_version (a PostgreSQL store's schema_version) with every schema step of this build.
    static constexpr int latestSchemaVersion = 4;

    // Opens the store at location (a file path or a DatabaseAddress), creating it with every table, or adds the
    // tables an older or half-made one lacks; then brings its schema to the latest version.
    OpenResult openOrCreate(const QString& location);
    bool isOpen() const;
    QSqlDatabase connection() const;
    // A PostgreSQL store holds the hits of every watcher that shares it; the SQLite file is this watcher's own.
    bool isShared() const;

    // Runs one statement of the program's dialect with its :pk1, :pk2 ... values bound in order;
    // QDate and QTime values are bound as their stored text, a null QString as an empty text.
    void exec(const QString& statement, const QList<QVariant>& values = {});

private:
    QSqlDatabase connectionFor(StoreEngine engine);

    QString m_connectionName;
};
