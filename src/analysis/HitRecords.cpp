#include "analysis/HitRecords.h"

#include "base/platform/Clock.h"
#include "base/text/Text.h"
#include "store/ResultsDatabase.h"

using namespace Qt::StringLiterals;

namespace HitRecords {

namespace {
QString summary(const QString& opening, const QString& keyword, qsizetype count)
{
    return opening + u"监控关键字《"_s + keyword + u"》 共发现"_s + QString::number(count) + u"个帖子,详情如下："_s;
}
} // namespace

QStringList siteCountLines(const QList<SiteHitCount>& counts)
{
    QStringList lines;
    int total = 0;
    for (const SiteHitCount& count : counts) {
        lines.append(count.site + u"记录数:"_s + QString::number(count.count));
        total += count.count;
    }
    lines.append(u"总记录数:"_s + QString::number(total));
    return lines;
}

QList<StoredHit> search(ResultsDatabase& db, const Search& search)
{
    if (search.text.isEmpty())
        return db.hitsBetween(search.from, search.to);
    return db.hitsWithTitleLike(u'%' + Text::trimBlanks(search.text) + u'%', search.from, search.to);
}

QList<StoredHit> lastWeek(ResultsDatabase& db)
{
    const QDate today = Clock::today();
    return db.hitsBetween(today.addDays(-7), today);
}

QString keywordOfEntry(const QString& entry)
{
    const qsizetype bracket = entry.indexOf(u'(');
    return bracket < 0 ? entry : entry.left(bracket);
}

QList<StoredHit> keywordHits(ResultsDatabase& db, const QString& keyword, KeywordDay day)
{
    switch (day) {
    case KeywordDay::Today:
        return db.hitsOfKeywordOn(keyword, Clock::today());
    case KeywordDay::Yesterday:
        return db.hitsOfKeywordOn(keyword, Clock::today().addDays(-1));
    case KeywordDay::All:
        break;
    }
    return db.hitsOfKeyword(keyword);
}

QString openingSummary(const QString& keyword, qsizetype count)
{
    return summary(u"今日"_s, keyword, count);
}

QString choiceSummary(KeywordDay day, const QString& keyword, qsizetype count)
{
    switch (day) {
    case KeywordDay::Today:
        return summary(u"今天"_s, keyword, count);
    case KeywordDay::Yesterday:
        return summary(u"昨天"_s, keyword, count);
    case KeywordDay::All:
        break;
    }
    return summary(u"本系统"_s, keyword, count);
}

QString choiceCaption(KeywordDay day, const QString& keyword)
{
    switch (day) {
    case KeywordDay::Today:
        return u"只看今天关于《"_s + keyword + u"》关键字的帖子"_s;
    case KeywordDay::Yesterday:
        return u"查看昨天关于《"_s + keyword + u"》关键字的帖子"_s;
    case KeywordDay::All:
        break;
    }
    return u"查看所有关于《"_s + keyword + u"》关键字的帖子"_s;
}

} // namespace HitRecords
