/*
 * Shows the hits of the last query as a seven-column table plus one empty row. It formats the
 * stored time and date for display and words the category column by the CategoryWording chosen in
 * setHits. setHits replaces the whole list under a model reset. markRead changes one hit's read
 * mark and signals only its row state. categoryText is a free function that other views can use
 * too.
 */
#include "model/StoredHitsModel.h"

#include "base/platform/DateFormats.h"
#include "model/HitGridModel.h"
#include "model/RowState.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {
const std::array<QString, StoredHitsModel::ColumnCount> headerTexts{
    QString(), u"帖子主题"_s, u"关键字"_s, u"所在网站"_s, u"发现时间"_s, u"发现日期"_s, u"类别"_s};
} // namespace

QString categoryText(const QString& kind, CategoryWording wording)
{
    switch (wording) {
    case CategoryWording::KeywordViewChoice:
        // In this wording, every kind other than "1", including "2" and an empty kind, reads as
        // found in the subject.
        return kind == u"1"_s ? u"！发现在内容"_s : u"发现在主题"_s;
    case CategoryWording::RecordsBrowser:
    case CategoryWording::KeywordViewOpened:
        break;
    }
    if (kind == u"1"_s)
        return u"发现在内容"_s;
    if (kind == u"0"_s)
        return wording == CategoryWording::RecordsBrowser ? u"！发现在标题"_s : u"！发现在主题"_s;
    if (kind == u"2"_s)
        return u"微      博"_s;
    // An unknown or empty kind leaves the category cell blank.
    return {};
}

StoredHitsModel::StoredHitsModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

int StoredHitsModel::rowCount(const QModelIndex& parent) const
{
    // Adds one empty row below the hits.
    return parent.isValid() ? 0 : hitCount() + 1;
}

int StoredHitsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StoredHitsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case HitGridModel::RowStateRole: {
        const StoredHit* stored = hit(index.row());
        // Only a read mark of "1" counts as read. Rows whose mark is "0" or empty, and the empty
        // row, where stored is null, show as New.
        const bool read = stored && stored->post.readMark == u"1"_s;
        return QString(rowStateCode(read ? RowState::Read : RowState::New));
    }
    default:
        return {};
    }
}

QVariant StoredHitsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, other roles and sections out of range get nothing; section 0's header is
    // an empty string.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return headerTexts[static_cast<size_t>(section)];
}

void StoredHitsModel::setHits(QList<StoredHit> hits, CategoryWording wording)
{
    // A reset is used because both the hits and the wording change, and the wording affects every
    // category cell.
    beginResetModel();
    m_hits = std::move(hits);
    m_wording = wording;
    endResetModel();
}

const StoredHit* StoredHitsModel::hit(int row) const
{
    // Negative rows and the empty row give null, so callers must check before use.
    return row >= 0 && row < hitCount() ? &m_hits[row] : nullptr;
}

QString StoredHitsModel::cell(int row, int column) const
{
    const StoredHit* stored = hit(row);
    if (!stored)
        return {};
    const FoundPost& post = stored->post;
    switch (column) {
    case 0:
        return QString::number(row + 1);
    case 1:
        return post.title;
    case 2:
        return post.keywords;
    case 3:
        return post.site;
    case 4:
        // The time is stored as "HH:mm:ss"; it is parsed first and then shown in the long time
        // format.
        return DateFormats::longTime(DateFormats::parseStoredTime(post.foundTime));
    case 5:
        return DateFormats::shortDate(post.foundDate);
    case 6:
        return categoryText(post.kind, m_wording);
    default:
        return {};
    }
}

void StoredHitsModel::markRead(int row)
{
    if (!hit(row))
        return;
    m_hits[row].post.readMark = u"1"_s;
    // Only RowStateRole is named, since no displayed text depends on the read mark.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1), {HitGridModel::RowStateRole});
}
