#pragma once

#include "model/Records.h"

#include <QList>

class ResultsDatabase;

// The briefing material sent from the result grids (table jbzl). On the store's connection, on the UI thread;
// every method throws DatabaseError when a statement fails.
class BriefingMaterial final {
public:
    explicit BriefingMaterial(ResultsDatabase& database);

    void insertBriefingItem(const BriefingItem& item);
    // The briefing material, newest first, its texts trimmed; and the deletion of one item by its ID, false when no
    // row has the ID (any more).
    QList<StoredBriefingItem> briefingItems();
    bool deleteBriefingItemById(qint64 id);

private:
    ResultsDatabase& m_database;
};
