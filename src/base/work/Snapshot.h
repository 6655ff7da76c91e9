#pragma once

#include <memory>
#include <mutex>
#include <utility>

// An immutable value shared between threads: readers take the current version once and keep it as long as they
// need it; a writer publishes a whole new version. A reader never sees a version change under its feet.
template <typename T> class Snapshot final {
public:
    explicit Snapshot(std::shared_ptr<const T> first = std::make_shared<const T>())
        : m_current(std::move(first))
    {}
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    std::shared_ptr<const T> get() const
    {
        std::lock_guard lock(m_mutex);
        return m_current;
    }
    void publish(std::shared_ptr<const T> next)
    {
        std::lock_guard lock(m_mutex);
        m_current = std::move(next);
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const T> m_current;
};
