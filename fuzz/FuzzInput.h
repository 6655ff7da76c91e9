#pragma once

// What the fuzz targets share: their input seen by Qt, its header lines, quiet logs and the failing of an oracle.

#include <QByteArrayView>
#include <QLoggingCategory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzInput {

inline QByteArrayView bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArrayView(data, static_cast<qsizetype>(size));
}

// Takes the input's first line (without its line feed) off the front; all of it when there is no line feed.
inline QByteArrayView takeLine(QByteArrayView& input)
{
    const qsizetype end = input.indexOf('\n');
    const QByteArrayView line = end < 0 ? input : input.first(end);
    input = end < 0 ? QByteArrayView() : input.sliced(end + 1);
    return line;
}

// The program's warnings on odd input would bury the fuzzer's own output.
inline void quietLogs()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vestrel.*.warning=false"));
}

// An oracle that does not hold ends the run, so that the fuzzer keeps the input.
inline void require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "oracle failed: %s\n", what);
    std::abort();
}

} // namespace FuzzInput
