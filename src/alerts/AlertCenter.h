#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <optional>

// Which of the three alert pop-ups.
enum class AlertKind { Post, Microblog, WatchedUser };

// Title hits and content hits share the post pop-up but keep their own first-alert bookkeeping.
enum class PostVariant { Title, Content };

// How the intakes classify a post hit: new, or found again in the database (unread or read).
enum class PostPopupKind { New = 1, StoredUnread = 2, StoredRead = 3 };

enum class PostPicture { NewPost, StoredPost };
enum class MicroblogService { Sina, Tencent, Third };

// A pop-up already on screen stays where the user left it; the watched-user one is put back every time.
enum class Placement { WhenNotVisible, Always };

struct PostAlertInput {
    QString title;    // as shown in the grid, with its "**" mark if any
    QString keywords; // keyword text of a title hit, matched terms of a content hit
    QString site;
    QString link;
    bool storedBefore = false;
    PostPopupKind kind = PostPopupKind::New;
    int listEntries = 0; // entries of the title-hit (or content-hit) list right now
};
// Carried by the intakes' signals.
Q_DECLARE_METATYPE(PostAlertInput)

struct MicroblogAlertInput {
    QString text;
    QString keyword;
    QString site;
    QString link;
    QString serviceKind; // "1", "2" or "3"
};
Q_DECLARE_METATYPE(MicroblogAlertInput)

struct WatchedUserAlertInput {
    QString user;
    QString site;
    QString title;
    QString link;
};

// An alert text whose site name is set apart in a smaller, grey, underlined run.
struct AlertText {
    QString lead;
    QString site;
    QString tail;

    QString plain() const { return lead + site + tail; }
};

struct PostAlertView {
    AlertText text;
    PostPicture picture = PostPicture::NewPost;
    bool spokesperson = false;
    Placement placement = Placement::WhenNotVisible;
};

struct MicroblogAlertView {
    AlertText text;
    QString link;
    std::optional<MicroblogService> logo; // none: the logos stay as they were
    bool show = false;
    Placement placement = Placement::WhenNotVisible;
};

struct WatchedUserAlertView {
    QString user;
    QString time;
    QString site;
    QString title;
    bool show = false;
    Placement placement = Placement::Always;
};

struct ReturnRows {
    int title = 0;
    int content = 0;
};

// The alert state of one run: switches, first-alert bookkeeping, the link behind each pop-up, and the
// decision whether a hit is announced. The pop-up windows render what it emits; it knows none of them.
class AlertCenter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertCenter)

public:
    explicit AlertCenter(QObject* parent = nullptr);

    void postAlert(PostVariant variant, const PostAlertInput& hit);
    void microblogAlert(const MicroblogAlertInput& hit);
    void watchedUserAlert(const WatchedUserAlertInput& hit);

    bool mainWindowHidden() const { return m_mainWindowHidden; }
    void setMainWindowHidden(bool hidden);
    // The main window went to the tray: the return link leads to the first alert after this.
    void clearFirstAlertMarks();
    bool firstAlertMarked(PostVariant variant) const;
    ReturnRows returnRows() const { return m_returnRows; }

    bool alertsOn(AlertKind kind) const;
    void setAlertsOn(AlertKind kind, bool on);
    // "老贴不再提示": posts stored before raise no pop-up.
    bool suppressOldPosts() const { return m_suppressOldPosts; }
    void setSuppressOldPosts(bool suppress);
    // Tray item "继续提示老帖" always shows the opposite of "老贴不再提示".
    bool oldPostItemChecked() const { return !m_suppressOldPosts; }
    // A click on that item gives the box the item's state before the click; the item then shows the opposite.
    void clickOldPostItem();

    QString link(AlertKind kind) const;

signals:
    void postAlertRaised(const PostAlertView& view);
    void microblogAlertRaised(const MicroblogAlertView& view);
    void watchedUserAlertRaised(const WatchedUserAlertView& view);
    void switchesChanged();

private:
    bool postAlertWanted(const PostAlertInput& hit) const;
    void notePostAlert(PostVariant variant, int listEntries);

    bool m_mainWindowHidden = false;
    std::array<bool, 3> m_alertsOn{true, true, true};
    bool m_suppressOldPosts = true;
    std::array<bool, 2> m_firstAlertMarks{false, false};
    ReturnRows m_returnRows;
    std::array<QString, 3> m_links;
};
