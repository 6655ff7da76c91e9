#pragma once

#include <atomic>

// The four search switches, written by the UI thread and read by the workers at the top of every pass.
struct SearchSwitches {
    std::atomic<int> title{0};
    std::atomic<int> content{0};
    std::atomic<int> microblog{0};
    std::atomic<int> forumUser{0};
};
