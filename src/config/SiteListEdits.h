#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One row of the site editor's list: a line of zxtnbasex.dat that carries a title mark.
struct SiteListRow {
    qsizetype lineIndex = 0; // the row's own line; lines that give no row still count
    QString name;
    QString address;
    QString title;

    bool operator==(const SiteListRow&) const = default;
};

// The rows of the site lines in file order. A line without "&&&1", or shorter than four characters, gives none.
QList<SiteListRow> siteListRows(const QStringList& lines);
// The question asked before the row's line is deleted.
QString deletionQuestion(const SiteListRow& row);

// The message that refuses a new board address, or nothing when it may be checked. The address is trimmed;
// one that occurs anywhere inside a site line (say, as another site's link prefix) is taken as known.
std::optional<QString> refusalOfNewAddress(const QString& address, const QStringList& lines);
// The link prefix proposed for a checked address: without a path, the address itself; otherwise everything
// before its last "/".
QString proposedLinkPrefix(const QString& address);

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
    QString message;
    SiteField field;
};
std::optional<SiteRefusal> refusalOfNewSite(const NewSite& site);
// The site's line: its parts trimmed, the prefix without a final "/" (the scanner puts one between prefix
// and link), the name standing in for a blank title. A title's line breaks would split the line in the file,
// so each run of blanks and control characters in it becomes one blank; full-width spaces stay.
QString newSiteLine(const NewSite& site);
