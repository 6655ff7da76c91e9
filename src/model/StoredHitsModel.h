#pragma once

#include "model/Records.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// How the category column words a hit's 标志: the records browser, the keyword view as it opens and the keyword
// view after a choice each word it their own way.
enum class CategoryWording { RecordsBrowser, KeywordViewOpened, KeywordViewChoice };
QString categoryText(const QString& kind, CategoryWording wording);

// The rows of the records browser and the keyword view: one per hit of the last query, in its order, then one
// empty row. Each row keeps its stored hit with its ID, link and read mark, so that an action on a row reaches
// that very record. A row is read ("0") when its hit's 读取否 is "1", else unread ("1").
class StoredHitsModel final : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoredHitsModel)

public:
    static constexpr int ColumnCount = 7;
    static constexpr int TitleColumn = 1;

    explicit StoredHitsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setHits(QList<StoredHit> hits, CategoryWording wording);
    int hitCount() const { return static_cast<int>(m_hits.size()); }
    // Nothing for the empty row.
    const StoredHit* hit(int row) const;
    // The text shown: row number, title, keywords, site, time, short date, category.
    QString cell(int row, int column) const;
    void markRead(int row);

private:
    QList<StoredHit> m_hits;
    CategoryWording m_wording = CategoryWording::RecordsBrowser;
};
