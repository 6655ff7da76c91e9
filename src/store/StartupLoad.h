#pragma once

#include "model/AppSettings.h"
#include "model/Findings.h"
#include "model/HitGridModel.h"
#include "model/Records.h"
#include "store/ResultsDatabase.h"

#include <QList>
#include <QString>
#include <optional>

// The unattended-restart setting: first character on/off, the rest the hours.
struct RestartSetting {
    QString onOff = QStringLiteral("0");
    QString hours = QStringLiteral("0");
    bool isOn() const { return onOff != QLatin1String("0"); }
};

template <typename Record> using LoadedRow = HitRow<Record>;

// The last IDs of data and personr seen: a look at a shared store's newer rows begins after them.
struct StoredIds {
    qint64 hit = 0;
    qint64 watchedUserPost = 0;
};

// Grid rows of stored hits, a list for each grid.
struct StoredHitRows {
    QList<LoadedRow<WatchedUserHit>> watchedUserRows;
    QList<LoadedRow<TitleRow>> titleRows;
    QList<LoadedRow<ContentHit>> contentRows;
    QList<LoadedRow<MicroblogHit>> microblogRows;
};

// What the start-up load found. It is filled step by step, so after an error it holds what loaded until then.
struct StartupContent : StoredHitRows {
    bool databaseOpen = false;
    bool directoryTablesFlag = false;     // the city table existed before this start
    bool directoryDownloadNeeded = false; // new directory tables were made: fetch the forum directory
    RestartSetting restart;
    QList<WatchedUser> watchedUsers;
    QString watchedUserSummary; // for Label47
    StoredIds lastIds;          // the newest before the rows were read: a shared store's later rows come after them
    bool smsTableRead = false;
    std::optional<QString> smsPhone; // set when sj has a row
    bool completed = false;
    std::optional<DatabaseError> failure; // what stopped the load before it completed
};

// The days a display window shows, ending on the given day.
DateWindow displayWindow(DisplayWindow setting, QDate today);
// The long time "H:mm:ss" of a stored "HH:mm:ss", as the grids and records show it.
QString longTimeOfStored(const QString& storedTime);

// Opens or creates the store at path (zxly.dat, or a DatabaseAddress) and loads the hits of the display window. Never
// throws: a failure ends the load with a log line, keeping what loaded until then.
StartupContent getcount(ResultsDatabase& db, const QString& path, const AppSettings& settings, QDate today);

// The rows stored after the given IDs (by other watchers of a shared store), made as the load makes its rows; newest
// becomes the last IDs read (at least after). Throws DatabaseError.
StoredHitRows rowsStoredAfter(ResultsDatabase& db, StoredIds after, StoredIds& newest, const AppSettings& settings,
                              QDate today);
