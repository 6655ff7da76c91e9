#pragma once

#include "base/text/Text.h"
#include "model/Findings.h"
#include "search/title/TitleMatcher.h"

// A hit's texts trimmed as the program trims (Text::trimBlanks), once, where an intake takes the hit from its queue:
// the grid cells, the store, the SMS text, the upload and the pop-up then take them as they are. The raw hit stays
// the grid row's record, as the rows loaded or shown before compare with it.
namespace CleanHits {
inline TitleHit cleaned(TitleHit hit)
{
    for (QString* text : {&hit.title, &hit.link, &hit.site, &hit.keywords})
        *text = Text::trimBlanks(*text);
    return hit;
}

inline ContentHit cleaned(ContentHit hit)
{
    for (QString* text : {&hit.title, &hit.link, &hit.site, &hit.terms})
        *text = Text::trimBlanks(*text);
    return hit;
}

inline MicroblogHit cleaned(MicroblogHit hit)
{
    for (QString* text : {&hit.text, &hit.link, &hit.site, &hit.keywords})
        *text = Text::trimBlanks(*text);
    return hit;
}

inline WatchedUserHit cleaned(WatchedUserHit hit)
{
    for (QString* text : {&hit.user, &hit.site, &hit.title, &hit.keyFlag, &hit.link})
        *text = Text::trimBlanks(*text);
    return hit;
}
} // namespace CleanHits
