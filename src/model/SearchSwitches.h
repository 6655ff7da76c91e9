#pragma once

#include <atomic>

// The four search switches, written by the UI thread and read by the workers at the top of every pass.
struct SearchSwitches {
    std::atomic<bool> title{false};
    std::atomic<bool> content{false};
    std::atomic<bool> microblog{false};
    std::atomic<bool> forumUser{false};
};
