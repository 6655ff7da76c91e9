#pragma once

#include <mutex>
#include <optional>
#include <vector>

// Findings handed from one worker thread to the UI thread. An entry is appended whole under the lock, so
// readers never see half an entry; entries are never removed during a run, and each reader keeps its cursor.
template <typename Entry> class HitQueue final {
public:
    void append(Entry entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }

    std::size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries.size();
    }

    // A copy of one entry, if there is one at this index yet.
    std::optional<Entry> at(std::size_t index) const
    {
        std::lock_guard lock(m_mutex);
        if (index >= m_entries.size())
            return std::nullopt;
        return m_entries[index];
    }

    // The entries from cursor to the end, copied under the lock.
    std::vector<Entry> copyFrom(std::size_t cursor) const
    {
        std::lock_guard lock(m_mutex);
        if (cursor >= m_entries.size())
            return {};
        return {m_entries.begin() + static_cast<std::ptrdiff_t>(cursor), m_entries.end()};
    }

    template <typename Predicate> bool containsIf(Predicate predicate) const
    {
        std::lock_guard lock(m_mutex);
        for (const Entry& entry : m_entries) {
            if (predicate(entry))
                return true;
        }
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};
