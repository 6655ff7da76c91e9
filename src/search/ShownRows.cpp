/*
 * Builds the text keys that decide when two grid rows are the same hit, from blank-trimmed fields;
 * two-field keys are joined by a newline.
 */
#include "search/ShownRows.h"

#include "base/text/Text.h"

QString sameHitKey(const TitleRow& row)
{
    return Text::trimBlanks(row.link);
}

QString sameHitKey(const ContentHit& row)
{
    return Text::trimBlanks(row.link);
}

QString sameHitKey(const MicroblogHit& row)
{
    return Text::trimBlanks(row.link) + u'\n' + Text::trimBlanks(row.text);
}

QString sameHitKey(const WatchedUserHit& row)
{
    return Text::trimBlanks(row.user) + u'\n' + Text::trimBlanks(row.link);
}
