/*
 * Reads and writes the stored hits of table data. Each result row becomes a FoundPost, or a
 * StoredHit with its ID, through HitColumns, which looks up column positions once per query, and a
 * StoredDates parser shared by all rows of that query. selectHit picks the link-only or the
 * link-and-title statement for a HitKey. Inserts rely on "on conflict do nothing" and report a
 * duplicate through a zero row count. wipeHits refuses a shared store and empties data and personr
 * together in one transaction.
 */
#include "store/StoredHits.h"

#include "store/AnalysisStatements.h"
#include "store/RowReading.h"
#include "store/ScopedTransaction.h"
#include "store/Statement.h"

using namespace Qt::StringLiterals;
using namespace RowReading;

namespace {
// Column positions are looked up once per query, not by name for every value of every row.
struct HitColumns {
    // Each position comes from QSqlRecord::indexOf, which gives -1 for a column the result does
    // not have.
    int id, title, link, site, foundTime, foundDate, kind, keywords, readMark;

    explicit HitColumns(const QSqlRecord& record)
        : id(record.indexOf(u"ID"_s))
        , title(record.indexOf(u"帖子标题"_s))
        , link(record.indexOf(u"帖子链接"_s))
        , site(record.indexOf(u"所在网站"_s))
        , foundTime(record.indexOf(u"发现时间"_s))
        , foundDate(record.indexOf(u"发现日期"_s))
        , kind(record.indexOf(u"标志"_s))
        , keywords(record.indexOf(u"关键字"_s))
        , readMark(record.indexOf(u"读取否"_s))
    {}
};

// Every text field is trimmed; 发现日期 is read untrimmed and handed to the shared StoredDates parser.
FoundPost foundPost(const QSqlQuery& query, const HitColumns& at, StoredDates& dates)
{
    return {
        .title = trimmed(query, at.title),
        .link = trimmed(query, at.link),
        .site = trimmed(query, at.site),
        .foundTime = trimmed(query, at.foundTime),
        .foundDate = dates.parse(text(query, at.foundDate)),
        .kind = trimmed(query, at.kind),
        .keywords = trimmed(query, at.keywords),
        .readMark = trimmed(query, at.readMark),
    };
}

StoredHit storedHit(const QSqlQuery& query, const HitColumns& at, StoredDates& dates)
{
    // The ID is read as a number, not as trimmed text.
    return {.id = query.value(at.id).toLongLong(), .post = foundPost(query, at, dates)};
}

QList<StoredHit> readStoredHits(QSqlQuery query)
{
    QList<StoredHit> hits;
    // Rows are appended in the order the statement returns them, so the statement's ORDER BY
    // decides the list's order.
    forEachRow<HitColumns>(std::move(query), storedHit, [&hits](StoredHit&& hit) { hits.append(std::move(hit)); });
    return hits;
}

QSqlQuery selectHit(const QSqlDatabase& db, const HitKey& key)
{
    // A title in the key makes both columns match: two messages stored with the same link but
    // different titles are told apart only this way.
    if (key.title)
        return runStatement(db, u"select * from data where (帖子链接=:pk1) and (帖子标题=:pk2) order by ID"_s,
                            {key.link, *key.title});
    return runStatement(db, u"select * from data where 帖子链接=:pk1 order by ID"_s, {key.link});
}
} // namespace

StoredHits::StoredHits(ResultsDatabase& database)
    : m_database(database)
{}

qint64 StoredHits::lastHitId()
{
    return lastId(m_database.connection(), u"data"_s);
}

QList<StoredHit> StoredHits::hitsAfter(qint64 id)
{
    // The comparison is strict, so an ID taken earlier from lastHitId brings only the rows stored
    // after it.
    return readStoredHits(
        runStatement(m_database.connection(), u"select * from data where ID>:pk1 order by ID"_s, {id}));
}

bool StoredHits::ensureReadMarkColumn()
{
    // This statement is run only for its column set; the result's record lists the table's columns
    // even when no row has ID 0.
    const QSqlRecord fields = runStatement(m_database.connection(), u"select *  from data where id=0"_s).record();
    if (fields.contains(u"读取否"_s))
        return false;
    m_database.exec(u"alter table data  add 读取否 char(1)"_s);
    return true;
}

void StoredHits::forEachHit(DateWindow window, const std::function<void(const FoundPost&)>& take)
{
    // runForWindow chooses between the one-day statement and hitsBetweenDays by the window; each
    // row goes straight to take, and no list is built.
    forEachRow<HitColumns>(
        runForWindow(m_database.connection(),
                     u"select * from data where 发现日期=:pk1 order by 发现日期 desc,发现时间 desc"_s,
                     AnalysisStatements::hitsBetweenDays, window),
        foundPost, take);
}

std::optional<FoundPost> StoredHits::findHitByLink(const QString& link)
{
    // With no title, findHit matches on the link alone and returns the row with the lowest ID.
    return findHit({link, std::nullopt});
}

bool StoredHits::insertHit(const FoundPost& post)
{
    // A conflicting row is skipped without an error and leaves zero rows affected, which turns
    // into false; the eight values are bound in the order of the column list.
    return runStatement(m_database.connection(),
                        u"insert into data(帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字,读取否) "
                        u"values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6,:pk7,:pk8) on conflict do nothing"_s,
                        {post.title, post.link, post.site, post.foundTime, post.foundDate, post.kind, post.keywords,
                         post.readMark})
               .numRowsAffected() > 0;
}

std::optional<FoundPost> StoredHits::findHit(const HitKey& key)
{
    QSqlQuery query = selectHit(m_database.connection(), key);
    if (!query.next())
        return std::nullopt;
    // A fresh StoredDates is enough here, since only one row is read.
    StoredDates dates;
    return foundPost(query, HitColumns(query.record()), dates);
}

bool StoredHits::markHitRead(const HitKey& key)
{
    QSqlQuery query = selectHit(m_database.connection(), key);
    if (!query.next())
        return false;
    // The update targets the found row's ID, so only the first match is marked; other rows with
    // the same key keep their 读取否.
    m_database.exec(u"update data set 读取否=:pk1 where ID=:pk2"_s, {u"1"_s, query.value(u"ID"_s)});
    return true;
}

QList<StoredHit> StoredHits::hitsBetween(QDate from, QDate to)
{
    return readStoredHits(runStatement(m_database.connection(), AnalysisStatements::hitsBetweenDays, {from, to}));
}

QList<StoredHit> StoredHits::hitsWithTitleLike(const QString& pattern, QDate from, QDate to)
{
    // The pattern is bound unchanged, so any LIKE wildcards must already be part of it.
    return readStoredHits(
        runStatement(m_database.connection(), AnalysisStatements::hitsWithTitleLike, {pattern, from, to}));
}

QList<StoredHit> StoredHits::hitsOfKeywordOn(const QString& keyword, QDate day)
{
    return readStoredHits(
        runStatement(m_database.connection(),
                     u"select * from data where 关键字=:pk1 and 发现日期=:pk2 order by 发现日期 desc,发现时间 desc"_s,
                     {keyword, day}));
}

QList<StoredHit> StoredHits::hitsOfKeyword(const QString& keyword)
{
    return readStoredHits(runStatement(m_database.connection(),
                                       u"select * from data where 关键字=:pk1 order by 发现日期 desc,发现时间 desc"_s,
                                       {keyword}));
}

std::optional<FoundPost> StoredHits::findHitById(qint64 id)
{
    QSqlQuery query = runStatement(m_database.connection(), u"select * from data where ID=:pk1"_s, {id});
    if (!query.next())
        return std::nullopt;
    StoredDates dates;
    return foundPost(query, HitColumns(query.record()), dates);
}

bool StoredHits::markHitReadById(qint64 id)
{
    // Zero rows are affected when no row has the ID, which gives false.
    return runStatement(m_database.connection(), u"update data set 读取否=:pk1 where ID=:pk2"_s, {u"1"_s, id})
               .numRowsAffected() > 0;
}

bool StoredHits::deleteHitById(qint64 id)
{
    return runStatement(m_database.connection(), u"delete * from data where ID=:pk1"_s, {id}).numRowsAffected() > 0;
}

void StoredHits::wipeHits()
{
    // Checked before the transaction starts, so a shared store is never touched.
    if (m_database.isShared())
        throw DatabaseError("the hits of a shared store are not wiped");
    // Both deletes commit together: either data and personr are both emptied, or neither is.
    ScopedTransaction transaction(m_database.connection());
    m_database.exec(u"delete * from data"_s);
    m_database.exec(u"delete * from personr"_s);
    transaction.commit();
}
