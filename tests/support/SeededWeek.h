#pragma once

#include "store/ResultsDatabase.h"
#include "store/ScopedTransaction.h"

#include <QDate>
#include <QString>

// The hits of the week from Monday 2024-05-13 to Sunday 2024-05-19, read on Wednesday 2024-05-22, with a hit on
// each side of the week that it must leave out. Rows share a link where a post was found again.
//   posts: e (three keywords), k (two keywords in two rows), a (two keywords in one row), b (on two sites), then
//          d (two rows, 05-19), h (05-16), c (05-13)
//   microblog texts: m1 (05-18 10:00), m2 (05-18 09:00), m3 (05-13)
//   keywords: 停水 4, 城管 3, 停电 2, then 强拆, 上访, "强拆,上访" and "拆迁,强拆,上访" 1 each
//   sites: 天涯论坛 7 (停电 2, 城管 2, 上访 1, 强拆 1, "强拆,上访" 1), 凯迪社区 3, 新浪微博 3 (停水 3)
namespace SeededWeek {

inline const QDate monday(2024, 5, 13);
inline const QDate sunday(2024, 5, 19);
inline const QDateTime readOn(QDate(2024, 5, 22), QTime(8, 0));

struct Row {
    const char16_t* title;
    const char16_t* link;
    const char16_t* site;
    QDate day;
    const char16_t* time;
    const char16_t* kind;
    const char16_t* keywords;
};

inline const Row rows[] = {
    {u"**市区强拆引发上访", u"http://bbs.example.cn/a", u"天涯论坛", QDate(2024, 5, 14), u"09:00:00", u"0",
     u"强拆,上访"},
    {u"城管执法起冲突", u"http://bbs.example.cn/b", u"天涯论坛", QDate(2024, 5, 15), u"10:00:00", u"0", u"城管"},
    {u"城管执法起冲突", u"http://bbs.example.cn/b", u"凯迪社区", QDate(2024, 5, 16), u"11:00:00", u"1", u"城管"},
    {u"小区停水三天", u"http://bbs.example.cn/c", u"凯迪社区", QDate(2024, 5, 13), u"08:00:00", u"1", u"停水"},
    {u"全城停电", u"http://bbs.example.cn/d", u"天涯论坛", QDate(2024, 5, 19), u"20:00:00", u"0", u"停电"},
    {u"全城停电", u"http://bbs.example.cn/d", u"天涯论坛", QDate(2024, 5, 19), u"21:00:00", u"1", u"停电"},
    {u"强拆之后又上访", u"http://bbs.example.cn/k", u"天涯论坛", QDate(2024, 5, 15), u"08:00:00", u"0", u"强拆"},
    {u"强拆之后又上访", u"http://bbs.example.cn/k", u"天涯论坛", QDate(2024, 5, 15), u"08:30:00", u"1", u"上访"},
    {u"拆迁户强拆后上访", u"http://bbs.example.cn/e", u"凯迪社区", QDate(2024, 5, 17), u"12:00:00", u"1",
     u"拆迁,强拆,上访"},
    {u"城管又来了", u"http://bbs.example.cn/h", u"天涯论坛", QDate(2024, 5, 16), u"12:00:00", u"0", u"城管"},
    {u"今天又停水了，什么时候来水", u"http://weibo.example.cn/u/1", u"新浪微博", QDate(2024, 5, 18), u"10:00:00", u"2",
     u"停水"},
    {u"停水通知来得太晚", u"http://weibo.example.cn/u/2", u"新浪微博", QDate(2024, 5, 18), u"09:00:00", u"2", u"停水"},
    {u"周一就停水", u"http://weibo.example.cn/u/1", u"新浪微博", QDate(2024, 5, 13), u"07:00:00", u"2", u"停水"},
    // Outside the week.
    {u"**上周日的三个词", u"http://bbs.example.cn/f", u"天涯论坛", QDate(2024, 5, 12), u"23:00:00", u"0",
     u"拆迁,强拆,上访"},
    {u"本周一的帖子", u"http://bbs.example.cn/g", u"天涯论坛", QDate(2024, 5, 20), u"00:10:00", u"2", u"停水"},
};

inline void seed(ResultsDatabase& db)
{
    ScopedTransaction transaction(db.connection());
    for (const Row& row : rows)
        db.exec(QStringLiteral("insert into data(帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,关键字,读取否) "
                               "values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6,:pk7,:pk8)"),
                {QString::fromUtf16(row.title), QString::fromUtf16(row.link), QString::fromUtf16(row.site),
                 QString::fromUtf16(row.time), row.day, QString::fromUtf16(row.kind), QString::fromUtf16(row.keywords),
                 QStringLiteral("0")});
    transaction.commit();
}

} // namespace SeededWeek
