#pragma once

#include <QString>

// What the workers hand to the intakes. Entry i of a kind's queue is also row i of its grid.

// A rule that hit the visible text of a post page.
struct ContentHit {
    QString title;
    QString terms; // the rule's terms joined by ","
    QString site;
    QString link;
    QString charset; // "1" UTF-8 page, else "0"
};
Q_DECLARE_TYPEINFO(ContentHit, Q_RELOCATABLE_TYPE); // grid rows grow in place

// A microblog keyword found on a microblog page.
struct MicroblogHit {
    QString link;
    QString text; // trimmed, at most 40 characters
    QString keywords;
    QString site;
    QString foundTime;   // long time format
    QString serviceKind; // "1", "2" or "3"
    QString charset;
    QString multiTerm; // "1" when keywords contains ",", else "0"
};
Q_DECLARE_TYPEINFO(MicroblogHit, Q_RELOCATABLE_TYPE);

// The multi-term marker of a microblog keyword text: "1" when it joins several terms with ",", else "0".
inline QString multiTermMarker(const QString& keywords)
{
    return keywords.contains(u',') ? QStringLiteral("1") : QStringLiteral("0");
}

// A post written by a watched forum user.
struct WatchedUserHit {
    QString user;
    QString site;
    QString title;
    QString keyFlag; // 重点
    QString link;
};
Q_DECLARE_TYPEINFO(WatchedUserHit, Q_RELOCATABLE_TYPE);
