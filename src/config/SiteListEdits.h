#pragma once

#include "base/platform/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The two lists of watched pages kept in this line format: the forum boards of zxtnbasex.dat (the site editor) and
// the microblog pages of wbbasex.dat (the microblog settings). Their editors word their boxes apart, and propose
// different link prefixes.
enum class PageList { ForumBoards, Microblogs };

// One row of a page list's grid: a line that carries a title mark.
struct SiteListRow {
    qsizetype lineIndex = 0; // the row's own line; lines that give no row still count
    QString name;
    QString address;
    QString title;

    bool operator==(const SiteListRow&) const = default;
};

// The rows of the site lines in file order. A line without "&&&1", or shorter than four characters, gives none.
QList<SiteListRow> siteListRows(const QStringList& lines);
// The question (OK/Cancel) asked before the row's line is deleted.
Dialogs::Message deletionQuestion(const SiteListRow& row, PageList list);

// The box that refuses a new page address, or nothing when it may be checked. The address is trimmed and must begin
// with "http://" or "https://"; one that occurs anywhere inside a line of the list (say, as another site's link
// prefix), under its own scheme or the other, is taken as known.
std::optional<Dialogs::Message> refusalOfNewAddress(const QString& address, const QStringList& lines, PageList list);
// The box shown when the check of an address could not be made at all.
Dialogs::Message brokenCheckMessage(PageList list);
// The link prefix proposed for a checked address. Without a path, the address itself; otherwise a board's is
// everything before the last "/", a microblog page's the scheme and host, before the first "/" after "http://" or
// "https://".
QString proposedLinkPrefix(const QString& address, PageList list);

// What the user typed for a new site, with the title of the page that passed the check.
struct NewSite {
    QString name;
    QString address;
    QString prefix;
    QString title;
};

// The box a refused new site sends the user back to.
enum class SiteField { Prefix, Name };
struct SiteRefusal {
    Dialogs::Message message;
    SiteField field;
};
std::optional<SiteRefusal> refusalOfNewSite(const NewSite& site, PageList list);
// The site's line: its parts trimmed, the prefix without a final "/" (the scanner puts one between prefix
// and link), the name standing in for a blank title. A title's line breaks would split the line in the file,
// so each run of blanks and control characters in it becomes one blank; full-width spaces stay.
QString newSiteLine(const NewSite& site);
