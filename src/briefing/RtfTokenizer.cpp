/*
 * Turns RTF bytes into tokens one at a time. next() calls nextOrNothing() until it yields a token.
 * nextOrNothing() looks at the byte at m_at and passes work to controlWord, hexByte, binary or
 * text, and each of these moves m_at past what it consumed. Tokens are slices of the input view,
 * so the input must outlive them. At the end of input the default token, of kind End, is returned,
 * and every later call returns it again.
 */
#include "briefing/RtfTokenizer.h"

#include <algorithm>
#include <limits>

namespace {

// Cap for a control word's parameter. The running value is clamped after each digit, so a run like
// 99999999999 stays at int's maximum instead of growing, and its negation still fits in an int.
constexpr qint64 parameterLimit = std::numeric_limits<int>::max();

// Bytes that end a plain text run: a control, a group brace, or a line end, which the tokenizer
// drops.
bool endsText(char c)
{
    return c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n';
}

} // namespace

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

RtfToken RtfTokenizer::next()
{
    // The loop ends because every call that yields nothing has moved m_at forward. It passes a
    // line end, or the backslash and quote of a truncated \'h.
    for (;;) {
        if (std::optional<RtfToken> token = nextOrNothing())
            return *token;
    }
}

// Nothing for what makes no token: line ends, and a truncated \'h.
std::optional<RtfToken> RtfTokenizer::nextOrNothing()
{
    if (m_at >= m_rtf.size())
        return RtfToken{};
    const char c = m_rtf[m_at];
    if (c == '\r' || c == '\n') {
        ++m_at;
        return std::nullopt;
    }
    if (c == '{' || c == '}') {
        ++m_at;
        return RtfToken{.kind = c == '{' ? RtfToken::Kind::GroupStart : RtfToken::Kind::GroupEnd};
    }
    if (c != '\\')
        return text();
    ++m_at;
    // A lone backslash as the last byte also gives End.
    if (m_at >= m_rtf.size())
        return RtfToken{};
    if (atLetter())
        return controlWord();
    if (peek() == '\'') {
        ++m_at;
        return hexByte();
    }
    // Any other character after the backslash, such as ~ or *, becomes a control symbol.
    const char symbol = m_rtf[m_at++];
    // A backslash before a line end stands for \par.
    if (symbol == '\r' || symbol == '\n')
        return RtfToken{.kind = RtfToken::Kind::ControlWord, .word = "par"};
    return RtfToken{.kind = RtfToken::Kind::ControlSymbol, .symbol = symbol};
}

RtfToken RtfTokenizer::controlWord()
{
    const qsizetype start = m_at;
    while (m_at < m_rtf.size() && atLetter())
        ++m_at;
    RtfToken token{.kind = RtfToken::Kind::ControlWord, .word = m_rtf.sliced(start, m_at - start)};
    // A minus is the parameter's sign only when a digit follows it, so in "\word-x" the minus is
    // left for the following text token.
    const bool negative =
        peek() == '-' && m_at + 1 < m_rtf.size() && (m_rtf[m_at + 1] >= '0' && m_rtf[m_at + 1] <= '9');
    if (negative)
        ++m_at;
    if (atDigit()) {
        qint64 value = 0;
        for (; m_at < m_rtf.size() && atDigit(); ++m_at)
            value = std::min(value * 10 + (m_rtf[m_at] - '0'), parameterLimit);
        token.hasParameter = true;
        token.parameter = static_cast<int>(negative ? -value : value);
    }
    // One space after a control word is its delimiter and is swallowed. A second space starts a
    // text token.
    if (peek() == ' ')
        ++m_at;
    // \bin without a parameter stays an ordinary control word and reads no data.
    if (token.word == "bin" && token.hasParameter)
        return binary(token.parameter);
    return token;
}

std::optional<RtfToken> RtfTokenizer::hexByte()
{
    const int high = hexDigitValue(peek());
    const int low = hexDigitValue(peek(1));
    // If the first digit is bad, nothing more is consumed, so that byte starts the next token. If
    // only the second is bad, the first digit is skipped. For example, "\'4z" drops the 4 and
    // leaves "z" as text.
    if (high < 0 || low < 0) {
        m_at += high < 0 ? 0 : 1;
        return std::nullopt;
    }
    m_at += 2;
    return RtfToken{.kind = RtfToken::Kind::HexByte, .byte = static_cast<unsigned char>(high * 16 + low)};
}

RtfToken RtfTokenizer::binary(int length)
{
    // The clamp makes a negative length take nothing and limits a long one to what remains:
    // \bin100 with 10 bytes left takes those 10.
    const qsizetype taken = std::clamp<qsizetype>(length, 0, m_rtf.size() - m_at);
    RtfToken token{.kind = RtfToken::Kind::Binary, .bytes = m_rtf.sliced(m_at, taken)};
    m_at += taken;
    return token;
}

RtfToken RtfTokenizer::text()
{
    const qsizetype start = m_at;
    while (m_at < m_rtf.size() && !endsText(m_rtf[m_at]))
        ++m_at;
    return {.kind = RtfToken::Kind::Text, .bytes = m_rtf.sliced(start, m_at - start)};
}

bool RtfTokenizer::atLetter() const
{
    const char c = peek();
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool RtfTokenizer::atDigit() const
{
    const char c = peek();
    return c >= '0' && c <= '9';
}

char RtfTokenizer::peek(qsizetype ahead) const
{
    // Past the end this gives '\0', which fails every letter, digit, quote and space test.
    return m_at + ahead < m_rtf.size() ? m_rtf[m_at + ahead] : '\0';
}
