#pragma once

#include <QByteArrayView>
#include <optional>

// 0 to 15 for a hexadecimal digit, -1 for anything else.
int hexDigitValue(char c);

// One piece of RTF as the reader sees it.
struct RtfToken {
    enum class Kind {
        GroupStart,
        GroupEnd,
        ControlWord,   // word, with parameter when hasParameter
        ControlSymbol, // symbol: the character after the backslash
        Text,          // bytes: a run of plain text without line ends
        HexByte,       // byte, from \'hh
        Binary,        // bytes: the data of \binN
        End,
    };

    Kind kind = Kind::End;
    QByteArrayView word = {};
    bool hasParameter = false;
    int parameter = 0;
    char symbol = 0;
    unsigned char byte = 0;
    QByteArrayView bytes = {};
};

// Splits RTF into tokens without copying. Hostile input is made harmless here: parameters saturate at the int
// range, \binN takes at most what is left, and a truncated \'h is dropped.
class RtfTokenizer final {
public:
    explicit RtfTokenizer(QByteArrayView rtf)
        : m_rtf(rtf)
    {}

    RtfToken next();

private:
    std::optional<RtfToken> nextOrNothing();
    RtfToken controlWord();
    std::optional<RtfToken> hexByte();
    RtfToken binary(int length);
    RtfToken text();
    bool atLetter() const;
    bool atDigit() const;
    char peek(qsizetype ahead = 0) const;

    QByteArrayView m_rtf;
    qsizetype m_at = 0;
};
