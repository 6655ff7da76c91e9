#pragma once

#include <atomic>

enum class SearchKind { Title, Content, Microblog, ForumUser };

// The four search switches, written by the UI thread and read by the workers at the top of every pass.
struct SearchSwitches {
    std::atomic<bool> title{false};
    std::atomic<bool> content{false};
    std::atomic<bool> microblog{false};
    std::atomic<bool> forumUser{false};

    std::atomic<bool>& of(SearchKind kind)
    {
        switch (kind) {
        case SearchKind::Title:
            return title;
        case SearchKind::Content:
            return content;
        case SearchKind::Microblog:
            return microblog;
        case SearchKind::ForumUser:
            break;
        }
        return forumUser;
    }
};
