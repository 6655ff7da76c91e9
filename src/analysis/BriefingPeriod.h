#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The days a weekly briefing covers, both included.
struct BriefingPeriod {
    QDate first;
    QDate last;

    // From this week's Monday to today (on a Monday, today alone), as the watched-users window counts its week.
    static BriefingPeriod thisWeek(QDate today);
    // Last week from its Monday to its Sunday.
    static BriefingPeriod lastWeek(QDate today);
    // Today and the six days before it.
    static BriefingPeriod lastSevenDays(QDate today);

    // "this-week", "last-week", "7d" or "YYYY-MM-DD..YYYY-MM-DD". Empty, with the reason in Chinese in error, for
    // anything else, a day that does not exist or a first day after the last.
    static std::optional<BriefingPeriod> parse(const QString& text, QDate today, QString* error);

    // "2024年5月6日至2024年5月12日", or the one day.
    QString text() const;

    bool operator==(const BriefingPeriod&) const = default;
};
