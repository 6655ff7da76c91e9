#pragma once

#include <QDate>
#include <QDateTime>
#include <optional>

// The one source of "now" and "today". Tests pin it to a fixed moment.
namespace Clock {
QDateTime now();
QDate today();
void setFixedNow(std::optional<QDateTime> moment);
} // namespace Clock
