#include "store/PushOutbox.h"

#include "store/ResultsDatabase.h"
#include "store/ScopedTransaction.h"
#include "store/Statement.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {
// sent: "0" waiting, "1" sent, "2" given up. Times of attempts are milliseconds since the epoch; found keeps the
// hit's moment as ISO 8601 text with its offset.
const QString waiting = u"0"_s;
const QString sent = u"1"_s;
const QString givenUp = u"2"_s;

QDateTime moment(const QVariant& milliseconds)
{
    return milliseconds.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(milliseconds.toLongLong());
}

QString isoWithOffset(const QDateTime& found)
{
    return found.toOffsetFromUtc(found.offsetFromUtc()).toString(Qt::ISODate);
}

OutboxRow outboxRow(const QSqlQuery& query)
{
    const auto text = [&query](const char* column) { return query.value(QLatin1String(column)).toString(); };
    return {.hit = {.id = query.value(u"ID"_s).toLongLong(),
                    .kind = text("kind"),
                    .site = text("site"),
                    .title = text("title"),
                    .keywords = text("keywords"),
                    .link = text("link"),
                    .found = QDateTime::fromString(text("found"), Qt::ISODate).toLocalTime(),
                    .text = text("message")},
            .attempts = query.value(u"attempts"_s).toInt(),
            .firstAttempt = moment(query.value(u"first_attempt"_s))};
}
} // namespace

PushOutbox::PushOutbox(ResultsDatabase& database, QString watcher)
    : m_database(database)
    , m_watcher(std::move(watcher))
{}

QStringList PushOutbox::schemaStep()
{
    return {
        u"create table push_outbox(ID Counter Primary Key,channel char(20),kind char(20),site char(255),"
        u"title char(255),keywords char(255),link char(255),found char(40),message char(255),watcher char(255),"
        u"attempts integer not null default 0,first_attempt bigint,next_attempt bigint not null,sent char(1) not null)"_s,
        u"create index if not exists push_outbox_due on push_outbox(channel,sent,next_attempt)"_s,
    };
}

void PushOutbox::enqueue(const QString& channel, const PushHit& hit)
{
    // The first attempt is due at once: 0 is before any now.
    runStatement(m_database.connection(),
                 u"insert into push_outbox(channel,kind,site,title,keywords,link,found,message,watcher,attempts,"
                 u"next_attempt,sent) values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6,:pk7,:pk8,:pk9,0,0,:pk10)"_s,
                 {channel, hit.kind, hit.site, hit.title, hit.keywords, hit.link, isoWithOffset(hit.found), hit.text,
                  m_watcher, waiting});
}

QList<OutboxRow> PushOutbox::due(const QString& channel, const QDateTime& now, int limit)
{
    // The SQLite file is this watcher's own, whatever it was called when a row went in.
    const QString ownRows = m_database.isShared() ? u" and watcher=:pk4"_s : QString();
    QList<QVariant> values{channel, waiting, now.toMSecsSinceEpoch()};
    if (m_database.isShared())
        values.append(m_watcher);
    QSqlQuery query =
        runStatement(m_database.connection(),
                     u"select * from push_outbox where channel=:pk1 and sent=:pk2 and next_attempt<=:pk3"_s + ownRows +
                         u" order by ID limit "_s + QString::number(limit),
                     values);
    QList<OutboxRow> rows;
    while (query.next())
        rows.append(outboxRow(query));
    return rows;
}

void PushOutbox::markSent(const QList<qint64>& ids)
{
    ScopedTransaction transaction(m_database.connection());
    for (const qint64 id : ids)
        runStatement(m_database.connection(), u"update push_outbox set sent=:pk1 where ID=:pk2"_s, {sent, id});
    transaction.commit();
}

void PushOutbox::scheduleRetry(const OutboxRow& row, const QDateTime& attemptedAt, const QDateTime& next)
{
    const QDateTime first = row.firstAttempt.isValid() ? row.firstAttempt : attemptedAt;
    runStatement(m_database.connection(),
                 u"update push_outbox set attempts=:pk1,first_attempt=:pk2,next_attempt=:pk3 where ID=:pk4"_s,
                 {row.attempts + 1, first.toMSecsSinceEpoch(), next.toMSecsSinceEpoch(), row.hit.id});
}

void PushOutbox::giveUp(qint64 id)
{
    runStatement(m_database.connection(), u"update push_outbox set sent=:pk1 where ID=:pk2"_s, {givenUp, id});
}
