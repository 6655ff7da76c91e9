#pragma once

#include <QString>
#include <optional>

// This watcher's share of the boards, microblog pages and search queries when several watchers split them:
// share K of N owns the keys that a stable hash of the key puts there. An http or https address is owned by its host
// (in lower case), so that every page of a site is read by one watcher and the site sees one watcher's pace. The hash
// is jump consistent hashing over the first eight bytes of the key's SHA-1, so every watcher on every machine and
// version agrees, and going from N to N+1 watchers moves only about 1/(N+1) of the keys, each to the new share.
class Shard final {
public:
    // The whole: one watcher owns every key.
    Shard() = default;

    // "K/N" with 1 <= K <= N; nothing for anything else.
    static std::optional<Shard> parse(const QString& text);

    int index() const { return m_index; }
    int count() const { return m_count; }
    bool isWhole() const { return m_count == 1; }
    bool owns(const QString& key) const;
    // Which of N shares (1 to N) owns the key.
    static int ownerOf(const QString& key, int count);
    // What the hash is taken of: an address's host, any other key as it is.
    static QString shareKey(const QString& key);

    QString toString() const;

private:
    Shard(int index, int count)
        : m_index(index)
        , m_count(count)
    {}

    int m_index = 1;
    int m_count = 1;
};
