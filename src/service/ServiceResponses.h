#pragma once

#include "model/Records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The forum directory as the service lists it, in response order.
struct ForumDirectory {
    QStringList cities;
    QStringList categories;
    QList<DirectoryForum> forums;

    bool operator==(const ForumDirectory&) const = default;
};

// A browser cookie for microblog pages whose address contains the fragment.
struct CookieEntry {
    QString fragment;
    QString cookie; // a secret: never logged or shown

    bool operator==(const CookieEntry&) const = default;
};
using CookieTable = QList<CookieEntry>;

// The directory page: three marked sections (cities, categories, forums) in any order. A section without its
// end marker, an item without its terminator and a forum without its category terminator give nothing.
ForumDirectory parseForumDirectory(QStringView page);

// The cookie page: after the end of its body tag, pairs of address fragment and cookie.
CookieTable parseCookieTable(QStringView page);

// The SMS status page: nothing when the service has no application for the number, else the status string (first
// character "0" not approved, second "0" sending off, then the date of application).
std::optional<QString> parseSmsStatus(QStringView page);

// What the service said to an application for a number; an answer with neither means nothing happened.
struct SmsApplicationAnswer {
    bool alreadyKnown = false; // "此手机已存在"
    bool accepted = false;     // "申请成功": it waits for the administrator's approval

    bool operator==(const SmsApplicationAnswer&) const = default;
};
SmsApplicationAnswer parseSmsApplication(QStringView page);
