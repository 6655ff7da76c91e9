#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// One keyword rule, stored as terms + "&" + site restriction. Every blank-separated term must occur;
// the restriction is "1" for all sites, else a text in which the post's site name must occur.
struct KeywordRule {
    QString terms;
    QString restriction;

    QStringList termList() const;
    bool appliesTo(const QString& siteName) const;
    bool operator==(const KeywordRule&) const = default;
};

// A rule's terms as the matchers use them: the text without leading and trailing blanks and control
// characters, cut at every single blank. Two blanks in a row leave an empty term, and such a rule never
// matches; a full-width space belongs to its term.
struct MatchTerms {
    QStringList terms;
    QString keywords; // the terms joined by ",", as a hit shows them
    bool matchable = false;
};
MatchTerms matchTerms(const KeywordRule& rule);

// Split at the first "&"; a line without "&" is no rule.
std::optional<KeywordRule> parseKeywordRule(QStringView line);
QString formatKeywordRule(const KeywordRule& rule);
