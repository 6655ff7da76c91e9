#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// One hit waiting in the outbox for one channel.
struct PushHit {
    qint64 id = 0; // the outbox row
    QString kind;  // "title", "content", "microblog" or "user"
    QString site;
    QString title;
    QString keywords; // as stored; a rule's terms joined by ","
    QString link;
    QDateTime found; // local time; written out in ISO 8601 with its offset
    QString text;    // what the hit's SMS text holds, and its link

    bool operator==(const PushHit&) const = default;
};
