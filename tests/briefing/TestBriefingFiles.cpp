/*
 * Tests the weekly-briefing template and the helpers that store, load and renew briefing files.
 * Each test hands a ScriptedDialogs to the code under test, so each message it would show is
 * recorded in shown, with its caption, icon and text, instead of appearing on screen. Files live
 * in a QTemporaryDir. Results are checked through describe, which flattens each paragraph into one
 * string, and through texts for plain text alone. The template's expected look is kept once in
 * templateLines and shared by the tests that build, prepare or renew it.
 */
#include "briefing/BriefingFiles.h"
#include "briefing/BriefingTemplate.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
// A paragraph as "text|font|points|colour|bold|alignment", taken from its first character, or from the paragraph's
// own character format when it is empty.
QString describe(const QTextBlock& block)
{
    // An empty paragraph has no fragment, so its font, size and colour can come only from the
    // block's own character format.
    const QTextCharFormat format = block.text().isEmpty() || !block.begin().fragment().isValid()
                                       ? block.charFormat()
                                       : block.begin().fragment().charFormat();
    // Only the horizontal bits are kept. Any alignment other than centre or right reads as left,
    // justify included.
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    const QString aligned = alignment == Qt::AlignHCenter ? u"centre"_s
                            : alignment == Qt::AlignRight ? u"right"_s
                                                          : u"left"_s;
    // Only the first font family counts. The colour is QColor::name's lower-case "#rrggbb", so red
    // reads "#ff0000" as in templateLines.
    return QStringList{block.text(),
                       format.fontFamilies().toStringList().value(0),
                       QString::number(format.fontPointSize()),
                       format.foreground().color().name(),
                       format.fontWeight() >= QFont::Bold ? u"bold"_s : u"regular"_s,
                       aligned}
        .join(u'|');
}

QStringList describe(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines << describe(block);
    return lines;
}

QStringList texts(const QTextDocument& document)
{
    return document.toPlainText().split(u'\n');
}

// Fourteen paragraphs: the title, an empty line, the issue line and a rule, then five headings.
// Each heading is followed by an empty, regular, left-aligned paragraph that only its 18-point
// format tells apart.
const QStringList templateLines = {
    u"XXX市网络舆情一周简报|楷体|38|#ff0000|bold|centre"_s,
    u"|楷体|12|#ff0000|bold|centre"_s,
    u"中共XX市委宣传部    第(   )期 总  期  20  年  月  日|宋体|12|#ff0000|bold|centre"_s,
    u"━━━━━━━★━━━━━━━|宋体|27|#ff0000|bold|centre"_s,
    u"★一周网络敏感词排行榜|楷体|18|#000000|bold|centre"_s,
    u"|宋体|18|#000000|regular|left"_s,
    u"★舆情热点评述|楷体|18|#000000|bold|centre"_s,
    u"|宋体|18|#000000|regular|left"_s,
    u"★图片内参|楷体|18|#000000|bold|centre"_s,
    u"|宋体|18|#000000|regular|left"_s,
    u"★网言网语|楷体|18|#000000|bold|centre"_s,
    u"|宋体|18|#000000|regular|left"_s,
    u"★本地热门关键字|楷体|18|#000000|bold|centre"_s,
    u"|宋体|18|#000000|regular|left"_s,
};
} // namespace

class TestBriefingFiles final : public QObject {
    Q_OBJECT

private slots:
    void templateHasTheLinesOfAWeeklyBriefing();
    void firstOpeningWritesTheTemplateAndSaysWhereOnce();
    void renewingReplacesDocumentAndFile();
    void rtfSuffixIsAddedOnce_data();
    void rtfSuffixIsAddedOnce();
    void failedSaveShowsItsReason();
    void unreadableFileLeavesTheDocumentEmpty();
    void fileThatIsNotRtfIsTakenAsText();
};

void TestBriefingFiles::templateHasTheLinesOfAWeeklyBriefing()
{
    QTextDocument document;
    document.setPlainText(u"旧的内容"_s);

    // build must replace the old text rather than add to it, or the description would gain or
    // alter paragraphs.
    BriefingTemplate::build(document);

    QCOMPARE(describe(document), templateLines);
    // The built template leaves no undo step that could bring back the old text.
    QVERIFY(!document.isUndoAvailable());
}

void TestBriefingFiles::firstOpeningWritesTheTemplateAndSaysWhereOnce()
{
    QTemporaryDir dir;
    // The folder does not exist yet, so prepare has to create it as well as the file.
    const QString folder = QDir(dir.path()).filePath(u"pelvor"_s);
    ScriptedDialogs dialogs;
    BriefingTemplateFile file(QDir(folder).filePath(u"normal.rtf"_s), dialogs);

    QTextDocument first;
    file.prepare(first);

    QVERIFY(QFile::exists(file.path()));
    QCOMPARE(describe(first), templateLines);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].caption, u"提示"_s);
    QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Information);
    // The message gives the folder with the platform's separators and then the file name.
    QCOMPARE(dialogs.shown[0].text, u"首次运行舆情简报模块，系统自动生成的简报模板被存放到：\n "_s +
                                        QDir::toNativeSeparators(folder) + u" 文件夹，文件名为：normal.rtf"_s);

    QTextDocument next;
    // The file now exists, so prepare reads it back and shows no second message. What is read must
    // describe the same as the built template.
    file.prepare(next);

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(describe(next), templateLines);
    QVERIFY(!next.isUndoAvailable());
}

void TestBriefingFiles::renewingReplacesDocumentAndFile()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    BriefingTemplateFile file(QDir(dir.path()).filePath(u"normal.rtf"_s), dialogs);
    QTextDocument document;
    document.setPlainText(u"本周草稿"_s);
    QVERIFY(file.store(document));

    file.renew(document);

    QCOMPARE(describe(document), templateLines);
    QTextDocument stored;
    QVERIFY(BriefingFiles::load(stored, file.path(), dialogs));
    // Only plain text is compared between the file and the document.
    QCOMPARE(texts(stored), texts(document));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestBriefingFiles::rtfSuffixIsAddedOnce_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // The ".rtf" check ignores case. Any other suffix is kept and ".rtf" goes after it, as in
    // "简报.doc.rtf".
    QTest::newRow("bare name") << u"/tmp/简报"_s << u"/tmp/简报.rtf"_s;
    QTest::newRow("with .rtf") << u"/tmp/简报.rtf"_s << u"/tmp/简报.rtf"_s;
    QTest::newRow("with .RTF") << u"/tmp/简报.RTF"_s << u"/tmp/简报.RTF"_s;
    QTest::newRow("other suffix") << u"/tmp/简报.doc"_s << u"/tmp/简报.doc.rtf"_s;
}

void TestBriefingFiles::rtfSuffixIsAddedOnce()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(BriefingFiles::withRtfSuffix(chosen), written);
}

void TestBriefingFiles::failedSaveShowsItsReason()
{
    QTemporaryDir dir;
    const QString blocker = QDir(dir.path()).filePath(u"pelvor"_s);
    QFile plainFile(blocker);
    QVERIFY(plainFile.open(QIODevice::WriteOnly)); // a file where the folder should be
    plainFile.close();
    ScriptedDialogs dialogs;
    BriefingTemplateFile file(QDir(blocker).filePath(u"normal.rtf"_s), dialogs);
    QTextDocument document;
    document.setPlainText(u"本周草稿"_s);

    // Failure comes back both as false and as one error message carrying a non-empty reason. The
    // document keeps its draft.
    QVERIFY(!file.store(document));

    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
    QVERIFY(!dialogs.shown[0].text.isEmpty());
    QCOMPARE(document.toPlainText(), u"本周草稿"_s);
}

void TestBriefingFiles::unreadableFileLeavesTheDocumentEmpty()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    QTextDocument document;
    document.setPlainText(u"本周草稿"_s);

    QVERIFY(!BriefingFiles::load(document, QDir(dir.path()).filePath(u"missing.rtf"_s), dialogs));

    // The draft the document held is cleared even though nothing could be read.
    QVERIFY(document.isEmpty());
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].icon, Dialogs::Icon::Error);
    QVERIFY(!dialogs.shown[0].text.isEmpty());
}

void TestBriefingFiles::fileThatIsNotRtfIsTakenAsText()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(u"notes.rtf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xbc\xf2\xb1\xa8"); // 简报 in GBK
    file.close();
    ScriptedDialogs dialogs;
    QTextDocument document;

    // Bytes that are not RTF still load, decoded as text, and count as success with no message.
    QVERIFY(BriefingFiles::load(document, path, dialogs));

    QCOMPARE(document.toPlainText(), u"简报"_s);
    QVERIFY(dialogs.shown.isEmpty());
}

QTEST_MAIN(TestBriefingFiles)
#include "TestBriefingFiles.moc"
