#pragma once

#include "store/ResultsDatabase.h"

#include <QDate>
#include <QString>
#include <QTime>

// Posts of watched users in personr, spread so that every ranking period has its own order without ties:
// 2024-05-13 is a Monday and 2024-05-19 the Sunday of the same week.
//   all:         王五 8, 李四 6, 孙七 5, 张三 4, 赵六 2
//   May 2024:    李四 6, 张三 4, 赵六 2, 王五 1 (王五's May post of 2023 is another month)
//   05-13..19:   李四 5, 张三 4, 赵六 2 (李四's post of Sunday 05-12 is the week before)
//   05-13:       李四 2, 张三 1
//   05-19:       张三 3
// 孙七 posted in January of three years (and in March), on days 5, 20 (twice), 21 and 31.
namespace SeededPostings {

struct Post {
    const char16_t* user;
    QDate day;
    QTime time;
    int copies = 1;
};

inline const Post posts[] = {
    {u"张三", QDate(2024, 5, 19), QTime(10, 0, 0), 3}, {u"张三", QDate(2024, 5, 13), QTime(8, 0, 0)},
    {u"李四", QDate(2024, 5, 16), QTime(8, 0, 0)},     {u"李四", QDate(2024, 5, 16), QTime(21, 30, 5)},
    {u"李四", QDate(2024, 5, 16), QTime(9, 15, 0)},    {u"李四", QDate(2024, 5, 13), QTime(7, 0, 0)},
    {u"李四", QDate(2024, 5, 13), QTime(7, 30, 0)},    {u"李四", QDate(2024, 5, 12), QTime(23, 59, 59)},
    {u"王五", QDate(2024, 5, 1), QTime(12, 0, 0)},     {u"王五", QDate(2024, 4, 30), QTime(12, 0, 0), 6},
    {u"王五", QDate(2023, 5, 15), QTime(12, 0, 0)},    {u"赵六", QDate(2024, 5, 18), QTime(12, 0, 0), 2},
    {u"孙七", QDate(2022, 1, 31), QTime(12, 0, 0)},    {u"孙七", QDate(2023, 1, 5), QTime(12, 0, 0)},
    {u"孙七", QDate(2024, 1, 20), QTime(12, 0, 0)},    {u"孙七", QDate(2024, 1, 21), QTime(12, 0, 0)},
    {u"孙七", QDate(2024, 3, 20), QTime(12, 0, 0)},
};

// The title, link and site of a post tell its user, day and time.
inline QString title(const QString& user, QDate day, QTime time)
{
    return user + QStringLiteral("的帖子 ") + day.toString(u"MM-dd") + time.toString(u" HH:mm:ss");
}
inline QString link(const QString& user, QDate day, QTime time, int copy)
{
    return QStringLiteral("http://bbs.example.cn/") + QString::fromLatin1(user.toUtf8().toHex()) + u'/' +
           day.toString(u"yyyyMMdd") + time.toString(u"HHmmss") + u'-' + QString::number(copy);
}
inline QString site(const QString& user)
{
    return user == u"张三" ? QStringLiteral("天涯论坛") : QStringLiteral("凯迪社区");
}

inline void seed(ResultsDatabase& db)
{
    for (const Post& post : posts) {
        const QString user = QString::fromUtf16(post.user);
        for (int copy = 0; copy < post.copies; ++copy)
            db.exec(QStringLiteral(
                        "insert into personr(用户,帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,读取否,重点) "
                        "values(:pk1,:pk2,:pk3,:pk4,:pk5,:pk6,:pk7,:pk8,:pk9)"),
                    {user, title(user, post.day, post.time), link(user, post.day, post.time, copy), site(user),
                     post.time, post.day, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    }
}

} // namespace SeededPostings
