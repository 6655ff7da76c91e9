/*
 * Joins every watched user with their site into one line and shortens it by GBK byte length to fit
 * the label.
 */
#include "model/WatchedUserSummary.h"

#include "base/text/Text.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int summaryMaxBytes = 150; // Label47 has room for this much
} // namespace

QString watchedUserSummary(const QList<WatchedUser>& users)
{
    QString summary;
    for (const WatchedUser& user : users)
        summary += user.user + u"("_s + user.site + u")、"_s;
    return Text::shortenGbk(summary, summaryMaxBytes, summaryMaxBytes);
}
