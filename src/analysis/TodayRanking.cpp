/*
 * Builds today's keyword ranking from counts the store already gives sorted. The first six entries
 * go to labels, with the keyword cut to four characters; the rest go in full to the menu captions.
 * Every entry's hits go into the total. A caption is mapped back to its keyword through the hit
 * records' entry parsing, then trimmed.
 */
#include "analysis/TodayRanking.h"

#include "analysis/HitRecords.h"
#include "base/platform/Clock.h"
#include "base/text/Text.h"
#include "store/StoreStatistics.h"

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype shownCharacters = 4;

// The UTF-16 length of the first count characters of the text: a surrogate pair is one character.
qsizetype lengthOfCharacters(QStringView text, qsizetype count)
{
    qsizetype at = 0;
    // The loop also stops when the text runs out, so a count beyond the text's length gives the
    // whole length.
    for (qsizetype character = 0; character < count && at < text.size(); ++character) {
        // A high surrogate at the end, or one not followed by a low surrogate, counts as a
        // character of one unit.
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        at += pair ? 2 : 1;
    }
    return at;
}

QString withCount(const QString& text, int count)
{
    return text + u'(' + QString::number(count) + u')';
}

QString shortened(const QString& keyword)
{
    const qsizetype kept = lengthOfCharacters(keyword, shownCharacters);
    // "abcdef" keeps four units and becomes "abcd.."; a keyword of four characters or fewer stays
    // whole, with no dots.
    return kept < keyword.size() ? keyword.left(kept) + u".."_s : keyword;
}
} // namespace

TodayRanking TodayRanking::read(StoreStatistics statistics)
{
    return of(statistics.keywordCountsOn(Clock::today()));
}

TodayRanking TodayRanking::of(const QList<KeywordCount>& counts)
{
    TodayRanking ranking;
    for (qsizetype rank = 0; rank < counts.size(); ++rank) {
        const KeywordCount& entry = counts[rank];
        // Ranks that the day's counts do not reach keep their default labels, with empty keyword
        // and text.
        if (rank < labelCount)
            ranking.labels[static_cast<size_t>(rank)] = {entry.keyword,
                                                         withCount(shortened(entry.keyword), entry.count)};
        else
            ranking.moreCaptions.append(withCount(entry.keyword, entry.count));
        // The total counts every entry, those shown in the menu as well as those on the labels.
        ranking.total += entry.count;
    }
    return ranking;
}

QString TodayRanking::keywordOfCaption(const QString& caption)
{
    return Text::trimBlanks(HitRecords::keywordOfEntry(caption));
}

QString TodayRanking::totalText() const
{
    return u"今日发现 "_s + QString::number(total) + u" 贴，排行→"_s;
}
