/*
 * Builds file names from arbitrary text. Each unfit character is replaced in place, leading dots
 * and whitespace are skipped, and the rest is trimmed. The result is then cut to a UTF-8 byte
 * budget without splitting a surrogate pair.
 */
#include "base/platform/FileNames.h"

namespace {
// A name is at most 255 bytes on Linux file systems; the rest leaves room for the suffix.
constexpr qsizetype maxNameBytes = 200;

bool unfitForFileName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"/\\:*?\"<>|").contains(c);
}

QString cutToUtf8Bytes(const QString& text, qsizetype maxBytes)
{
    qsizetype bytes = 0;
    qsizetype kept = 0;
    while (kept < text.size()) {
        // A high surrogate with any unit after it is measured as a pair; a trailing one alone has
        // width 1.
        const qsizetype width = text[kept].isHighSurrogate() && kept + 1 < text.size() ? 2 : 1;
        bytes += QStringView(text).sliced(kept, width).toUtf8().size();
        // The cut falls before the character that would pass the limit: 66 three-byte CJK
        // characters (198 bytes) fit in 200, but a 67th would make 201.
        if (bytes > maxBytes)
            break;
        kept += width;
    }
    return text.left(kept);
}
} // namespace

QString FileNames::safeFileName(QStringView text)
{
    QString name = text.toString();
    for (QChar& c : name) {
        if (unfitForFileName(c))
            c = u'-';
    }
    qsizetype start = 0;
    while (start < name.size() && (name[start] == u'.' || name[start].isSpace()))
        ++start;
    return cutToUtf8Bytes(name.sliced(start).trimmed(), maxNameBytes);
}

QString FileNames::withSuffix(const QString& chosen, QStringView suffix)
{
    // The comparison ignores case, so "Report.XLSX" with ".xlsx" is kept as it is.
    return chosen.endsWith(suffix, Qt::CaseInsensitive) ? chosen : chosen + suffix;
}
