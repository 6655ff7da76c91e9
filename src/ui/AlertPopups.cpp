#include "ui/AlertPopups.h"

#include "ui/MicroblogPopup.h"
#include "ui/PostPopup.h"
#include "ui/WatchedUserPopup.h"

AlertPopups::AlertPopups(AlertCenter& alerts, LinkOpener& links)
    : m_post(std::make_unique<PostPopup>(alerts, links))
    , m_microblog(std::make_unique<MicroblogPopup>(alerts, links))
    , m_watchedUser(std::make_unique<WatchedUserPopup>(alerts, links))
{
    m_microblog->stackAbove({m_post.get()});
    m_watchedUser->stackAbove({m_post.get(), m_microblog.get()});
}

AlertPopups::~AlertPopups() = default;
