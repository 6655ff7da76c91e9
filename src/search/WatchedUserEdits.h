#pragma once

#include "base/platform/Dialogs.h"
#include "base/work/Snapshot.h"
#include "model/Records.h"
#include "store/StoredWatchedUsers.h"

#include <QList>
#include <QString>
#include <optional>

// The box a refused new watched user sends the user back to.
enum class WatchedUserField { User, Site };
struct WatchedUserRefusal {
    Dialogs::Message message;
    WatchedUserField field;
};

// A new watched user as typed: ID and site trimmed, 重点 "1" for a key person, else "0".
WatchedUser newWatchedUser(const QString& typedUser, const QString& site, bool keyPerson);
// The refusal of a new watched user, or nothing when it may be added: the ID and the site are needed, and the
// same ID on the same site only once (on another site it is another user).
std::optional<WatchedUserRefusal> refusalOfNewWatchedUser(const WatchedUser& user, const QList<WatchedUser>& known);

// The watched users as the watched-users window changes them: table person and the list the finder reads change
// together, the list by a new version that the finder takes at its next pass.
class WatchedUserEdits final {
public:
    WatchedUserEdits(StoredWatchedUsers store, Snapshot<QList<WatchedUser>>& users);

    QList<WatchedUser> users() const { return *m_users.get(); }
    // Appends the user to person, then to the list. Throws DatabaseError, leaving both as they were.
    void add(const WatchedUser& user);
    // Deletes the first person row and the first list entry with this ID and site. Throws DatabaseError, leaving
    // the list as it was.
    void remove(const QString& user, const QString& site);
    // The text of Label47 for the list of the moment.
    QString summary() const;

private:
    void publish(QList<WatchedUser> users);

    StoredWatchedUsers m_store;
    Snapshot<QList<WatchedUser>>& m_users;
};
