#pragma once

#include "config/KeywordRule.h"
#include "model/CandidatePost.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// A title hit: one candidate matched by one rule (or taken whole from the spokesperson forum).
struct TitleHit {
    QString title; // "**" in front when the rule has several terms
    QString link;
    QString site;
    QString keywords; // the rule's terms joined by ",", or "网络发言人"
    QString charset;  // of the page the candidate was found on
};

// Matches candidate titles against the keyword rules: every term of a rule must occur in the title, and a
// restricted rule applies only to the sites named in its restriction.
class TitleMatcher final {
public:
    explicit TitleMatcher(QString spokespersonHost);

    void setRules(const QList<KeywordRule>& rules);
    // The hits of the candidates, in candidate order and, within one candidate, in rule order.
    std::vector<TitleHit> match(const std::vector<CandidatePost>& candidates) const;

    static QString spokespersonKeyword() { return QStringLiteral("网络发言人"); }

private:
    struct PreparedRule {
        MatchTerms terms;
        QString restriction;
        bool allSites = true;
    };
    void matchOne(const CandidatePost& candidate, std::vector<TitleHit>& hits) const;

    QString m_spokespersonHost;
    std::vector<PreparedRule> m_rules;
};
