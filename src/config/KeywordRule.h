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

// Split at the first "&"; a line without "&" is no rule.
std::optional<KeywordRule> parseKeywordRule(QStringView line);
QString formatKeywordRule(const KeywordRule& rule);
