/*
 * Builds the microblog settings window and edits two lists through it: the keywords and the
 * monitored page lines. open() begins the editing pause, copies the store's keywords into
 * m_keywords and fills the list box from that copy, then redraws the page grid from the store.
 * Keyword adds, imports and deletions change only the copy and the list box, always together, so a
 * row of the box is also an index into the copy. Page additions go through NewPageSteps; they and
 * page deletions are saved to the store at once, and the grid is redrawn from it. Closing drops
 * any pending page check and, only when the pause is active, saves the keyword copy, ends the
 * pause and emits closed().
 */
#include "windows/MicroblogSettings.h"

#include "base/platform/Dialogs.h"
#include "config/BuiltinSettings.h"
#include "config/ListStores.h"
#include "ui/FormPlacement.h"
#include "windows/KeywordListSteps.h"
#include "windows/NewPageSteps.h"
#include "windows/SiteListGrid.h"
#include "windows/SupportLink.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace FormPlacement;

// The flags leave only a title bar and a close button, and the fixed size keeps the hard-coded
// geometries of the three panes in place.
MicroblogSettings::MicroblogSettings(MicroblogStore& store, EditingPause pause, const BuiltinSettings& builtin,
                                     Dialogs& dialogs, LinkOpener& links, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_store(store)
    , m_dialogs(dialogs)
    , m_pause(std::move(pause))
{
    setObjectName(u"TForm14"_s);
    setWindowTitle(u"微博监控设置"_s);
    setFixedSize(921, 500);
    buildKeywordPane();
    buildPageList();
    // The builtin settings and the link opener are used only while building this pane and are not
    // kept as members.
    buildNewPagePane(builtin, links);
}

void MicroblogSettings::buildKeywordPane()
{
    auto* group = new QGroupBox(u"设置微博关键字（单击删除）"_s, this);
    group->setGeometry(8, 6, 190, 488);
    m_keywordList = new QListWidget(group);
    m_keywordList->setObjectName(u"ListBox1"_s);
    m_keywordList->setGeometry(8, 22, 174, 318);
    // A single click on an item is the only way to delete a keyword; deleteKeyword asks for
    // confirmation first.
    connect(m_keywordList, &QListWidget::itemClicked, this, &MicroblogSettings::deleteKeyword);

    placeLabel(group, u"输入微博监控新关键字"_s, QRect(8, 348, 174, 18));
    m_keywordEdit = placeLineEdit(group, "Edit1", QRect(8, 368, 118, 26));
    auto* add = placeButton(group, "bitbtn1", u"增加"_s, QRect(132, 368, 50, 26));
    connect(add, &QPushButton::clicked, this, &MicroblogSettings::addKeyword);
    placeColouredLabel(group, u"注意：多个关键字之间用一个空格隔开"_s, QRect(8, 400, 174, 36), "#FF0000")
        ->setWordWrap(true);
    auto* import = placeButton(group, "button1", u"导入论坛、博客等监控关键字"_s, QRect(8, 446, 174, 30));
    connect(import, &QPushButton::clicked, this, &MicroblogSettings::importForumKeywords);
}

void MicroblogSettings::buildPageList()
{
    auto* group = new QGroupBox(u"已设置要监控的微博（单击删除监控微博页面）"_s, this);
    group->setGeometry(204, 6, 709, 232);
    // Four columns with these widths; the first has an empty header. rowClicked hands the clicked
    // row to deletePage.
    m_pageGrid = new SiteListGrid({18, 112, 239, 321},
                                  {QString(), u"监控的微博"_s, u"监控的微博地址"_s, u"监控的微博标题"_s}, group);
    m_pageGrid->setGeometry(6, 22, 697, 202);
    connect(m_pageGrid, &SiteListGrid::rowClicked, this, &MicroblogSettings::deletePage);
}

void MicroblogSettings::buildNewPagePane(const BuiltinSettings& builtin, LinkOpener& links)
{
    auto* group = new QGroupBox(u"新增要监控的微博大厅地址"_s, this);
    group->setGeometry(204, 244, 709, 250);

    placeLabel(group, u"第一步：输入要监控的微博地址，如 https://weibo.com/pub/"_s, QRect(10, 22, 500, 18));
    placeLabel(group, u"监控地址"_s, QRect(10, 48, 60, 18));
    auto* addressEdit = placeLineEdit(group, "Edit2", QRect(72, 44, 400, 26));
    auto* checkButton = placeButton(group, "bitbtn2", u"开始验证"_s, QRect(480, 44, 80, 26));
    QLabel* checkStatus = placeLabel(group, QString(), QRect(570, 48, 120, 18));
    checkStatus->setObjectName(u"Label12"_s);
    placeColouredLabel(group, u"您可监控微博大厅或微博群！"_s, QRect(72, 76, 600, 18), "#606060");
    placeColouredLabel(group, u"重要提示：个人微博的监控仅仅限于新浪和腾讯"_s, QRect(72, 96, 600, 18), "#FF0000");

    placeLabel(group, u"第二步：确认以上地址的前缀及微博名称"_s, QRect(10, 122, 400, 18));
    placeLabel(group, u"网站前缀"_s, QRect(10, 148, 60, 18));
    auto* prefixEdit = placeLineEdit(group, "Edit3", QRect(72, 144, 220, 26));
    placeColouredLabel(group, u"这里请自行确认微博地址的前缀名称，一般取程序给出的默认值即可"_s,
                       QRect(300, 148, 402, 18), "#0000FF");
    placeLabel(group, u"微博名称"_s, QRect(10, 180, 60, 18));
    auto* nameEdit = placeLineEdit(group, "Edit4", QRect(72, 176, 220, 26));
    placeColouredLabel(group, u"这里请自行输入名称，如“新浪微博”"_s, QRect(300, 180, 402, 18), "#0000FF");

    auto* addButton = placeButton(group, "bitbtn3", u"确定"_s, QRect(72, 212, 80, 26));
    placeSupportLink(group, u"如果对监控设置不清楚的，请点这里联系我。"_s, QRect(170, 216, 390, 18),
                     builtin.supportPage, links);

    // NewPageSteps takes over the six boxes of the two steps and the page check. This window only
    // supplies the current page lines when checking and asks it for a finished line when adding.
    m_newPage = new NewPageSteps({addressEdit, checkButton, checkStatus, prefixEdit, nameEdit, addButton},
                                 PageList::Microblogs, PageReading::PlainLibraryClient, builtin, m_dialogs, this);
    // The page lines are read at click time, so the address is compared with every line saved
    // since open(), including pages added in this session.
    connect(checkButton, &QPushButton::clicked, this,
            [this] { m_newPage->checkAddress(m_store.current()->microblogPageLines); });
    connect(addButton, &QPushButton::clicked, this, &MicroblogSettings::addPage);
}

void MicroblogSettings::open()
{
    // The pause begins before the keywords are copied. closeEvent later relies on isActive() to
    // tell whether the window was ever opened.
    m_pause.begin();
    m_keywords = m_store.current()->microblogKeywords;
    m_keywordList->clear();
    m_keywordList->addItems(m_keywords);
    m_keywordEdit->clear();
    // Clearing the steps also forgets any check left from an earlier opening, so a stale result
    // cannot enable the add button.
    m_newPage->clear();
    setwbweb();
    centreOnScreen(*this);
    show();
    raise();
    activateWindow();
    m_keywordEdit->setFocus();
}

void MicroblogSettings::setwbweb()
{
    // The grid always shows what the store holds now, which is why it is redrawn after each save.
    m_pageGrid->showLines(m_store.current()->microblogPageLines);
}

// Only the button adds: Enter in the box does nothing.
void MicroblogSettings::addKeyword()
{
    // An empty optional means nothing is added. The copy is passed so the entry can be checked
    // against the keywords already held.
    if (const auto keyword = takeNewKeyword(*m_keywordEdit, m_keywords, KeywordEntry::Button, m_dialogs))
        appendKeyword(*keyword);
}

void MicroblogSettings::deleteKeyword(QListWidgetItem* item)
{
    if (!confirmKeywordDeletion(m_dialogs))
        return;
    // The row is taken before the item is removed, and it indexes the copy as well, since both
    // lists keep the same order. For example, clicking the third item removes index 2 from each.
    const int row = m_keywordList->row(item);
    m_keywords.removeAt(row);
    // takeItem only detaches the item from the list, so the item is deleted here.
    delete m_keywordList->takeItem(row);
    reportKeywordDeletion(m_dialogs);
}

// The forum rules' terms join the list; a rule's site restriction does not matter here.
void MicroblogSettings::importForumKeywords()
{
    if (!m_dialogs.confirm(u"确实要导入监控论坛，博客等的关键字吗？"_s))
        return;
    // Terms are compared as whole strings with the copy, which grows as terms are appended. Terms
    // already present, or repeated among the rules, are therefore added only once.
    for (const KeywordRule& rule : m_store.current()->rules) {
        if (!m_keywords.contains(rule.terms))
            appendKeyword(rule.terms);
    }
}

void MicroblogSettings::appendKeyword(const QString& keyword)
{
    // The copy and the list box are appended together, so their rows stay aligned for
    // deleteKeyword.
    m_keywords.append(keyword);
    m_keywordList->addItem(keyword);
}

void MicroblogSettings::addPage()
{
    // An empty result means the boxes were refused, and NewPageSteps has already shown why.
    const std::optional<QString> line = m_newPage->newLine();
    if (!line)
        return;
    // The new line is appended to the current lines and the whole list is saved right away, not on
    // close.
    m_store.saveMicroblogPages(m_store.current()->microblogPageLines + QStringList{*line});
    setwbweb();
    m_dialogs.inform(u"   新监控微博监控地址添加成功！   "_s);
    // Clearing also forgets the check and disables the add button, so the same address needs a new
    // check before it can be added again.
    m_newPage->clear();
}

// The clicked row's own line goes, even when another line carries the same title.
void MicroblogSettings::deletePage(const SiteListRow& row)
{
    if (!m_dialogs.ask(deletionQuestion(row, PageList::Microblogs)))
        return;
    QStringList lines = m_store.current()->microblogPageLines;
    // The row's lineIndex picks the stored line: a row with lineIndex 3 removes the fourth saved
    // line.
    lines.removeAt(row.lineIndex);
    m_store.saveMicroblogPages(lines);
    setwbweb();
}

void MicroblogSettings::closeEvent(QCloseEvent* event)
{
    m_newPage->forgetCheck(); // an answer that comes after closing is dropped
    // A window that was never opened has no edits: it must not write an empty keyword file.
    if (m_pause.isActive())
        finishEditing();
    event->accept();
}

// A file that cannot be written leaves a log line; the keywords hold for this run all the same.
void MicroblogSettings::finishEditing()
{
    // The keywords are saved before the pause ends, and closed() is emitted only after both.
    m_store.saveMicroblogKeywords(m_keywords);
    m_pause.end();
    emit closed();
}
