#pragma once

#include <memory>

class AlertCenter;
class LinkOpener;
class MicroblogPopup;
class PostPopup;
class WatchedUserPopup;

// The three alert pop-ups of a run, hidden until an alert comes, stacked in the bottom-right corner:
// the post pop-up lowest, the microblog pop-up above it, the watched-user pop-up on top.
class AlertPopups final {
public:
    AlertPopups(AlertCenter& alerts, LinkOpener& links);
    ~AlertPopups();

    PostPopup& post() const { return *m_post; }
    MicroblogPopup& microblog() const { return *m_microblog; }
    WatchedUserPopup& watchedUser() const { return *m_watchedUser; }

private:
    std::unique_ptr<PostPopup> m_post;
    std::unique_ptr<MicroblogPopup> m_microblog;
    std::unique_ptr<WatchedUserPopup> m_watchedUser;
};
