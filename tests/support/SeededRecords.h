#pragma once

#include "store/ResultsDatabase.h"
#include "store/StoredHits.h"

#include <QDate>
#include <QString>
#include <QStringList>

// Hits in data for the records browser and the keyword view, today being 2024-05-10. Their links are
// <base>/t/<number>; they are stored in this order, so number n has ID n.
//   1  城管执法    天涯论坛  2024-05-10 09:00:00  title      城管       unread
//   2  同名帖子    凯迪社区  2024-05-10 08:00:00  content    城管       read
//   3  同名帖子    天涯论坛  2024-05-10 07:00:00  microblog  城管       unread
//   4  拆迁补偿    天涯论坛  2024-05-09 23:59:59  title      拆迁       unread
//   5  城管与拆迁  西祠胡同  2024-05-03 10:00:00  title      城管,拆迁  unread
//   6  旧帖        天涯论坛  2024-05-02 10:00:00  content    城管       read
//   7  昨日城管    凯迪社区  2024-05-09 12:00:00  title      城管       (no read mark)
namespace SeededRecords {

inline const QDate today(2024, 5, 10);

struct Record {
    const char16_t* title;
    const char16_t* site;
    QDate day;
    const char* time;
    const char* kind;
    const char16_t* keywords;
    const char* readMark;
};

inline const Record records[] = {
    {u"城管执法", u"天涯论坛", QDate(2024, 5, 10), "09:00:00", "0", u"城管", "0"},
    {u"同名帖子", u"凯迪社区", QDate(2024, 5, 10), "08:00:00", "1", u"城管", "1"},
    {u"同名帖子", u"天涯论坛", QDate(2024, 5, 10), "07:00:00", "2", u"城管", "0"},
    {u"拆迁补偿", u"天涯论坛", QDate(2024, 5, 9), "23:59:59", "0", u"拆迁", "0"},
    {u"城管与拆迁", u"西祠胡同", QDate(2024, 5, 3), "10:00:00", "0", u"城管,拆迁", "0"},
    {u"旧帖", u"天涯论坛", QDate(2024, 5, 2), "10:00:00", "1", u"城管", "1"},
    {u"昨日城管", u"凯迪社区", QDate(2024, 5, 9), "12:00:00", "0", u"城管", ""},
};

inline QString link(const QString& base, int number)
{
    return base + u"/t/" + QString::number(number);
}

inline void seed(ResultsDatabase& db, const QString& base)
{
    int number = 0;
    for (const Record& record : records) {
        StoredHits(db).insertHit({.title = QString::fromUtf16(record.title),
                                  .link = link(base, ++number),
                                  .site = QString::fromUtf16(record.site),
                                  .foundTime = QLatin1String(record.time),
                                  .foundDate = record.day,
                                  .kind = QLatin1String(record.kind),
                                  .keywords = QString::fromUtf16(record.keywords),
                                  .readMark = QLatin1String(record.readMark)});
    }
}

// The numbers of the hits, read back from their links.
inline QList<int> numbers(const QList<StoredHit>& hits)
{
    QList<int> result;
    for (const StoredHit& hit : hits)
        result.append(hit.post.link.section(u'/', -1).toInt());
    return result;
}

} // namespace SeededRecords
