/*
 * Turns hit reports into alert views, which it emits as signals, and decides for each kind whether
 * a pop-up shows. The switches, first-alert marks and links live in small arrays indexed by the
 * enum values through slot. A post alert is emitted only while the main window is hidden, its
 * switch is on, and the post is not an old one being suppressed. A microblog alert needs only the
 * hidden window, and its switch sets show. A watched-user alert is always emitted, with show set
 * from both. Each emitted alert stores its link for later link() calls.
 */
#include "alerts/AlertCenter.h"

#include "base/platform/Clock.h"
#include "base/platform/DateFormats.h"
#include "base/text/Text.h"

using namespace Qt::StringLiterals;

namespace {
// Post titles and microblog texts are cut to 30 characters; a watched-user title of fewer than 26
// characters is kept whole, and a longer one is passed to Text::elide with 22.
constexpr int postTitleChars = 30;
constexpr int microblogTextChars = 30;
constexpr int watchedUserTitleWholeBelow = 26;
constexpr int watchedUserTitleChars = 22;

std::size_t slot(AlertKind kind)
{
    // AlertKind values 0 to 2 index the three-element arrays; PostVariant values 0 and 1 index the
    // two first-alert marks.
    return static_cast<std::size_t>(kind);
}

std::size_t slot(PostVariant variant)
{
    return static_cast<std::size_t>(variant);
}

QString currentTime()
{
    return DateFormats::longTime(Clock::now().time());
}

// "    今日<time> 在 <site>": every alert text begins so.
AlertText announce(const QString& site, QString tail)
{
    // The site is kept apart from lead and tail so the view can style it on its own.
    return {u"    今日"_s + currentTime() + u" 在 "_s, site, std::move(tail)};
}

bool isSpokespersonSite(const QString& site)
{
    return site.contains(u"网络发言人"_s);
}

// The content variant is checked first, so the spokesperson flag changes only title-hit texts,
// which then carry no keywords.
QString postTail(PostVariant variant, const QString& title, const QString& keywords, bool spokesperson)
{
    const QString about = u" 发现关于《"_s + title + u"》"_s;
    if (variant == PostVariant::Content)
        return about + u"帖子 内容含关键字【"_s + keywords + u"】"_s;
    if (spokesperson)
        return about + u"最新帖子"_s;
    return about + u"帖子 标题含关键字【"_s + keywords + u"】"_s;
}

// Any other kind string gives none.
std::optional<MicroblogService> serviceLogo(const QString& serviceKind)
{
    if (serviceKind == u"1"_s)
        return MicroblogService::Sina;
    if (serviceKind == u"2"_s)
        return MicroblogService::Tencent;
    if (serviceKind == u"3"_s)
        return MicroblogService::Third;
    return std::nullopt;
}

QString watchedUserTitle(const QString& title)
{
    if (title.size() < watchedUserTitleWholeBelow)
        return title;
    return Text::elide(title, watchedUserTitleChars);
}
} // namespace

AlertCenter::AlertCenter(QObject* parent)
    : QObject(parent)
{}

void AlertCenter::postAlert(PostVariant variant, const PostAlertInput& hit)
{
    // An unwanted hit also leaves the first-alert marks and the stored link untouched.
    if (!postAlertWanted(hit))
        return;
    notePostAlert(variant, hit.listEntries);
    PostAlertView view;
    view.spokesperson = isSpokespersonSite(hit.site);
    // StoredUnread and StoredRead both get the stored-post picture.
    view.picture = hit.kind == PostPopupKind::New ? PostPicture::NewPost : PostPicture::StoredPost;
    const QString title = Text::elide(Text::trimBlanks(hit.title), postTitleChars);
    view.text = announce(hit.site, postTail(variant, title, hit.keywords, view.spokesperson));
    // The post link is stored trimmed, while microblog and watched-user links are stored as given.
    m_links[slot(AlertKind::Post)] = Text::trimBlanks(hit.link);
    emit postAlertRaised(view);
}

bool AlertCenter::postAlertWanted(const PostAlertInput& hit) const
{
    return m_mainWindowHidden && alertsOn(AlertKind::Post) && !(m_suppressOldPosts && hit.storedBefore);
}

void AlertCenter::notePostAlert(PostVariant variant, int listEntries)
{
    // Only the first post alert of each variant after clearFirstAlertMarks records the list size;
    // later ones return here.
    bool& marked = m_firstAlertMarks[slot(variant)];
    if (marked)
        return;
    marked = true;
    (variant == PostVariant::Title ? m_returnRows.title : m_returnRows.content) = listEntries;
}

void AlertCenter::microblogAlert(const MicroblogAlertInput& hit)
{
    // With the window hidden the alert is emitted even when its switch is off, with show false.
    if (!m_mainWindowHidden)
        return;
    MicroblogAlertView view;
    const QString title = Text::elide(hit.text, microblogTextChars);
    // This variant has no blank before 发现.
    view.text = announce(hit.site, u"发现关于《"_s + title + u"》微博 含关键字【"_s + hit.keyword + u"】"_s);
    view.link = hit.link;
    view.logo = serviceLogo(hit.serviceKind);
    view.show = alertsOn(AlertKind::Microblog);
    m_links[slot(AlertKind::Microblog)] = hit.link;
    emit microblogAlertRaised(view);
}

void AlertCenter::watchedUserAlert(const WatchedUserAlertInput& hit)
{
    WatchedUserAlertView view;
    view.user = hit.user;
    view.time = currentTime();
    view.site = hit.site;
    view.title = watchedUserTitle(hit.title);
    // Emitted even while the main window is shown; only show depends on the window and the switch.
    view.show = m_mainWindowHidden && alertsOn(AlertKind::WatchedUser);
    m_links[slot(AlertKind::WatchedUser)] = hit.link;
    emit watchedUserAlertRaised(view);
}

void AlertCenter::setMainWindowHidden(bool hidden)
{
    m_mainWindowHidden = hidden;
}

void AlertCenter::clearFirstAlertMarks()
{
    m_firstAlertMarks.fill(false);
}

bool AlertCenter::firstAlertMarked(PostVariant variant) const
{
    return m_firstAlertMarks[slot(variant)];
}

bool AlertCenter::alertsOn(AlertKind kind) const
{
    return m_alertsOn[slot(kind)];
}

void AlertCenter::setAlertsOn(AlertKind kind, bool on)
{
    bool& current = m_alertsOn[slot(kind)];
    // switchesChanged is emitted only on a real change.
    if (current == on)
        return;
    current = on;
    emit switchesChanged();
}

void AlertCenter::setSuppressOldPosts(bool suppress)
{
    if (m_suppressOldPosts == suppress)
        return;
    m_suppressOldPosts = suppress;
    emit switchesChanged();
}

void AlertCenter::clickOldPostItem()
{
    // The item shows !m_suppressOldPosts, so each click flips the suppression: with suppression
    // on, the item reads false, and the click turns suppression off.
    setSuppressOldPosts(oldPostItemChecked());
}

QString AlertCenter::link(AlertKind kind) const
{
    return m_links[slot(kind)];
}
