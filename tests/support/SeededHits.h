#pragma once

#include "store/ResultsDatabase.h"
#include "store/ScopedTransaction.h"
#include "store/StoredHits.h"

#include <QDate>
#include <QString>

// Hits in data, spread so that every keyword chart has its own order without ties:
//   all sites:   城管 15, 拆迁 13, 强拆 12, 上访 11, 停水 10, 停电 9, 物价 8, 房价 7, 车祸 6, 火灾 5, 污染 4, 罢工 3
//                (the ten with the most hold 96 of the 103 hits)
//   凯迪社区:    拆迁 4, 城管 2, 罢工 1
//   城管 by month: January 7 (of 2023 and 2024), May 6, December 2
//   2024-05-19:  拆迁 9, 城管 6
//   2024-05-12 to 2024-05-18: 强拆 12, 上访 11, 拆迁 4 (on the first day, the second and the last)
namespace SeededHits {

struct Hits {
    const char16_t* keyword;
    const char16_t* site;
    QDate day;
    int copies;
};

inline const Hits hits[] = {
    {u"城管", u"天涯论坛", QDate(2024, 1, 10), 4},  {u"城管", u"天涯论坛", QDate(2023, 1, 20), 3},
    {u"城管", u"凯迪社区", QDate(2023, 12, 5), 2},  {u"城管", u"天涯论坛", QDate(2024, 5, 19), 6},
    {u"拆迁", u"天涯论坛", QDate(2024, 5, 19), 9},  {u"拆迁", u"凯迪社区", QDate(2024, 5, 18), 4},
    {u"强拆", u"天涯论坛", QDate(2024, 5, 13), 12}, {u"上访", u"天涯论坛", QDate(2024, 5, 12), 11},
    {u"停水", u"天涯论坛", QDate(2024, 4, 30), 10}, {u"停电", u"天涯论坛", QDate(2024, 2, 1), 9},
    {u"物价", u"天涯论坛", QDate(2024, 2, 1), 8},   {u"房价", u"天涯论坛", QDate(2024, 2, 1), 7},
    {u"车祸", u"天涯论坛", QDate(2024, 2, 1), 6},   {u"火灾", u"天涯论坛", QDate(2024, 2, 1), 5},
    {u"污染", u"天涯论坛", QDate(2024, 2, 1), 4},   {u"罢工", u"天涯论坛", QDate(2024, 2, 1), 2},
    {u"罢工", u"凯迪社区", QDate(2024, 2, 1), 1},
};

inline void seed(ResultsDatabase& db)
{
    ScopedTransaction transaction(db.connection());
    int number = 0;
    for (const Hits& hit : hits) {
        for (int copy = 0; copy < hit.copies; ++copy, ++number)
            StoredHits(db).insertHit({.title = QStringLiteral("帖子%1").arg(number),
                                      .link = QStringLiteral("http://bbs.example.cn/thread-%1.html").arg(number),
                                      .site = QString::fromUtf16(hit.site),
                                      .foundTime = QStringLiteral("12:00:00"),
                                      .foundDate = hit.day,
                                      .kind = QStringLiteral("0"),
                                      .keywords = QString::fromUtf16(hit.keyword),
                                      .readMark = QStringLiteral("0")});
    }
    transaction.commit();
}

} // namespace SeededHits
