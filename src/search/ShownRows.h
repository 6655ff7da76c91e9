#pragma once

#include "model/HitGridModel.h"

#include <QSet>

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
