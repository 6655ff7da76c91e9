/*
 * Qt Test cases for the Text helpers: GBK encoding in both directions, UTF-8 detection from a meta
 * tag, page decoding, removal of HTML tags and of &amp;, cutting text to a byte limit in GBK or
 * UTF-8, eliding to a number of characters, and trimming blanks. Every case is data-driven: each
 * _data slot builds named rows and its partner slot fetches the columns and compares one helper's
 * output with them. The expected GBK bytes are written in hex, and the tests turn them into raw
 * bytes with QByteArray::fromHex.
 */
#include "base/text/Text.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

class TestText final : public QObject {
    Q_OBJECT

private slots:
    void fromGbk_data();
    void fromGbk();
    void toGbk_data();
    void toGbk();
    void everyGbkCodeSurvivesARoundTrip();
    void charsetFlag_data();
    void charsetFlag();
    void decodePage_data();
    void decodePage();
    void longUtf8PageDecodesAsAWhole_data();
    void longUtf8PageDecodesAsAWhole();
    void clearhtml_data();
    void clearhtml();
    void clearzy_data();
    void clearzy();
    void cutGbkBytes_data();
    void cutGbkBytes();
    void cutUtf8Bytes_data();
    void cutUtf8Bytes();
    void gbkByteLength_data();
    void gbkByteLength();
    void elide_data();
    void elide();
    void trimBlanks_data();
    void trimBlanks();
};

void TestText::fromGbk_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QString>("expected");
    QTest::newRow("common characters") << "d6d0cec4"_ba << u"中文"_s;
    QTest::newRow("GBK-only character missing from GB2312") << "e946"_ba << u"镕"_s;
    // A lone 0x80 byte decodes to the euro sign, yet the same byte as the trail of a double-byte
    // code (row 435) belongs to that code.
    QTest::newRow("single-byte euro sign") << "80"_ba << u"€"_s;
    QTest::newRow("double-byte euro sign") << "a2e3"_ba << u"€"_s;
    QTest::newRow("0x80 as second byte is no euro sign") << "8180"_ba << u"亐"_s;
    QTest::newRow("euro sign between other characters") << "618062e946"_ba << u"a€b镕"_s;
}

void TestText::fromGbk()
{
    QFETCH(QByteArray, hex);
    QFETCH(QString, expected);
    QCOMPARE(Text::fromGbk(QByteArray::fromHex(hex)), expected);
}

void TestText::toGbk_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("common characters") << u"中文"_s << "d6d0cec4"_ba;
    QTest::newRow("GBK-only character") << u"镕"_s << "e946"_ba;
    QTest::newRow("euro sign in its double-byte form") << u"€"_s << "a2e3"_ba;
    QTest::newRow("characters the GBK table of the encoder lacked") << u"䁖㑳ḿ"_s << "fe6ffe55a8bc"_ba;
    // An emoji is one character made of a surrogate pair, and it becomes a single "?", not two.
    QTest::newRow("emoji becomes one question mark") << u"a😀b"_s << "613f62"_ba;
    // Characters that GBK lacks are written as "?", whether they are extension characters or C1
    // controls.
    QTest::newRow("GB18030-only extension character") << u"\u3400"_s << "3f"_ba;
    QTest::newRow("C1 control character") << u"\u0080"_s << "3f"_ba;
    // An unpaired surrogate, in the middle or at the end, also becomes one "?".
    QTest::newRow("lone surrogate inside") << QString(u"a"_s + QChar(0xD83D) + u"b"_s) << "613f62"_ba;
    QTest::newRow("lone surrogate at the end") << QString(u"a"_s + QChar(0xDE00)) << "613f"_ba;
}

void TestText::toGbk()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, hex);
    QCOMPARE(Text::toGbk(text).toHex(), hex);
}

// Every double-byte GBK code must decode and encode back to the same two bytes.
void TestText::everyGbkCodeSurvivesARoundTrip()
{
    int codes = 0;
    QStringList changed;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            ++codes;
            const QByteArray code = QByteArray(1, static_cast<char>(lead)) + static_cast<char>(trail);
            if (Text::toGbk(Text::fromGbk(code)) != code)
                changed.append(QString::fromLatin1(code.toHex()));
        }
    }
    // 126 lead bytes (0x81 to 0xFE) times 190 trail bytes (0x40 to 0xFE without 0x7F) gives 23940
    // codes.
    QCOMPARE(codes, 23940);
    // Joining the changed codes into one string makes a failure print each code that did not
    // survive.
    QCOMPARE(changed.join(u' '), QString());
}

void TestText::charsetFlag_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("flag");
    // The flag is "1" only for "charset=" in lower case followed by utf-8 or UTF-8; mixed case, a
    // capitalised attribute or a quoted charset attribute all give "0".
    QTest::newRow("lower case") << "<meta content=\"text/html; charset=utf-8\">"_ba << u"1"_s;
    QTest::newRow("upper case") << "<meta content=\"text/html; charset=UTF-8\">"_ba << u"1"_s;
    QTest::newRow("first letter capital") << "<meta content=\"text/html; charset=Utf-8\">"_ba << u"0"_s;
    QTest::newRow("capital attribute") << "<meta content=\"text/html; Charset=utf-8\">"_ba << u"0"_s;
    QTest::newRow("quoted value") << "<meta charset=\"utf-8\">"_ba << u"0"_s;
    QTest::newRow("GB2312") << "<meta content=\"text/html; charset=gb2312\">"_ba << u"0"_s;
}

void TestText::charsetFlag()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, flag);
    QCOMPARE(Text::charsetFlag(page), flag);
}

void TestText::decodePage_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("expected");
    // Flag "0" decodes the bytes as GBK, and flag "1" decodes them as UTF-8.
    QTest::newRow("GBK page") << QByteArray::fromHex("d6d0cec4e946") << u"0"_s << u"中文镕"_s;
    QTest::newRow("UTF-8 page") << u"中文镕€"_s.toUtf8() << u"1"_s << u"中文镕€"_s;
    // Even a UTF-8 page passes through GBK, so the emoji comes out as "?".
    QTest::newRow("UTF-8 page narrowed to GBK") << u"赞😀"_s.toUtf8() << u"1"_s << u"赞?"_s;
}

void TestText::decodePage()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, flag);
    QFETCH(QString, expected);
    QCOMPARE(Text::decodePage(page, flag), expected);
}

// A long UTF-8 page is decoded a piece at a time; the pieces must join into what the whole page decodes to, whatever
// sequence a cut meets: four-byte characters, cut and invalid sequences, a byte order mark, no ASCII at all.
void TestText::longUtf8PageDecodesAsAWhole_data()
{
    QTest::addColumn<QByteArray>("page");
    // The pattern is repeated until the page reaches at least the requested size, so the last copy
    // may run past it.
    const auto repeated = [](const QByteArray& pattern, qsizetype bytes) {
        QByteArray page;
        while (page.size() < bytes)
            page += pattern;
        return page;
    };
    QTest::newRow("Chinese and ASCII") << repeated(u"<p>城管执法 2024</p>\n"_s.toUtf8(), 300'000);
    QTest::newRow("no ASCII at all") << repeated(u"城管执法😀"_s.toUtf8(), 300'000);
    // a, a byte order mark, a cut 中, b, 😀, an invalid byte, an overlong "/", a lone surrogate, c, 中
    const QByteArray awkward = QByteArray::fromHex("61efbbbfe4b862f09f9880ffc0afeda08063e4b8ad");
    // Extra bytes follow the repeats, so the page does not end on a pattern boundary.
    QTest::newRow("cut and invalid sequences, marks") << repeated(awkward, 300'000) + QByteArray::fromHex("f09f98");
    QByteArray noise(300'000, Qt::Uninitialized);
    // A fixed seed makes the random page the same on every run, so a failure can be reproduced.
    QRandomGenerator random(20261217);
    for (char& byte : noise)
        byte = static_cast<char>(random.bounded(256));
    QTest::newRow("random bytes") << noise;
}

void TestText::longUtf8PageDecodesAsAWhole()
{
    QFETCH(QByteArray, page);
    // The reference decodes the whole page in one call and then narrows it through GBK, which is
    // what the piece-by-piece decoder must reproduce.
    QCOMPARE(Text::decodePage(page, u"1"_s), Text::throughGbk(Text::fromUtf8(page)));
    // The watched-user finder's GBK bytes of a UTF-8 page, made the same way.
    QCOMPARE(Text::utf8ToGbk(page), Text::toGbk(Text::fromUtf8(page)));
}

void TestText::clearhtml_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("tags around text") << u"<p class=\"t\">市长<b>信箱</b></p>"_s << u"市长信箱"_s;
    QTest::newRow("only markup") << u"<p><br/></p>"_s << QString();
    // Everything from an unclosed "<" onward is dropped, and the text before it is kept.
    QTest::newRow("unclosed tag keeps what stands before") << u"标题<a href=\"x"_s << u"标题"_s;
    QTest::newRow("stray closing bracket dropped") << u"a>b"_s << u"ab"_s;
}

void TestText::clearhtml()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Text::clearhtml(text), expected);
}

void TestText::clearzy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inside") << u"a&amp;b"_s << u"a&b"_s;
    QTest::newRow("at the very end") << u"ab&amp;"_s << u"ab&"_s;
    QTest::newRow("two in a row") << u"&amp;&amp;"_s << u"&&"_s;
    // Only &amp; is replaced, and in a single pass, so "&amp;amp;" becomes "&amp;" and other
    // entities are left untouched.
    QTest::newRow("decoded once, not again") << u"&amp;amp;"_s << u"&amp;"_s;
    QTest::newRow("other entities stay") << u"a&nbsp;b&lt;"_s << u"a&nbsp;b&lt;"_s;
}

void TestText::clearzy()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Text::clearzy(text), expected);
}

void TestText::cutGbkBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("expected");
    // Letters take one GBK byte and Chinese characters two, so "ab" uses 2 bytes and adding 中
    // would make 4, over the limit of 3.
    QTest::newRow("cut would split a character") << u"ab中文"_s << 3 << u"ab"_s;
    QTest::newRow("cut after a whole character") << u"ab中文"_s << 4 << u"ab中"_s;
    QTest::newRow("text fits exactly") << u"ab中文"_s << 6 << u"ab中文"_s;
    QTest::newRow("euro sign is two bytes") << u"€€中"_s << 3 << u"€"_s;
    // An emoji counts as the one byte of its "?", so with a limit of 2 "a" plus the whole
    // surrogate pair fits.
    QTest::newRow("emoji is one byte and stays whole") << u"a😀b"_s << 2 << u"a😀"_s;
    QTest::newRow("no room for the emoji") << u"a😀b"_s << 1 << u"a"_s;
    QTest::newRow("emoji after a double-byte character") << u"中😀"_s << 2 << u"中"_s;
    QTest::newRow("lone surrogate at the end counts as its question mark")
        << QString(u"a"_s + QChar(0xD83D)) << 1 << u"a"_s;
    QTest::newRow("lone surrogate that fits")
        << QString(u"a"_s + QChar(0xD83D)) << 2 << QString(u"a"_s + QChar(0xD83D));
    // A limit of zero or less gives an empty result.
    QTest::newRow("no room at all") << u"中文"_s << 0 << QString();
    QTest::newRow("less than no room") << u"ab"_s << -1 << QString();
}

void TestText::cutGbkBytes()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, expected);
    const QString cut = Text::cutGbkBytes(text, maxBytes);
    QCOMPARE(cut, expected);
    // max with 0 is needed because the last row passes a negative limit.
    QVERIFY(Text::gbkByteLength(cut) <= std::max(maxBytes, 0));
    // The cut text's GBK bytes must be a prefix of the full text's bytes, so a cut never changes
    // what comes before it.
    QVERIFY(Text::toGbk(text).startsWith(Text::toGbk(cut)));
}

void TestText::cutUtf8Bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("expected");
    // In UTF-8 a Chinese character takes three bytes: "ab" is 2, and 2 + 3 = 5 is over the limit
    // of 4.
    QTest::newRow("cut would split a Chinese character") << u"ab中文"_s << 4 << u"ab"_s;
    QTest::newRow("cut after a whole character") << u"ab中文"_s << 5 << u"ab中"_s;
    QTest::newRow("text fits exactly") << u"ab中文"_s << 8 << u"ab中文"_s;
    // "a" plus the four-byte emoji makes 5 bytes, so a limit of 4 keeps only "a".
    QTest::newRow("emoji is four bytes") << u"a😀b"_s << 4 << u"a"_s;
    QTest::newRow("emoji that fits") << u"a😀b"_s << 5 << u"a😀"_s;
    QTest::newRow("no room at all") << u"中文"_s << 0 << QString();
}

void TestText::cutUtf8Bytes()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, expected);
    const QString cut = Text::cutUtf8Bytes(text, maxBytes);
    QCOMPARE(cut, expected);
    QVERIFY(cut.toUtf8().size() <= maxBytes);
}

void TestText::gbkByteLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    // 1 + 1 + 2 + 2 = 6 bytes.
    QTest::newRow("mixed") << u"ab中文"_s << 6;
    QTest::newRow("euro sign") << u"€"_s << 2;
    QTest::newRow("character GBK lacks") << u"😀"_s << 1;
    QTest::newRow("lone surrogate") << QString(QChar(0xD83D)) << 1;
}

void TestText::gbkByteLength()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(Text::gbkByteLength(text), bytes);
}

void TestText::elide_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Text of up to 30 characters is returned unchanged; longer text keeps its first 30 and gains
    // "...".
    const QString thirty(30, u'帖');
    QTest::newRow("thirty characters stay") << thirty << thirty;
    QTest::newRow("thirty-one are cut") << QString(thirty + u'子') << QString(thirty + u"..."_s);
    // 29 characters plus the two halves of a surrogate pair make 31 units; cutting at 30 would
    // split the pair, so the emoji is dropped whole.
    QTest::newRow("surrogate pair not split")
        << QString(QString(29, u'帖') + u"😀"_s) << QString(QString(29, u'帖') + u"..."_s);
}

void TestText::elide()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(Text::elide(text, 30), expected);
}

void TestText::trimBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Only ASCII blanks and control characters are trimmed; the ideographic space U+3000, the
    // no-break space U+00A0 and DEL are kept.
    QTest::newRow("blanks around") << u"  标题  "_s << u"标题"_s;
    QTest::newRow("control characters around") << u"\t\r\n标题\u0001\r\n"_s << u"标题"_s;
    QTest::newRow("blanks inside stay") << u" 市长  拆迁 "_s << u"市长  拆迁"_s;
    QTest::newRow("ideographic indent stays") << u"\u3000\u3000标题四个"_s << u"\u3000\u3000标题四个"_s;
    QTest::newRow("no-break spaces stay") << u"\u00A0标题\u00A0"_s << u"\u00A0标题\u00A0"_s;
    QTest::newRow("blanks outside full-width ones go") << u" \t\u3000标题\u00A0 "_s << u"\u3000标题\u00A0"_s;
    QTest::newRow("full-width space alone is no blank") << u"\u3000"_s << u"\u3000"_s;
    QTest::newRow("blanks only") << u" \t "_s << QString();
    QTest::newRow("delete character stays") << u"\u007F标题"_s << u"\u007F标题"_s;
}

void TestText::trimBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The QStringView overload and the QString overload must give the same result.
    QCOMPARE(Text::trimBlanks(QStringView(text)), expected);
    const QString trimmed = Text::trimBlanks(text);
    QCOMPARE(trimmed, expected);
    // A trimmed result must have its own buffer, and an untouched one must share the input's
    // buffer.
    QCOMPARE(trimmed.constData() == text.constData(), text == expected); // nothing trimmed, nothing copied
}

QTEST_GUILESS_MAIN(TestText)
#include "TestText.moc"
