#pragma once

#include "model/Findings.h"
#include "model/HitGridModel.h"
#include "model/Records.h"

#include <QSet>
#include <QString>

// What makes two rows of one grid the same hit, as the store's unique keys do: the values as they are stored.
QString sameHitKey(const TitleRow& row);
QString sameHitKey(const ContentHit& row);
QString sameHitKey(const MicroblogHit& row);
QString sameHitKey(const WatchedUserHit& row);

// The keys of the rows a grid shows, brought up to date from the rows it gained since the last look (grids only grow
// at the end), so that a hit shown once, by whichever way it came, is not shown again.
template <typename Record, typename Key> class ShownRows final {
public:
    using KeyOf = Key (*)(const Record&);

    ShownRows(const HitGrid<Record>& grid, KeyOf keyOf)
        : m_grid(grid)
        , m_keyOf(keyOf)
    {}

    bool contains(const Key& key)
    {
        update();
        return m_keys.contains(key);
    }
    // A key shown by a row about to be appended.
    void insert(const Key& key) { m_keys.insert(key); }

private:
    void update()
    {
        for (; m_keyedRows < m_grid.hitCount(); ++m_keyedRows)
            m_keys.insert(m_keyOf(*m_grid.record(m_keyedRows)));
    }

    const HitGrid<Record>& m_grid;
    KeyOf m_keyOf;
    QSet<Key> m_keys;
    int m_keyedRows = 0;
};

// For an intake of a desktop on a shared store: whether a hit is shown already by a row that it did not add itself,
// that is by a row another watcher stored, which the shared store's refresh added. The intake's own rows keep the
// intake's own rules (a post hit by two rules, a text found again, each gets its row).
template <typename Record> class ShownByOtherWatchers final {
public:
    explicit ShownByOtherWatchers(const HitGrid<Record>& grid)
        : m_gridRows(grid, sameHitKey)
    {}

    bool contains(const Record& hit)
    {
        const QString key = sameHitKey(hit);
        return !m_shownHere.contains(key) && m_gridRows.contains(key);
    }
    // The intake shows this hit itself.
    void showHere(const Record& hit) { m_shownHere.insert(sameHitKey(hit)); }

private:
    ShownRows<Record, QString> m_gridRows;
    QSet<QString> m_shownHere;
};
