/*
 * Edits the list of monitored forum pages: it shows the current site lines, adds a checked new
 * address, deletes a clicked row, takes picks from a forum directory tree and appends choices from
 * the popular forums window. Each change goes through saveSites, which writes through the
 * SiteStore, and setweb() then redraws the grid from the store's current lines. open() begins the
 * editing pause and a close ends it through finishEditing; the pause stays active in between.
 * Results of a directory update arrive through ForumDirectoryTree's signals.
 */
#include "windows/SiteEditor.h"

#include "base/platform/Dialogs.h"
#include "config/BuiltinSettings.h"
#include "config/ListStores.h"
#include "search/title/BoardScanner.h"
#include "ui/FormPlacement.h"
#include "windows/NewPageSteps.h"
#include "windows/PopularForums.h"
#include "windows/SiteListGrid.h"
#include "windows/SupportLink.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace FormPlacement;

namespace {
int treeLevel(const QTreeWidgetItem* item)
{
    // Counts ancestors: a city is level 0, a category 1 and a forum 2, matching the three levels
    // that fillTree builds.
    int level = 0;
    for (const QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        ++level;
    return level;
}
} // namespace

SiteEditor::SiteEditor(SiteStore& sites, EditingPause pause, const BuiltinSettings& builtin, Directory directory,
                       Dialogs& dialogs, LinkOpener& links, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_sites(sites)
    , m_dialogs(dialogs)
    , m_pause(std::move(pause))
    , m_directory(directory.tables, directory.service, directory.lists)
{
    setObjectName(u"TForm4"_s);
    setWindowTitle(u"设置要监控的网址"_s);
    setFixedSize(968, 486);
    buildSiteList();
    buildNewSitePane(builtin, links);
    buildDirectoryPane();
    // A child with its own window flags, so it opens as a separate window and is destroyed with
    // the editor.
    m_popularForums = new PopularForums(sites, dialogs, this);
    connect(m_popularForums, &PopularForums::chosen, this, &SiteEditor::appendSites);
}

void SiteEditor::buildSiteList()
{
    auto* group = new QGroupBox(u"已设置要监控的网页（单击删除监控网页）"_s, this);
    group->setGeometry(8, 6, 690, 230);
    m_siteGrid = new SiteListGrid({18, 132, 275, 241},
                                  {QString(), u"监控的网站"_s, u"监控的论坛页面"_s, u"监控页面的标题"_s}, group);
    m_siteGrid->setGeometry(8, 22, 674, 200);
    // A click on a row asks to delete it; there is no separate delete button.
    connect(m_siteGrid, &SiteListGrid::rowClicked, this, &SiteEditor::deleteSite);
}

void SiteEditor::buildNewSitePane(const BuiltinSettings& builtin, LinkOpener& links)
{
    auto* group = new QGroupBox(u"新增要监控的网页"_s, this);
    group->setGeometry(8, 242, 690, 238);

    placeLabel(group, u"第一步：输入要监控的网页地址"_s, QRect(10, 22, 400, 18));
    placeLabel(group, u"监控地址"_s, QRect(10, 48, 60, 18));
    m_addressEdit = placeLineEdit(group, "Edit1", QRect(72, 44, 400, 26));
    auto* checkButton = placeButton(group, "bitbtn1", u"开始验证"_s, QRect(480, 44, 80, 26));
    QLabel* checkStatus = placeLabel(group, QString(), QRect(570, 48, 110, 18));
    checkStatus->setObjectName(u"Label12"_s);
    placeColouredLabel(group, u"例如要监控的网页地址是：http://bbs1.people.com.cn/board/1.html"_s,
                       QRect(72, 74, 600, 18), "#606060")
        ->setObjectName(u"Label2"_s);
    placeColouredLabel(group, u"重要提示：你必须输入要监控网站的栏目地址！"_s, QRect(72, 94, 600, 18), "#FF0000");

    placeLabel(group, u"第二步：确认以上网页地址的前缀及网站名称"_s, QRect(10, 118, 400, 18));
    placeLabel(group, u"网站前缀"_s, QRect(10, 144, 60, 18));
    m_prefixEdit = placeLineEdit(group, "EDIT2", QRect(72, 140, 260, 26));
    placeColouredLabel(group, u"这里请自行确认网站前缀名称，一般取程序给出的默认值即可"_s, QRect(340, 144, 345, 18),
                       "#0000FF");
    placeLabel(group, u"网站名称"_s, QRect(10, 176, 60, 18));
    m_nameEdit = placeLineEdit(group, "Edit3", QRect(72, 172, 260, 26));
    placeColouredLabel(group, u"这里请自行输入名称"_s, QRect(340, 176, 345, 18), "#0000FF");

    auto* addButton = placeButton(group, "bitbtn2", u"确定"_s, QRect(72, 204, 80, 26));
    auto* popular = placeButton(group, "DxSpeedButton2", u"选择热门网站"_s, QRect(160, 204, 110, 26));
    connect(popular, &QPushButton::clicked, this, [this] { m_popularForums->open(); });
    placeSupportLink(group, u"如果对监控网站设置不清楚的，请点这里联系我。"_s, QRect(290, 208, 390, 18),
                     builtin.supportPage, links);

    // NewPageSteps drives these widgets; checkAddress, newLine, clear and forgetCheck below all
    // act on them.
    m_newSite = new NewPageSteps({m_addressEdit, checkButton, checkStatus, m_prefixEdit, m_nameEdit, addButton},
                                 PageList::ForumBoards, PageReading::WindowClient, builtin, m_dialogs, this);
    connect(checkButton, &QPushButton::clicked, this,
            [this] { m_newSite->checkAddress(m_sites.current()->siteLines); });
    connect(addButton, &QPushButton::clicked, this, &SiteEditor::addSite);
}

void SiteEditor::buildDirectoryPane()
{
    auto* group = new QGroupBox(u"选择论坛"_s, this);
    group->setGeometry(706, 6, 254, 474);
    m_tree = new QTreeWidget(group);
    m_tree->setObjectName(u"TreeView1"_s);
    m_tree->setGeometry(8, 22, 238, 404);
    m_tree->setHeaderHidden(true);
    // Fires on keyboard moves as well as clicks and can pass a null item, which takeDirectoryForum
    // ignores.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](const QTreeWidgetItem* current) { takeDirectoryForum(current); });
    m_updateButton = placeButton(group, "DxSpeedButton1", u"更新数据"_s, QRect(8, 434, 238, 30));
    connect(m_updateButton, &QPushButton::clicked, this, &SiteEditor::updateDirectory);
    // Both outcomes go to one handler, which re-enables the update button.
    connect(&m_directory, &ForumDirectoryTree::updated, this, [this] { showDirectoryUpdate(true); });
    connect(&m_directory, &ForumDirectoryTree::updateFailed, this, [this] { showDirectoryUpdate(false); });
}

void SiteEditor::open()
{
    // The pause begins before any list is read; closeEvent ends it only while it is still active.
    m_pause.begin();
    m_newSite->clear();
    setweb();
    showDirectory();
    centreOnScreen(*this);
    show();
    raise();
    activateWindow();
    m_addressEdit->setFocus();
}

void SiteEditor::setweb()
{
    m_siteGrid->showLines(m_sites.current()->siteLines);
}

void SiteEditor::showDirectory()
{
    try {
        // The tree is filled only when buildOnce reports true; otherwise it keeps what it already
        // shows.
        if (m_directory.buildOnce())
            fillTree();
    } catch (const std::exception&) {
        // A directory that cannot be read leaves the tree empty; the next opening tries again.
    }
}

void SiteEditor::fillTree()
{
    const QIcon cityIcon = style()->standardIcon(QStyle::SP_DriveNetIcon);
    const QIcon categoryIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon forumIcon = style()->standardIcon(QStyle::SP_FileIcon);
    // Cleared first, so a refill after an update does not double the entries.
    m_tree->clear();
    for (const DirectoryTree::City& city : m_directory.tree().cities) {
        auto* cityItem = new QTreeWidgetItem(m_tree, {city.name});
        cityItem->setIcon(0, cityIcon);
        for (const DirectoryTree::Category& category : city.categories) {
            auto* categoryItem = new QTreeWidgetItem(cityItem, {category.name});
            categoryItem->setIcon(0, categoryIcon);
            for (const QString& forum : category.forums)
                (new QTreeWidgetItem(categoryItem, {forum}))->setIcon(0, forumIcon);
        }
    }
}

void SiteEditor::addSite()
{
    const std::optional<QString> line = m_newSite->newLine();
    if (!line)
        return;
    // The new line goes at the end, and the walk restarts from the first board.
    const bool saved = saveSites(m_sites.current()->siteLines + QStringList{*line}, WalkRestart::FromFirstBoard);
    // The grid is redrawn from the store whether or not the file was written, so it shows what the
    // store now holds.
    setweb();
    if (saved)
        m_dialogs.inform(u"   新监视网页添加成功！   "_s);
    // The fields are cleared only after a line was produced; without a line the method returns
    // earlier and leaves them as typed.
    m_newSite->clear();
}

// The clicked row's own line goes: two lines may share a title or any other text.
void SiteEditor::deleteSite(const SiteListRow& row)
{
    if (!m_dialogs.ask(deletionQuestion(row, PageList::ForumBoards)))
        return;
    QStringList lines = m_sites.current()->siteLines;
    // row.lineIndex refers to the lines that setweb last drew the grid from, which are read again
    // here from the store.
    lines.removeAt(row.lineIndex);
    // A deletion restarts the walk from the first board, unlike an append.
    saveSites(lines, WalkRestart::FromFirstBoard);
    setweb();
}

// The popular forums' choice joins the list; the walk goes on where it was, since the list only grew.
void SiteEditor::appendSites(const QStringList& siteLines)
{
    saveSites(m_sites.current()->siteLines + siteLines, WalkRestart::KeepPlace);
    setweb();
}

bool SiteEditor::saveSites(const QStringList& siteLines, WalkRestart restart)
{
    // On failure the user is told and false is returned; addSite uses that to skip its success
    // message.
    if (m_sites.saveSites(siteLines, restart))
        return true;
    m_dialogs.fail(u"保存监控网址文件出错，修改只在本次运行中有效！"_s);
    return false;
}

void SiteEditor::takeDirectoryForum(const QTreeWidgetItem* item)
{
    // Only forum leaves are taken; a city at level 0 or a category at level 1 is skipped.
    if (!item || treeLevel(item) != 2)
        return;
    try {
        // The lookup uses the leaf's text; when it finds no forum, the fields stay untouched.
        if (const auto forum = m_directory.forum(item->text(0))) {
            m_addressEdit->setText(forum->address);
            m_nameEdit->setText(forum->name);
            // Emptied so that no prefix from an earlier entry stays with the new address.
            m_prefixEdit->clear();
        }
    } catch (const std::exception&) {
        // A directory that cannot be read offers nothing to take.
    }
}

void SiteEditor::updateDirectory()
{
    // Disabled until updated or updateFailed arrives, so only one update is asked for at a time.
    m_updateButton->setEnabled(false);
    m_directory.update();
}

// A failed download keeps the tree as it was. The download is stored even when the editor was closed meanwhile,
// but a closed editor shows no message.
void SiteEditor::showDirectoryUpdate(bool updated)
{
    m_updateButton->setEnabled(true);
    if (updated)
        fillTree();
    if (isVisible())
        m_dialogs.inform(updated ? u"数据更新成功。"_s : u"数据更新失败，请稍候重试！"_s);
}

void SiteEditor::closeEvent(QCloseEvent* event)
{
    m_newSite->forgetCheck(); // an answer that comes after closing is dropped
    // A close while the pause is inactive neither ends it nor emits closed().
    if (m_pause.isActive())
        finishEditing();
    event->accept();
}

// The popular forums' choice is taken while the search is still paused.
void SiteEditor::finishEditing()
{
    // When that window was opened, closing it emits chosen through a direct same-thread
    // connection, so appendSites saves before m_pause.end() below.
    m_popularForums->close();
    m_pause.end();
    emit closed();
}
