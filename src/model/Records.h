#pragma once

#include <QDate>
#include <QString>

// One row of table data: one hit.
struct FoundPost {
    QString title;     // 帖子标题
    QString link;      // 帖子链接
    QString site;      // 所在网站
    QString foundTime; // 发现时间, stored "HH:mm:ss"
    QDate foundDate;   // 发现日期
    QString kind;      // 标志: "0" title, "1" content, "2" microblog
    QString keywords;  // 关键字
    QString readMark;  // 读取否: "0" unread, "1" read, empty in rows older than the column
};

// A hit read back with its ID, so that what is done to it reaches this very row and no other of the same title.
struct StoredHit {
    qint64 id = 0; // ID
    FoundPost post;
};

// One row of table person: a forum user whose posts are looked for.
struct WatchedUser {
    QString user; // 用户
    QString site; // 所在网站
    QString key;  // 重点: "1" key person
};

// One row of table personr: a post found for a watched user.
struct WatchedUserPost {
    QString user;
    QString title;
    QString link;
    QString site;
    QString foundTime;
    QDate foundDate;
    QString readMark;
    QString key;
};

// A watched user's post read back with its ID.
struct StoredWatchedUserPost {
    qint64 id = 0; // ID
    WatchedUserPost post;
};

// The row of a title hit in the title grid.
struct TitleRow {
    QString title;
    QString link;
    QString foundTime; // long time format
    QString site;
};
Q_DECLARE_TYPEINFO(TitleRow, Q_RELOCATABLE_TYPE); // grid rows grow in place

// One row of table citybase: a forum of the service's directory.
struct DirectoryForum {
    QString name;     // 名称
    QString address;  // 网址
    QString province; // 省份
    QString category; // 类别

    bool operator==(const DirectoryForum&) const = default;
};

// One row of table jbzl: a post sent to the briefing material.
struct BriefingItem {
    QString title;     // 标题
    QString site;      // 所在网站
    QString link;      // 链接
    QString foundTime; // 发现时间, stored "HH:mm:ss"
    QDate foundDate;   // 发现日期
};

// A briefing item read back with its ID, so that deleting it reaches this very row and no other with the same link.
struct StoredBriefingItem {
    qint64 id = 0; // ID
    BriefingItem item;
};
