#pragma once

#include <QString>
#include <QStringView>

// The two schemes a web address is typed, stored and completed with, as the program has always spelled them:
// lower case, with their "//".
namespace WebAddress {

inline constexpr QStringView http = u"http://";
inline constexpr QStringView https = u"https://";

// The length of the "http://" or "https://" the text begins with; 0 when it begins with neither.
qsizetype schemeLength(QStringView text);
// The text holds an "http://" or "https://" somewhere.
bool containsScheme(QStringView text);
// Where the first of two marks begins in the text; -1 when neither does.
qsizetype firstOf(QStringView text, QStringView mark, QStringView otherMark);
// The address under the other scheme ("http://x" and "https://x" swap); empty for a text without a scheme.
QString underOtherScheme(QStringView address);

} // namespace WebAddress
