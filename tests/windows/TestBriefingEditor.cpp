/*
 * Exercises the briefing editor on a temporary data directory and results database, with scripted
 * dialogs answering questions and file choices and a recording clipboard. EditorRig builds these
 * in declaration order, opens the database file in its constructor and finds controls by object
 * name. Its open() shows the editor and waits until the window is exposed. Tests press buttons and
 * trigger list or context-menu actions. They then check the document, the material list, the
 * dialog texts recorded, or files on disk read back through BriefingFiles::load. Tests that fix
 * the clock rely on cleanup to release it.
 */
#include "base/platform/Clock.h"
#include "briefing/BriefingFiles.h"
#include "config/BuiltinSettings.h"
#include "fakeweb/FakeWeb.h"
#include "store/BriefingMaterial.h"
#include "store/ResultsDatabase.h"
#include "support/RecordingClipboard.h"
#include "support/ScriptedDialogs.h"
#include "support/SeededHits.h"
#include "support/SeededWeek.h"
#include "windows/BriefingEditor.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QCursor>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QTimer>

using namespace Qt::StringLiterals;
using ChartKind = RankingWindow::ChartKind;
// Registered so the chart kind can be a data column in rankingItemsOpenTheRankingWindow.
Q_DECLARE_METATYPE(ChartKind)

namespace {
// The dialog text that follows a successful save, both for Button3 and for Button4.
const QString saved = u"编辑的内容已保存。"_s;
// The only text shown when a list menu action runs with no row selected.
const QString chooseFirst = u"请先选择!"_s;
// The first block of a freshly made template. It is seen again after an undo, a new briefing or a
// declined save.
const QString heading = u"XXX市网络舆情一周简报"_s;

// The editor on a scratch data directory and results database; the first opening has made the template already.
struct EditorRig {
    QTemporaryDir dir;
    ResultsDatabase database{u"briefing"_s};
    // The settings are built on the temporary directory, so the template that briefingTemplate
    // names lives inside it and is removed with it.
    BuiltinSettings builtin = BuiltinSettings::defaults(dir.path());
    ScriptedDialogs dialogs;
    RecordingClipboard clipboard;
    // Declared last, so the editor is built after everything it refers to and destroyed before any
    // of it.
    BriefingEditor editor{database, builtin, dialogs, clipboard};

    // The database file is opened here, after every member is built, and so before any test adds
    // items or opens the editor.
    EditorRig() { database.openOrCreate(QDir(dir.path()).filePath(ResultsDatabase::fileName())); }
    void open()
    {
        editor.open();
        // On failure QVERIFY returns from this helper only. The test is marked failed but goes on
        // running.
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
    }
    template <typename T> T* child(const char* name) const { return editor.findChild<T*>(QLatin1String(name)); }
    QTextEdit* text() const { return child<QTextEdit>("RxRichEdit1"); }
    QTextDocument* document() const { return text()->document(); }
    QListWidget* list() const { return child<QListWidget>("ListBox2"); }
    void click(const char* button) const { child<QPushButton>(button)->click(); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    void addItem(const QString& title, const QString& link, QDate day, const QString& time)
    {
        // A new BriefingMaterial is made over the same database on each call. Every item gets the
        // same site name, which the list shows in front of the title.
        BriefingMaterial(database).insertBriefingItem({title, u"天涯论坛"_s, link, time, day});
    }
    QStringList items() const
    {
        QStringList texts;
        for (int row = 0; row < list()->count(); ++row)
            texts << list()->item(row)->text();
        return texts;
    }
    // Reads titles back from the database, so deletions are checked where they are stored and not
    // only in the list.
    QStringList storedTitles()
    {
        QStringList titles;
        for (const StoredBriefingItem& stored : BriefingMaterial(database).briefingItems())
            titles << stored.item.title;
        return titles;
    }
};

// The menu item with this text, in the menu or one of its submenus.
QAction* menuItem(const QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == text)
            return action;
        // Searches depth first, with a submenu searched at its own place, so the first match in
        // menu order wins. Null means no action in the tree has the text.
        if (action->menu())
            if (QAction* inner = menuItem(action->menu(), text))
                return inner;
    }
    return nullptr;
}

// The first picture of the document: its resource's size, or an empty size when there is none.
QSize firstPictureSize(const QTextDocument& document)
{
    // Walks every fragment of every block. The first fragment with an image format decides, and
    // its name is the URL under which the document keeps the image resource.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat format = it.fragment().charFormat(); format.isImageFormat()) {
                const QVariant resource =
                    document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
                return resource.value<QImage>().size();
            }
    return {};
}
} // namespace

class TestBriefingEditor final : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Clock::setFixedNow(std::nullopt); }
    void firstOpeningMakesTheTemplateAndTheNextLoadsIt();
    void newBriefingReplacesDocumentAndFile();
    void saveAsAddsRtfOnlyWhenMissing_data();
    void saveAsAddsRtfOnlyWhenMissing();
    void closingSavesToTheTemplateOnlyWhenAsked();
    void materialListsNewestFirstAndDeletesTheClickedItem();
    void menusNeedASelectedItem();
    void sourcePageShowsTextButLoadsNothingElse();
    void undoIsEnabledOnlyWithSomethingToUndo();
    void typingIntoAnEmptiedDocumentKeepsTheEditorFormat_data();
    void typingIntoAnEmptiedDocumentKeepsTheEditorFormat();
    void pictureReplacesSelectionAndSurvivesSaving();
    void pastedPictureBecomesPartOfTheDocument();
    void copyForWordPutsRtfAndHtmlOnTheClipboard();
    void rankingItemsOpenTheRankingWindow_data();
    void rankingItemsOpenTheRankingWindow();
    // Last: the program's end leaves the application quitting.
    void programEndClosesWithoutAsking();
    void draftFillsTheDocumentWithTheChosenDays_data();
    void draftFillsTheDocumentWithTheChosenDays();
};

void TestBriefingEditor::firstOpeningMakesTheTemplateAndTheNextLoadsIt()
{
    EditorRig rig;
    rig.open();
    QCOMPARE(rig.editor.objectName(), u"TForm19"_s);
    QCOMPARE(rig.editor.windowTitle(), u"舆情简报"_s);
    QVERIFY(QFile::exists(rig.path(u"pelvor/normal.rtf"_s)));
    // On the first opening, a single notice is shown and the template file is written.
    QCOMPARE(rig.dialogs.shown.size(), 1);
    QVERIFY(rig.dialogs.shown[0].text.startsWith(u"首次运行舆情简报模块"_s));
    QCOMPARE(rig.document()->firstBlock().text(), heading);

    // Unsaved edits are gone at the next opening, which reads the file without a word.
    rig.text()->setPlainText(u"未保存的草稿"_s);
    // Reopening reloads the template file. The dialog count must stay at one, so no notice and no
    // save question appear.
    rig.open();

    QCOMPARE(rig.dialogs.shown.size(), 1);
    QCOMPARE(rig.document()->firstBlock().text(), heading);
}

void TestBriefingEditor::newBriefingReplacesDocumentAndFile()
{
    EditorRig rig;
    rig.open();
    rig.text()->setPlainText(u"本周草稿"_s);
    rig.click("Button3");
    QCOMPARE(rig.dialogs.texts().last(), saved);

    // Answers are consumed in order. Declining the new-briefing question must leave the draft
    // untouched.
    rig.dialogs.answers = {false};
    rig.click("button2");
    QCOMPARE(rig.dialogs.texts().last(), u" 新建简报将清除当前内容，继续吗？"_s);
    QCOMPARE(rig.document()->toPlainText(), u"本周草稿"_s);

    // The count is taken first so the check below can prove that only the question was shown, with
    // no save message after it.
    const qsizetype shownBefore = rig.dialogs.shown.size();
    rig.dialogs.answers = {true};
    rig.click("button2");

    QCOMPARE(rig.dialogs.shown.size(), shownBefore + 1); // the question, and nothing after it
    QCOMPARE(rig.document()->firstBlock().text(), heading);
    QTextDocument stored;
    // The template file is rewritten with the new document, so what is loaded from it equals what
    // is shown.
    QVERIFY(BriefingFiles::load(stored, rig.builtin.briefingTemplate, rig.dialogs));
    QCOMPARE(stored.toPlainText(), rig.document()->toPlainText());
}

void TestBriefingEditor::saveAsAddsRtfOnlyWhenMissing_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("bare name") << u"本周简报"_s << u"本周简报.rtf"_s;
    // The name that already ends in ".rtf" is kept, not given a second ".rtf".
    QTest::newRow("with .rtf") << u"本周简报.rtf"_s << u"本周简报.rtf"_s;
}

void TestBriefingEditor::saveAsAddsRtfOnlyWhenMissing()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    EditorRig rig;
    rig.open();
    rig.text()->setPlainText(u"另存的简报"_s);
    // The scripted save dialog returns this path as the user's choice.
    rig.dialogs.fileNames = {rig.path(chosen)};

    rig.click("Button4");

    QCOMPARE(rig.dialogs.choices.last().filter, u"*.rtf"_s);
    // The pattern also matches a doubled name such as "本周简报.rtf.rtf". The list holding exactly the
    // expected name therefore shows that one file was written, with one extension.
    QCOMPARE(QDir(rig.dir.path()).entryList({u"*.rtf*"_s}, QDir::Files), QStringList{written});
    QCOMPARE(rig.dialogs.texts().last(), saved);
    QTextDocument stored;
    QVERIFY(BriefingFiles::load(stored, rig.path(written), rig.dialogs));
    QCOMPARE(stored.toPlainText(), u"另存的简报"_s);
}

void TestBriefingEditor::closingSavesToTheTemplateOnlyWhenAsked()
{
    EditorRig rig;
    rig.open();
    rig.text()->setPlainText(u"不要的草稿"_s);
    // The close question is declined, so nothing is saved and the next opening shows the template
    // heading again.
    rig.dialogs.answers = {false};
    rig.editor.close();
    QVERIFY(!rig.editor.isVisible());
    QCOMPARE(rig.dialogs.texts().last(), u" 是否保存当前编辑的内容？"_s);

    rig.open();
    QCOMPARE(rig.document()->firstBlock().text(), heading);
    rig.text()->setPlainText(u"要的草稿"_s);
    // Accepting saves the draft to the template, which the next opening then loads.
    rig.dialogs.answers = {true};
    rig.editor.close();

    rig.open();
    QCOMPARE(rig.document()->toPlainText(), u"要的草稿"_s);
}

void TestBriefingEditor::materialListsNewestFirstAndDeletesTheClickedItem()
{
    EditorRig rig;
    const QString link = u"http://bbs.example.cn/post/1.html"_s;
    // Items are ordered newest first by day, then by time: 19 May 08:00, then 18 May 10:00, then
    // 18 May 09:00. The spaces around the first title appear neither in the list nor in the stored
    // titles.
    rig.addItem(u"  早的帖子 "_s, link, QDate(2024, 5, 18), u"09:00:00"_s);
    rig.addItem(u"晚的帖子"_s, link, QDate(2024, 5, 19), u"08:00:00"_s);
    rig.addItem(u"中间的帖子"_s, u"http://bbs.example.cn/post/2.html"_s, QDate(2024, 5, 18), u"10:00:00"_s);
    rig.open();
    QCOMPARE(rig.items(),
             (QStringList{u"【天涯论坛】晚的帖子"_s, u"【天涯论坛】中间的帖子"_s, u"【天涯论坛】早的帖子"_s}));

    // Both items share the link; the one clicked is the newer, which a lookup by the link would not find first.
    rig.list()->setCurrentRow(0);
    menuItem(rig.child<QMenu>("PopupMenu1"), u"删除本条"_s)->trigger();

    QCOMPARE(rig.items(), (QStringList{u"【天涯论坛】中间的帖子"_s, u"【天涯论坛】早的帖子"_s}));
    QCOMPARE(rig.storedTitles(), (QStringList{u"中间的帖子"_s, u"早的帖子"_s}));
}

void TestBriefingEditor::menusNeedASelectedItem()
{
    EditorRig rig;
    rig.addItem(u"帖子"_s, u"http://bbs.example.cn/post/1.html"_s, QDate(2024, 5, 18), u"09:00:00"_s);
    rig.open();
    const QMenu* menu = rig.child<QMenu>("PopupMenu1");
    // The last menu action is the cancel entry.
    QCOMPARE(menu->actions().last()->text(), u"取    消"_s);

    // Neither action may do more than show the prompt, and the single item stays in the list.
    for (const QString& text : {u"打开源网页"_s, u"删除本条"_s}) {
        rig.dialogs.shown.clear();
        menuItem(menu, text)->trigger();
        QCOMPARE(rig.dialogs.texts(), QStringList{chooseFirst});
    }
    QCOMPARE(rig.items().size(), 1);
}

void TestBriefingEditor::sourcePageShowsTextButLoadsNothingElse()
{
    FakeWeb web;
    // The page refers to a stylesheet, a local image and an image on the served host. The single
    // recorded request shows that only the page itself was fetched.
    web.serve("/post.html",
              FakeReply::page("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                              "<link rel=\"stylesheet\" href=\"/style.css\"></head><body>"
                              "<p>\xe6\xba\x90\xe7\xbd\x91\xe9\xa1\xb5\xe6\xad\xa3\xe6\x96\x87</p>"
                              "<img src=\"/picture.png\"><img src=\"" +
                              web.url(u"/remote.png").toUtf8() + "\"></body></html>"));
    EditorRig rig;
    rig.addItem(u"帖子"_s, web.url(u"/post.html"), QDate(2024, 5, 18), u"09:00:00"_s);
    rig.open();
    rig.list()->setCurrentRow(0);

    menuItem(rig.child<QMenu>("PopupMenu1"), u"打开源网页"_s)->trigger();

    const QTextBrowser* view = rig.child<QTextBrowser>("WebBrowser1");
    // QTRY_VERIFY polls because the page is fetched and shown after the trigger returns.
    QTRY_VERIFY(view->toPlainText().contains(u"源网页正文"_s));
    // With openLinks off, clicking a link in the view does not navigate.
    QVERIFY(!view->openLinks());
    QCOMPARE(web.requests().size(), 1);
    QCOMPARE(web.requests()[0].path(), QByteArray("/post.html"));
}

void TestBriefingEditor::undoIsEnabledOnlyWithSomethingToUndo()
{
    EditorRig rig;
    rig.open();
    QMenu* menu = rig.child<QMenu>("richEditContextMenu");
    QAction* undo = menuItem(menu, u"撤销"_s);

    // Undo's enabled state is worked out when the menu is about to show, so the signal is emitted
    // by hand before each check.
    emit menu->aboutToShow();
    QVERIFY(!undo->isEnabled());

    QTest::keyClicks(rig.text(), u"abc"_s);
    emit menu->aboutToShow();
    QVERIFY(undo->isEnabled());

    // Undoing the typed characters brings back the heading and leaves nothing to undo.
    undo->trigger();
    emit menu->aboutToShow();
    QVERIFY(!undo->isEnabled());
    QCOMPARE(rig.document()->firstBlock().text(), heading);
}

void TestBriefingEditor::typingIntoAnEmptiedDocumentKeepsTheEditorFormat_data()
{
    QTest::addColumn<QString>("emptiedBy");
    QTest::newRow("select all and delete") << u"keys"_s;
    QTest::newRow("cleared") << u"clear"_s;
    QTest::newRow("an empty briefing opened") << u"open"_s;
}

void TestBriefingEditor::typingIntoAnEmptiedDocumentKeepsTheEditorFormat()
{
    QFETCH(QString, emptiedBy);
    EditorRig rig;
    rig.open();
    QTextEdit* text = rig.text();
    text->setFocus();
    if (emptiedBy == u"keys"_s) {
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_Delete);
    } else if (emptiedBy == u"clear"_s) {
        text->clear();
    } else {
        QFile empty(rig.path(u"empty.rtf"_s));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        // A minimal RTF document with no text, opened through Button7's file choice.
        empty.write("{\\rtf1}");
        empty.close();
        rig.dialogs.answers = {false};
        rig.dialogs.fileNames = {empty.fileName()};
        rig.click("Button7");
    }
    QVERIFY(rig.document()->isEmpty());

    QTest::keyClicks(text, u"briefing"_s);

    QCOMPARE(rig.document()->toPlainText(), u"briefing"_s);
    QTextCursor typed(rig.document());
    // A cursor's char format is that of the character before its position. Positions 1 and 6
    // therefore check the first typed character and one further inside the word.
    for (const int position : {1, 6}) {
        typed.setPosition(position);
        const QTextCharFormat format = typed.charFormat();
        // The editor's format is red, bold, 48 pixels, in the named family, and the first block is
        // centred.
        QCOMPARE(format.foreground().color(), QColor(0xFF, 0x00, 0x00));
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        QCOMPARE(format.font().pixelSize(), 48);
        QCOMPARE(format.fontFamilies().toStringList(), QStringList{u"华文中宋"_s});
    }
    QCOMPARE(rig.document()->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
}

void TestBriefingEditor::pictureReplacesSelectionAndSurvivesSaving()
{
    EditorRig rig;
    rig.open();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x80, 0xC0));
    const QString file = rig.path(u"picture.jpg"_s);
    QVERIFY(picture.save(file, "JPG"));
    QTextCursor selection(rig.document());
    // Selects the first four characters of the heading. The picture replaces them as one object
    // replacement character, leaving the cursor at position 1.
    selection.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 4); // "XXX市"
    rig.text()->setTextCursor(selection);
    rig.dialogs.fileNames = {file};

    menuItem(rig.child<QMenu>("richEditContextMenu"), u"插入图片"_s)->trigger();

    QCOMPARE(rig.dialogs.choices.last().filter, u"*.jpg"_s);
    QCOMPARE(rig.document()->firstBlock().text(), QChar(QChar::ObjectReplacementCharacter) + u"网络舆情一周简报"_s);
    QCOMPARE(firstPictureSize(*rig.document()), QSize(40, 30));
    QCOMPARE(rig.text()->textCursor().position(), 1);

    // Button3 saves to the template and reopening loads it, so the picture and its 40 by 30 size
    // must be stored in the file.
    rig.click("Button3");
    rig.open();

    QCOMPARE(rig.document()->firstBlock().text(), QChar(QChar::ObjectReplacementCharacter) + u"网络舆情一周简报"_s);
    QCOMPARE(firstPictureSize(*rig.document()), QSize(40, 30));
}

void TestBriefingEditor::pastedPictureBecomesPartOfTheDocument()
{
    EditorRig rig;
    rig.open();
    QImage chart(57, 24, QImage::Format_RGB32);
    chart.fill(Qt::red);
    // The image goes on the system clipboard, which the paste action reads; it is not placed on
    // the rig's recording clipboard.
    QGuiApplication::clipboard()->setImage(chart);
    QTextCursor end(rig.document());
    end.movePosition(QTextCursor::End);
    rig.text()->setTextCursor(end);

    menuItem(rig.child<QMenu>("richEditContextMenu"), u"粘贴"_s)->trigger();

    QCOMPARE(firstPictureSize(*rig.document()), QSize(57, 24));
    // The picture is pasted at the cursor, which was moved to the end of the document.
    QVERIFY(rig.document()->lastBlock().text().endsWith(QChar::ObjectReplacementCharacter));
}

void TestBriefingEditor::copyForWordPutsRtfAndHtmlOnTheClipboard()
{
    EditorRig rig;
    rig.open();

    rig.click("Button6");

    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied->data(u"text/rtf"_s).startsWith("{\\rtf1"));
    // Both RTF MIME types must carry the same bytes.
    QCOMPARE(copied->data(u"application/rtf"_s), copied->data(u"text/rtf"_s));
    QVERIFY(copied->html().contains(heading));
    // characterCount includes the final paragraph separator, so a full selection is one character
    // shorter.
    QCOMPARE(rig.text()->textCursor().selectedText().size(), rig.document()->characterCount() - 1);
    QCOMPARE(rig.dialogs.texts().last(), u"您编辑的内容已复制到剪贴板，开启WORD粘贴后继续编辑"_s);
}

void TestBriefingEditor::rankingItemsOpenTheRankingWindow_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<ChartKind>("kind");
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QPoint>("corner");
    // The ranking window's corner is the pointer moved 50 back on each axis, so (300, 200) gives
    // (250, 150).
    QTest::newRow("bars") << u"柱状图"_s << ChartKind::Bars << QPoint(300, 200) << QPoint(250, 150);
    // A coordinate below 50 stays as it is.
    QTest::newRow("pie near the edge") << u"饼线图"_s << ChartKind::Pie << QPoint(30, 49) << QPoint(30, 49);
}

void TestBriefingEditor::rankingItemsOpenTheRankingWindow()
{
    QFETCH(QString, item);
    QFETCH(ChartKind, kind);
    QFETCH(QPoint, pointer);
    QFETCH(QPoint, corner);
    // With the clock fixed at 19 May, the window's range runs from 12 May to 19 May.
    Clock::setFixedNow(QDateTime(QDate(2024, 5, 19), QTime(10, 0)));
    EditorRig rig;
    SeededHits::seed(rig.database);
    rig.open();
    QCursor::setPos(pointer);

    menuItem(rig.child<QMenu>("richEditContextMenu"), item)->trigger();

    QWidget* ranking = rig.child<QWidget>("TForm20");
    QVERIFY(ranking->isVisible());
    QCOMPARE(ranking->pos(), corner);
    QCOMPARE(ranking->findChild<QDateEdit*>(u"DxDateEdit1"_s)->date(), QDate(2024, 5, 12));
    QCOMPARE(ranking->findChild<QDateEdit*>(u"DxDateEdit2"_s)->date(), QDate(2024, 5, 19));

    // The kind shows in the chart that "获取" draws.
    ranking->findChild<QPushButton*>(u"DxSpeedButton1"_s)->click();
    // Bars are drawn into Chart1 and Pie into Chart2, and the other chart must stay empty.
    const char* drawn = kind == ChartKind::Bars ? "Chart1" : "Chart2";
    const char* untouched = kind == ChartKind::Bars ? "Chart2" : "Chart1";
    QVERIFY(!ranking->findChild<QChartView*>(QLatin1String(drawn))->chart()->series().isEmpty());
    QVERIFY(ranking->findChild<QChartView*>(QLatin1String(untouched))->chart()->series().isEmpty());
    // Drawing the chart puts one picture on the recording clipboard.
    QCOMPARE(rig.clipboard.pictures.size(), 1);
}

void TestBriefingEditor::programEndClosesWithoutAsking()
{
    EditorRig rig;
    rig.open();
    rig.text()->setPlainText(u"未保存的草稿"_s);
    // Cleared so that any question asked at exit would show up below.
    rig.dialogs.shown.clear();

    // The end as the program's main loop runs it.
    QTimer::singleShot(0, &QCoreApplication::quit);
    QCoreApplication::exec();

    QVERIFY(!rig.editor.isVisible());
    QVERIFY(rig.dialogs.shown.isEmpty());
    QTextDocument stored;
    QVERIFY(BriefingFiles::load(stored, rig.builtin.briefingTemplate, rig.dialogs));
    QCOMPARE(stored.firstBlock().text(), heading);
}

void TestBriefingEditor::draftFillsTheDocumentWithTheChosenDays_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("dateLine");
    QTest::addColumn<QString>("firstPost");
    // Last week runs from 13 to 19 May. Cancelling leaves the template as it is, with blanks in
    // the date line and an empty line after the section heading.
    QTest::newRow("button, last week") << false << u"lastWeek"_s
                                       << u"中共XX市委宣传部    第(   )期 总  期  2024年5月13日至2024年5月19日"_s
                                       << u"1. 拆迁户强拆后上访"_s;
    QTest::newRow("menu, this week") << true << u"thisWeek"_s
                                     << u"中共XX市委宣传部    第(   )期 总  期  2024年5月20日至2024年5月22日"_s
                                     << u"本期无数据"_s;
    QTest::newRow("cancelled") << false << QString() << u"中共XX市委宣传部    第(   )期 总  期  20  年  月  日"_s
                               << QString();
}

void TestBriefingEditor::draftFillsTheDocumentWithTheChosenDays()
{
    QFETCH(bool, fromMenu);
    QFETCH(QString, choice);
    QFETCH(QString, dateLine);
    QFETCH(QString, firstPost);
    Clock::setFixedNow(SeededWeek::readOn);
    EditorRig rig;
    SeededWeek::seed(rig.database);
    rig.open();

    // The period dialog is modal: it is answered once it shows.
    QTimer::singleShot(0, &rig.editor, [&choice] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (choice.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->findChild<QRadioButton*>(choice)->setChecked(true);
        dialog->accept();
    });
    if (fromMenu)
        menuItem(rig.child<QMenu>("richEditContextMenu"), u"生成本周草稿"_s)->trigger();
    else
        rig.click("draftButton");

    // Block 2 is the date line of the briefing.
    QCOMPARE(rig.document()->findBlockByNumber(2).text(), dateLine);
    const QStringList lines = rig.document()->toPlainText().split(u'\n');
    const qsizetype posts = lines.indexOf(u"★舆情热点评述"_s);
    QCOMPARE(lines.value(posts + 1), firstPost);
}

QTEST_MAIN(TestBriefingEditor)
#include "TestBriefingEditor.moc"
