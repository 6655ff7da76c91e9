#pragma once

#include <QString>
#include <QStringView>

// One monitored forum board or microblog page, stored as one line:
// name + list URL + "&&&2" + prefix + "&&&1" + page title.
struct SiteRecord {
    QString name;
    QString url;
    QString prefix;
    QString title;

    bool operator==(const SiteRecord&) const = default;
};

// Where a line's URL begins, and so its name ends: at the first "http://" or "https://", whichever comes first, as
// the editors and the start-up load read the lines; at the first "http:" or "https:" as the board scanner does.
enum class UrlMarks { Scheme, SchemeColon };

// The parts are not trimmed. A line missing the URL's mark, "&&&2" or "&&&1" yields empty parts for what is missing.
SiteRecord parseSiteRecord(QStringView line, UrlMarks urlMarks = UrlMarks::Scheme);
QString formatSiteRecord(const SiteRecord& site);
