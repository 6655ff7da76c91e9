#pragma once

#include "base/work/PageWork.h"
#include "config/KeywordRule.h"
#include "search/content/TermIndex.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <vector>

// The keyword rules applied to the text of a post page: a rule hits when it applies to the post's site and
// every one of its terms occurs somewhere as visible text (see VisibleText). All terms of all rules are
// looked for in one pass over the page.
class PageMatcher final {
public:
    void setRules(const QList<KeywordRule>& rules);
    // The rules as last set, so a caller can tell when they were edited.
    const QList<KeywordRule>& rules() const { return m_source; }

    // The keywords (terms joined by ",") of every rule that hits, in rule order; none once the stop flag is raised.
    QStringList hits(QStringView page, const QString& site,
                     const std::atomic<bool>& stop = PageWork::neverStopped) const;

private:
    struct PreparedRule {
        KeywordRule rule;
        MatchTerms terms;
        std::vector<int> termIds;
    };
    std::vector<bool> visibleTerms(QStringView page, const std::atomic<bool>& stop) const;

    QList<KeywordRule> m_source;
    std::vector<PreparedRule> m_rules;
    TermIndex m_index;
    qsizetype m_termCount = 0;
};
