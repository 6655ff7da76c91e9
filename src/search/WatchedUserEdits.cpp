/*
 * Checks and applies edits to the watched-user list. A typed entry is trimmed into a record and
 * checked for blanks and duplicates before it is added. Each edit writes the store first, then
 * copies the current list, changes the copy and publishes it whole, so a reader holding the old
 * list never sees it change.
 */
#include "search/WatchedUserEdits.h"

#include "base/log/LogCategories.h"
#include "base/text/Text.h"
#include "model/WatchedUserSummary.h"
#include "store/StoredWatchedUsers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
WatchedUserRefusal refusal(const QString& text, WatchedUserField field)
{
    return {{u"错误"_s, text, Dialogs::Icon::Error}, field};
}
} // namespace

WatchedUser newWatchedUser(const QString& typedUser, const QString& site, bool keyPerson)
{
    return {Text::trimBlanks(typedUser), Text::trimBlanks(site), keyPerson ? u"1"_s : u"0"_s};
}

std::optional<WatchedUserRefusal> refusalOfNewWatchedUser(const WatchedUser& user, const QList<WatchedUser>& known)
{
    // The ID is checked before the site, so an entry missing both is refused on the ID field.
    if (user.user.isEmpty())
        return refusal(u"必须输入要关注人物的论坛ID!"_s, WatchedUserField::User);
    if (user.site.isEmpty())
        return refusal(u"必须选择对应的网站！"_s, WatchedUserField::Site);
    const bool exists = std::ranges::any_of(
        known, [&user](const WatchedUser& other) { return other.user == user.user && other.site == user.site; });
    if (exists)
        return refusal(u"您输入的数据已存在！"_s, WatchedUserField::Site);
    return std::nullopt;
}

WatchedUserEdits::WatchedUserEdits(StoredWatchedUsers store, Snapshot<QList<WatchedUser>>& users)
    : m_store(store)
    , m_users(users)
{}

void WatchedUserEdits::add(const WatchedUser& user)
{
    // The store goes first: if it throws, nothing is published and the list stays as it was.
    m_store.insertWatchedUser(user);
    QList<WatchedUser> next = users();
    next.append(user);
    publish(std::move(next));
}

void WatchedUserEdits::remove(const QString& user, const QString& site)
{
    // A missing store row is only logged; the list entry is still looked for and removed.
    if (!m_store.deleteWatchedUser(user, site))
        qCWarning(lcStore) << "table person held no row of the watched user being deleted";
    QList<WatchedUser> next = users();
    const auto entry = std::ranges::find_if(
        next, [&](const WatchedUser& watched) { return watched.user == user && watched.site == site; });
    // With no matching entry nothing is published, so the finder keeps its current version.
    if (entry == next.end())
        return;
    next.erase(entry);
    publish(std::move(next));
}

QString WatchedUserEdits::summary() const
{
    return watchedUserSummary(*m_users.get());
}

void WatchedUserEdits::publish(QList<WatchedUser> users)
{
    m_users.publish(std::make_shared<const QList<WatchedUser>>(std::move(users)));
}
