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

// The parts are not trimmed. A line missing "http://", "&&&2" or "&&&1" yields empty parts for what is missing.
// The board scanner reads its lines with the looser URL mark "http:".
SiteRecord parseSiteRecord(QStringView line, QStringView urlMark = u"http://");
QString formatSiteRecord(const SiteRecord& site);
