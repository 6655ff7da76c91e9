// GBK and UTF-8 decoding, markup cleaning and byte cuts. Text that went through GBK comes back the same through GBK
// again; a cut keeps within its byte budget, takes all it can and never splits a character.
// The input is read as GBK, as UTF-8 and as raw UTF-16 (lone surrogates included); its first byte sets the budgets.

#include "FuzzInput.h"
#include "base/text/Text.h"

#include <QString>
#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;
using FuzzInput::require;

namespace {
// True when a cut at the given position keeps a high surrogate and drops its low one. For "a😀"
// (units a, D83D, DE00) a cut at 2 splits; cuts at 1 or 3 do not, and cuts at 0 or at the end
// never do.
bool splitsSurrogatePair(QStringView text, qsizetype at)
{
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

void checkRoundTrip(const QString& text)
{
    const QByteArray gbk = Text::toGbk(text);
    const QString through = Text::fromGbk(gbk);
    // Characters that GBK lacks may change on the first pass; these checks only require that the
    // result then stays stable in both directions.
    require(Text::throughGbk(through) == through, "text through GBK comes back the same through GBK again");
    require(Text::toGbk(through) == gbk, "GBK bytes come back the same through their text");
}

void checkCut(const QString& text, int budget)
{
    const QString cut = Text::cutGbkBytes(text, budget);
    require(text.startsWith(cut), "a cut keeps the start of the text");
    require(!splitsSurrogatePair(text, cut.size()), "a cut never splits a surrogate pair");
    const int length = Text::gbkByteLength(cut);
    // A negative budget (a first byte of 0 gives -1) is held to zero bytes.
    require(length <= std::max(budget, 0), "a cut keeps within its budget");
    require(Text::toGbk(text).startsWith(Text::toGbk(cut)), "a cut never splits a double-byte character");
    // When the cut stopped early, the next whole character (two units for a pair) must overflow
    // the budget. With budget 3, "中文" cuts to "中" (2 bytes), and "中文" at 4 bytes is over 3.
    if (cut.size() < text.size()) {
        const qsizetype next =
            text[cut.size()].isHighSurrogate() && cut.size() + 1 < text.size() && text[cut.size() + 1].isLowSurrogate()
                ? 2
                : 1;
        require(Text::gbkByteLength(QStringView(text).first(cut.size() + next)) > budget,
                "a cut takes every character that fits");
    }
    // The third argument is half the budget, so a long text is expected as its half-budget cut
    // followed by "...".
    const QString shortened = Text::shortenGbk(text, budget, budget / 2);
    if (Text::gbkByteLength(text) <= budget)
        require(shortened == text, "a text that fits is not shortened");
    else
        require(shortened == Text::cutGbkBytes(text, budget / 2) + u"..."_s, "a long text is cut and marked");
}

void checkElide(const QString& text, int maxChars)
{
    const QString elided = Text::elide(text, maxChars);
    if (text.size() <= maxChars) {
        require(elided == text, "a short text is not elided");
        return;
    }
    require(elided.endsWith(u"..."), "an elided text is marked");
    // The three dots are not taken from the text, so the kept start is the elided length minus 3.
    const qsizetype kept = elided.size() - 3;
    require(kept <= maxChars && text.startsWith(QStringView(elided).first(kept)), "an elided text keeps its start");
    require(!splitsSurrogatePair(text, kept), "an elided text keeps its surrogate pairs");
}

void checkMarkup(const QString& text)
{
    const QString plain = Text::clearhtml(text);
    require(!plain.contains(u'<') && !plain.contains(u'>'), "cleaned text holds no markup");
    const QString trimmed = Text::trimBlanks(text);
    require(Text::trimBlanks(trimmed) == trimmed, "trimming twice is trimming once");
    require(trimmed.isEmpty() || (!Text::isBlankOrControl(trimmed.front()) && !Text::isBlankOrControl(trimmed.back())),
            "a trimmed text has no blank at its ends");
    // An "&amp;" may remain only if the input held "&amp;amp;", which, read once, leaves "&amp;".
    require(!Text::clearzy(text).contains(u"&amp;") || text.contains(u"&amp;amp;"), "every \"&amp;\" is read once");
}

void check(const QString& text, int budget)
{
    checkRoundTrip(text);
    checkCut(text, budget);
    // elide takes a character count, so the budget is floored at zero here.
    checkElide(text, std::max(budget, 0));
    checkMarkup(text);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes = FuzzInput::bytes(data, size);
    // The first byte gives a budget from -1 to 62: byte 0 gives -1, byte 64 gives -1 again, byte
    // 65 gives 0.
    const int budget = bytes.isEmpty() ? 0 : static_cast<int>(static_cast<std::uint8_t>(bytes[0]) % 64) - 1;
    const QByteArrayView text = bytes.isEmpty() ? bytes : bytes.sliced(1);
    check(Text::fromGbk(text), budget);
    check(Text::fromUtf8(text), budget);
    // An odd last byte is dropped; the copy takes two bytes per unit in the machine's byte order,
    // so lone surrogates reach the checks unpaired.
    QString utf16(text.size() / 2, Qt::Uninitialized);
    std::memcpy(utf16.data(), text.data(), std::size_t(utf16.size()) * sizeof(QChar));
    check(utf16, budget);
    const QString page = Text::decodePage(text, Text::charsetFlag(text));
    // Only a page flagged "1" is checked for being narrowed to what GBK holds.
    if (Text::charsetFlag(text) == u"1")
        require(Text::throughGbk(page) == page, "a UTF-8 page is narrowed to what GBK holds");
    return 0;
}
