#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where a new keyword comes from: the Enter key in the entry box lets "(" through, the "确定" button does not.
enum class KeywordEntry { EnterKey, Button };

// The message that refuses a new keyword text, or nothing when it may be added. The checks look at the
// trimmed text, so a known keyword typed with a blank in front is refused as well.
std::optional<QString> refusalOfNewKeyword(const QString& text, const QStringList& knownTerms, KeywordEntry entry);

// The site names of a restriction in their order, each written followed by "&"; text after the last "&" names
// no site, and "1" (all sites) names none.
QStringList restrictionSites(const QString& restriction);
// The restriction with the site added at the end; "1" gives way to the first site.
QString restrictionWithSite(const QString& restriction, const QString& site);
// The restriction without the first entry that names the site; with nothing left it is "1" (all sites) again.
QString restrictionWithoutSite(const QString& restriction, const QString& site);
