/*
 * Writes one tab-separated UTF-8 line for each hit that the monitor's four intakes take. follow
 * connects each intake's alert signal to a lambda, which maps that intake's alert into a Hit.
 * print stamps the hit with the clock's current time and formats it through line. A failed write
 * is logged only at the start of a series of failures, which m_failing tracks.
 */
#include "app/HitPrinter.h"

#include "alerts/AlertCenter.h"
#include "app/Monitor.h"
#include "base/log/LogCategories.h"
#include "base/platform/Clock.h"
#include "base/text/Text.h"
#include "search/content/ContentIntake.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogIntake.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/TitleIntake.h"
#include "search/title/TitleSearch.h"
#include "search/watchedusers/WatchedUserIntake.h"
#include "search/watchedusers/WatchedUserSearch.h"

#include <QIODevice>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
QString kindName(HitPrinter::Kind kind)
{
    switch (kind) {
    case HitPrinter::Kind::Title:
        return u"title"_s;
    case HitPrinter::Kind::Content:
        return u"content"_s;
    case HitPrinter::Kind::Microblog:
        return u"microblog"_s;
    case HitPrinter::Kind::WatchedUser:
        return u"user"_s;
    }
    // Reached only for a value outside the enum; the field is then empty, and the line still has
    // six fields.
    return {};
}

QString oneLineField(const QString& text)
{
    // A run of tabs, carriage returns, line feeds and Unicode line or paragraph separators becomes
    // one blank, and the ends are trimmed after that: "a\r\n\tb" becomes "a b".
    static const QRegularExpression breaks(u"[\\t\\r\\n\\x{2028}\\x{2029}]+"_s);
    return Text::trimBlanks(QString(text).replace(breaks, u" "_s));
}

HitPrinter::Hit postHit(HitPrinter::Kind kind, const PostAlertInput& alert)
{
    return {kind, alert.site, alert.keywords, alert.title, alert.link};
}
} // namespace

QByteArray HitPrinter::line(const QDateTime& foundAt, const Hit& hit)
{
    // The time is written to the second, in the time zone of the QDateTime passed in.
    const QStringList fields{foundAt.toString(u"yyyy-MM-dd HH:mm:ss"_s),
                             kindName(hit.kind),
                             oneLineField(hit.site),
                             oneLineField(hit.keywords),
                             oneLineField(hit.title),
                             oneLineField(hit.link)};
    // The fields are joined and encoded first, so each line goes to the output in a single write
    // call.
    return fields.join(u'\t').toUtf8() + '\n';
}

HitPrinter::HitPrinter(QIODevice& output, QObject* parent)
    : QObject(parent)
    , m_output(output)
{}

void HitPrinter::follow(Monitor& monitor)
{
    connect(&monitor.titles().intake(), &TitleIntake::alertRequested, this,
            [this](const PostAlertInput& alert) { print(postHit(Kind::Title, alert)); });
    connect(&monitor.contents().intake(), &ContentIntake::alertRequested, this,
            [this](const PostAlertInput& alert) { print(postHit(Kind::Content, alert)); });
    connect(&monitor.microblogs().intake(), &MicroblogIntake::alertRequested, this,
            [this](const MicroblogAlertInput& alert) {
                // The keyword fills the keywords field, and the post text fills the title field.
                print({Kind::Microblog, alert.site, alert.keyword, alert.text, alert.link});
            });
    connect(&monitor.watchedUsers().intake(), &WatchedUserIntake::alertRequested, this,
            [this](const WatchedUserAlertInput& alert) {
                // The user's name fills the keywords field.
                print({Kind::WatchedUser, alert.site, alert.user, alert.title, alert.link});
            });
}

void HitPrinter::print(const Hit& hit)
{
    const QByteArray bytes = line(Clock::now(), hit);
    // A short write counts as a failure, just as an error does.
    const bool written = m_output.write(bytes) == bytes.size();
    // A reader that went away is told once, not once a hit; the hits are in the database all the same.
    if (!written && !m_failing)
        qCWarning(lcApp) << "hits are no longer printed:" << m_output.errorString();
    // The flag is cleared after a write succeeds, so a failure after recovery is logged again.
    m_failing = !written;
}
