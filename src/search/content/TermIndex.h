#pragma once

#include "base/work/PageWork.h"

#include <QStringList>
#include <QStringView>
#include <atomic>
#include <utility>
#include <vector>

// Finds every occurrence of many terms in one pass over a text (an Aho–Corasick automaton over UTF-16 code
// units), so a page is read once however many keyword rules there are.
class TermIndex final {
public:
    // Distinct, non-empty terms; a term's id is its index in the list.
    explicit TermIndex(const QStringList& terms = {});

    // Calls found(termId, start) for every occurrence, overlapping ones included, in the order of their last
    // characters; stops early when found returns false or the stop flag is raised.
    template <typename Found>
    void search(QStringView text, Found&& found, const std::atomic<bool>& stop = PageWork::neverStopped) const
    {
        int state = Root;
        for (qsizetype i = 0; i < text.size() && !PageWork::stoppedAt(i, stop); ++i) {
            state = step(state, text[i].unicode());
            const Node& node = m_nodes[static_cast<std::size_t>(state)];
            for (int match = node.term >= 0 ? state : node.nextMatch; match != Root;
                 match = m_nodes[static_cast<std::size_t>(match)].nextMatch) {
                const int term = m_nodes[static_cast<std::size_t>(match)].term;
                if (!found(term, i + 1 - m_lengths[static_cast<std::size_t>(term)]))
                    return;
            }
        }
    }

private:
    static constexpr int Root = 0;
    struct Node {
        std::vector<std::pair<char16_t, int>> children; // sorted by character
        int fail = Root;
        int term = -1;        // the term that ends here
        int nextMatch = Root; // the nearest node on the fail chain where a term ends
    };

    void insert(QStringView term, int id);
    void linkFailures();
    int child(int node, char16_t c) const;
    int step(int node, char16_t c) const;

    std::vector<Node> m_nodes;
    std::vector<int> m_rootChildren; // one entry per code unit: most characters leave the root at once
    std::vector<qsizetype> m_lengths;
};
