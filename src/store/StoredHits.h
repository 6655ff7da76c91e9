#pragma once

#include "model/Records.h"
#include "store/ResultsDatabase.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// How a grid row finds its stored hit: by link, and a microblog row by link and title together, since the
// messages of one page share its link. The first match (by ID) is the row's record.
struct HitKey {
    QString link;
    std::optional<QString> title;
};

// The stored hits (table data). On the store's connection, on the UI thread; every method throws DatabaseError
// when a statement fails.
class StoredHits final {
public:
    explicit StoredHits(ResultsDatabase& database);

    ResultsDatabase& database() { return m_database; }

    // The newest ID of data (0 for an empty table), and the rows stored after an ID, oldest first: what other
    // watchers of a shared store have stored since.
    qint64 lastHitId();
    QList<StoredHit> hitsAfter(qint64 id);
    // Adds 读取否 to data when missing; true when it was added.
    bool ensureReadMarkColumn();
    // Hands each hit of the window to take, newest first, without keeping the rows.
    void forEachHit(DateWindow window, const std::function<void(const FoundPost&)>& take);

    // The stored hit with this link, if any ("select * from data where 帖子链接=:pk1").
    std::optional<FoundPost> findHitByLink(const QString& link);
    // Stores the hit unless its post is stored already (by this watcher or another one sharing the store): false
    // then, with nothing changed.
    bool insertHit(const FoundPost& post);

    std::optional<FoundPost> findHit(const HitKey& key);
    // 读取否 := "1" on the key's stored hit; false when there is none.
    bool markHitRead(const HitKey& key);

    // The records browser and the keyword view: hits with their IDs, newest first, and what is done to one by its ID.
    QList<StoredHit> hitsBetween(QDate from, QDate to);
    // Hits of the days whose title matches a LIKE pattern.
    QList<StoredHit> hitsWithTitleLike(const QString& pattern, QDate from, QDate to);
    // Hits whose 关键字 is exactly this text: those of one day, and all of them.
    QList<StoredHit> hitsOfKeywordOn(const QString& keyword, QDate day);
    QList<StoredHit> hitsOfKeyword(const QString& keyword);
    std::optional<FoundPost> findHitById(qint64 id);
    // False when no row has the ID (any more).
    bool markHitReadById(qint64 id);
    bool deleteHitById(qint64 id);
    // Empties data and personr together; the watched users, the briefing material and the rest stay. A shared
    // store is left as it is (DatabaseError): its hits are not this watcher's alone.
    void wipeHits();

private:
    ResultsDatabase& m_database;
};
