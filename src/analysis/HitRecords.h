#pragma once

#include "model/Records.h"
#include "store/StoredHits.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct SiteHitCount;

// What the records browser and the keyword view read from table data, and the texts they make of it. Today is the
// clock's.
namespace HitRecords {

// ListBox1 of the records browser: one line per site with its number of hits, then the total.
QStringList siteCountLines(const QList<SiteHitCount>& counts);

// The browser's search: its text and the two days, both included.
struct Search {
    QString text;
    QDate from;
    QDate to;
};
// Hits of the days whose title holds the trimmed text; a text of blanks only still goes through the title match,
// which then takes every title. Without text, every hit of the days.
QList<StoredHit> search(StoredHits hits, const Search& search);
// What the browser lists as it opens: the last seven days and today.
QList<StoredHit> lastWeek(StoredHits hits);

enum class KeywordDay { Today, Yesterday, All };
// The keyword text of a ranking entry: cut before its first "(", the count that follows it.
QString keywordOfEntry(const QString& entry);
// Hits whose keyword text is exactly the keyword, never one joined with others.
QList<StoredHit> keywordHits(StoredHits hits, const QString& keyword, KeywordDay day);
// Label1 of the keyword view: as it opens, and after a choice of the day.
QString openingSummary(const QString& keyword, qsizetype count);
QString choiceSummary(KeywordDay day, const QString& keyword, qsizetype count);
// The caption of a choice's radio button.
QString choiceCaption(KeywordDay day, const QString& keyword);

} // namespace HitRecords
