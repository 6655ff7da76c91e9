// A microblog page's keyword texts, one pass against the literal walk back, twice with the texts known so far.
// The input's first lines are the page's address, its link prefix and "1" when it was read signed in; then come
// keywords as wbgjz.dat holds them (GBK), up to an empty line; the rest is the page, decoded as the scanner does.

#include "FuzzInput.h"
#include "base/text/Text.h"
#include "search/microblog/MicroblogTexts.h"
#include "support/LiteralMicroblogTexts.h"

#include <QList>
#include <QStringList>

using FuzzInput::require;

namespace {
// Enough keywords for texts to be found twice, few enough for the literal walk.
constexpr qsizetype maxKeywords = 8;

struct Input {
    MicroblogPage page;
    QStringList keywords;
};

QString headerLine(QByteArrayView& bytes)
{
    QByteArrayView line = FuzzInput::takeLine(bytes);
    if (line.endsWith('\r'))
        line.chop(1);
    return Text::fromGbk(line);
}

Input read(QByteArrayView bytes)
{
    Input input;
    input.page.url = headerLine(bytes);
    input.page.linkPrefix = headerLine(bytes);
    input.page.signedIn = headerLine(bytes) == u"1";
    for (QString keyword = headerLine(bytes); !keyword.isEmpty(); keyword = headerLine(bytes)) {
        if (input.keywords.size() < maxKeywords)
            input.keywords.append(keyword);
    }
    input.page.text = Text::charsetFlag(bytes) == u"1" ? Text::fromUtf8(bytes) : Text::fromGbk(bytes);
    return input;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Input input = read(FuzzInput::bytes(data, size));
    QList<MicroblogKeyword> keywords;
    for (const QString& keyword : input.keywords)
        keywords.append(MicroblogKeyword::parse(keyword));
    KnownTexts known;
    QStringList literalKnown;
    for (int pass = 0; pass < 2; ++pass) {
        require(findMicroblogTexts(input.page, keywords, known) ==
                    Literal::findTexts(input.page, input.keywords, literalKnown),
                "the one-pass search finds the texts the literal walk finds");
    }
    return 0;
}
