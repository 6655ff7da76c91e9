/*
 * Finds, measures and swaps the two scheme prefixes that WebAddress.h declares, working on string
 * views so no copy is made until underOtherScheme builds its answer.
 */
#include "base/text/WebAddress.h"

#include <algorithm>

namespace WebAddress {

qsizetype schemeLength(QStringView text)
{
    if (text.startsWith(http))
        return http.size();
    if (text.startsWith(https))
        return https.size();
    return 0;
}

bool containsScheme(QStringView text)
{
    return text.contains(http) || text.contains(https);
}

qsizetype firstOf(QStringView text, QStringView mark, QStringView otherMark)
{
    const qsizetype at = text.indexOf(mark);
    const qsizetype otherAt = text.indexOf(otherMark);
    // When one mark is missing, its index is -1 and max picks the other one's; with 5 and -1 the
    // answer is 5, and with -1 and -1 it is -1.
    if (at < 0 || otherAt < 0)
        return std::max(at, otherAt);
    return std::min(at, otherAt);
}

QString underOtherScheme(QStringView address)
{
    if (address.startsWith(http))
        return https + address.sliced(http.size());
    if (address.startsWith(https))
        return http + address.sliced(https.size());
    return {};
}

} // namespace WebAddress
