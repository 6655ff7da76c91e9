#pragma once

#include <QString>
#include <deque>
#include <mutex>
#include <optional>

// One hit waiting for the collection server; each field is already "name=value".
struct UploadRow {
    QString title;  // "title=" ...
    QString link;   // "link=" ...
    QString web;    // "web=" site name
    QString gjz;    // "gjz=" keywords as stored
    QString flag;   // "flag=" kind of hit
    QString leibie; // "leibie=" charset flag of the page the hit came from
};

// First in, first out, filled by an intake on the UI thread and drained by the uploader thread.
class UploadQueue final {
public:
    void push(UploadRow row)
    {
        std::lock_guard lock(m_mutex);
        m_rows.push_back(std::move(row));
    }
    std::optional<UploadRow> take()
    {
        std::lock_guard lock(m_mutex);
        if (m_rows.empty())
            return std::nullopt;
        UploadRow row = std::move(m_rows.front());
        m_rows.pop_front();
        return row;
    }
    std::size_t size() const
    {
        std::lock_guard lock(m_mutex);
        return m_rows.size();
    }

private:
    mutable std::mutex m_mutex;
    std::deque<UploadRow> m_rows;
};
