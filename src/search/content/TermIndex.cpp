/*
 * Builds the term automaton: each term is threaded into a trie of UTF-16 code units, then failure
 * links are set breadth first. The root keeps a direct table with one child per code unit, while
 * deeper nodes keep sorted pairs found by binary search. Node 0 is the root and, as a child value,
 * also means no edge.
 */
#include "search/content/TermIndex.h"

#include <algorithm>
#include <deque>

namespace {
constexpr std::size_t codeUnits = 0x10000;

std::size_t at(int node)
{
    return static_cast<std::size_t>(node);
}
} // namespace

TermIndex::TermIndex(const QStringList& terms)
    : m_nodes(1)
    , m_rootChildren(codeUnits, Root)
{
    m_lengths.reserve(static_cast<std::size_t>(terms.size()));
    for (qsizetype id = 0; id < terms.size(); ++id) {
        insert(terms[id], static_cast<int>(id));
        m_lengths.push_back(terms[id].size());
    }
    linkFailures();
}

void TermIndex::insert(QStringView term, int id)
{
    int node = Root;
    for (const QChar character : term) {
        const char16_t c = character.unicode();
        int next = child(node, c);
        // No edge ever leads back to the root, so Root here means the edge is missing.
        if (next == Root) {
            next = static_cast<int>(m_nodes.size());
            m_nodes.emplace_back();
            if (node == Root) {
                m_rootChildren[c] = next;
            } else {
                auto& children = m_nodes[at(node)].children;
                const auto place = std::lower_bound(children.begin(), children.end(), std::pair(c, 0));
                children.insert(place, {c, next});
            }
        }
        node = next;
    }
    // A term that is a prefix of another marks an inner node, as ab does inside abc.
    m_nodes[at(node)].term = id;
}

// Breadth first, so the failure node of every node is finished before its children need it.
void TermIndex::linkFailures()
{
    std::deque<int> queue;
    for (const int first : m_rootChildren) {
        if (first != Root)
            queue.push_back(first);
    }
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        for (const auto& [c, next] : m_nodes[at(node)].children) {
            // A child's failure node is where the parent's failure node goes on the same
            // character; children of root children fail to a root child or to the root.
            const int fail = step(m_nodes[at(node)].fail, c);
            Node& target = m_nodes[at(next)];
            target.fail = fail;
            // nextMatch skips fail nodes where no term ends, so search finds every term ending at
            // one position by following this chain alone.
            target.nextMatch = m_nodes[at(fail)].term >= 0 ? fail : m_nodes[at(fail)].nextMatch;
            queue.push_back(next);
        }
    }
}

int TermIndex::child(int node, char16_t c) const
{
    if (node == Root)
        return m_rootChildren[c];
    const auto& children = m_nodes[at(node)].children;
    const auto found = std::lower_bound(children.begin(), children.end(), std::pair(c, 0));
    return found != children.end() && found->first == c ? found->second : Root;
}

int TermIndex::step(int node, char16_t c) const
{
    for (;;) {
        const int next = child(node, c);
        // At the root a missing edge yields Root itself, which ends the loop.
        if (next != Root || node == Root)
            return next;
        node = m_nodes[at(node)].fail;
    }
}
