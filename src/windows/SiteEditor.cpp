#include "windows/SiteEditor.h"

#include "base/platform/Dialogs.h"
#include "base/platform/LinkOpener.h"
#include "config/BuiltinSettings.h"
#include "config/ListStores.h"
#include "search/title/BoardScanner.h"
#include "ui/ClickableLabel.h"
#include "ui/FormPlacement.h"
#include "windows/PopularForums.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace FormPlacement;

namespace {
constexpr int gridColumnWidths[] = {18, 132, 275, 241};
const QStringList gridCaptions{QString(), u"监控的网站"_s, u"监控的论坛页面"_s, u"监控页面的标题"_s};

QLabel* placeColouredLabel(QWidget* parent, const QString& text, const QRect& bounds, const char* colour)
{
    QLabel* label = placeLabel(parent, text, bounds);
    label->setStyleSheet(u"color: "_s + QLatin1String(colour) + u';');
    return label;
}

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(column == 0 || row == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    item->setForeground(Qt::black);
    if (row == 0)
        item->setBackground(QColor(0xEC, 0xEC, 0xEC));
    grid->setItem(row, column, item);
}

int treeLevel(const QTreeWidgetItem* item)
{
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
    , m_supportPage(builtin.supportPage)
    , m_dialogs(dialogs)
    , m_links(links)
    , m_pause(std::move(pause))
    , m_pageCheck(builtin)
    , m_directory(directory.database, directory.service, directory.lists)
{
    setObjectName(u"TForm4"_s);
    setWindowTitle(u"设置要监控的网址"_s);
    setFixedSize(968, 486);
    buildSiteList();
    buildNewSitePane();
    buildDirectoryPane();
    m_popularForums = new PopularForums(sites, dialogs, this);
    connect(m_popularForums, &PopularForums::chosen, this, &SiteEditor::appendSites);
}

void SiteEditor::buildSiteList()
{
    auto* group = new QGroupBox(u"已设置要监控的网页（单击删除监控网页）"_s, this);
    group->setGeometry(8, 6, 690, 230);
    m_siteGrid = new QTableWidget(0, 4, group);
    m_siteGrid->setObjectName(u"StringGrid1"_s);
    m_siteGrid->setGeometry(8, 22, 674, 200);
    m_siteGrid->horizontalHeader()->hide();
    m_siteGrid->verticalHeader()->hide();
    m_siteGrid->verticalHeader()->setDefaultSectionSize(20);
    for (int column = 0; column < 4; ++column)
        m_siteGrid->setColumnWidth(column, gridColumnWidths[column]);
    m_siteGrid->horizontalHeader()->setStretchLastSection(true);
    m_siteGrid->setWordWrap(false);
    m_siteGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_siteGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_siteGrid, &QTableWidget::cellClicked, this, &SiteEditor::deleteSite);
}

void SiteEditor::buildNewSitePane()
{
    auto* group = new QGroupBox(u"新增要监控的网页"_s, this);
    group->setGeometry(8, 242, 690, 238);

    placeLabel(group, u"第一步：输入要监控的网页地址"_s, QRect(10, 22, 400, 18));
    placeLabel(group, u"监控地址"_s, QRect(10, 48, 60, 18));
    m_addressEdit = placeLineEdit(group, "Edit1", QRect(72, 44, 400, 26));
    connect(m_addressEdit, &QLineEdit::textChanged, this, &SiteEditor::addressEdited);
    m_checkButton = placeButton(group, "bitbtn1", u"开始验证"_s, QRect(480, 44, 80, 26));
    connect(m_checkButton, &QPushButton::clicked, this, &SiteEditor::checkAddress);
    connect(&m_pageCheck, &PageCheckRunner::checked, this, &SiteEditor::showPageCheck);
    connect(&m_pageCheck, &PageCheckRunner::brokeDown, this, &SiteEditor::showBrokenCheck);
    m_checkStatus = placeLabel(group, QString(), QRect(570, 48, 110, 18));
    m_checkStatus->setObjectName(u"Label12"_s);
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

    m_addButton = placeButton(group, "bitbtn2", u"确定"_s, QRect(72, 204, 80, 26));
    connect(m_addButton, &QPushButton::clicked, this, &SiteEditor::addSite);
    auto* popular = placeButton(group, "DxSpeedButton2", u"选择热门网站"_s, QRect(160, 204, 110, 26));
    connect(popular, &QPushButton::clicked, this, [this] { m_popularForums->open(); });
    auto* support = new ClickableLabel(u"如果对监控网站设置不清楚的，请点这里联系我。"_s, group);
    support->setObjectName(u"Label8"_s);
    support->setGeometry(290, 208, 390, 18);
    support->setStyleSheet(u"color: #0000FF; text-decoration: underline;"_s);
    support->setCursor(Qt::PointingHandCursor);
    connect(support, &ClickableLabel::clicked, this, &SiteEditor::openSupportPage);
}

void SiteEditor::buildDirectoryPane()
{
    auto* group = new QGroupBox(u"选择论坛"_s, this);
    group->setGeometry(706, 6, 254, 474);
    m_tree = new QTreeWidget(group);
    m_tree->setObjectName(u"TreeView1"_s);
    m_tree->setGeometry(8, 22, 238, 404);
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](const QTreeWidgetItem* current) { takeDirectoryForum(current); });
    m_updateButton = placeButton(group, "DxSpeedButton1", u"更新数据"_s, QRect(8, 434, 238, 30));
    connect(m_updateButton, &QPushButton::clicked, this, &SiteEditor::updateDirectory);
    connect(&m_directory, &ForumDirectoryTree::updated, this, [this] { showDirectoryUpdate(true); });
    connect(&m_directory, &ForumDirectoryTree::updateFailed, this, [this] { showDirectoryUpdate(false); });
}

void SiteEditor::open()
{
    m_pause.begin();
    m_addressEdit->clear();
    m_prefixEdit->clear();
    m_nameEdit->clear();
    m_checkStatus->hide();
    forgetCheck();
    setweb();
    showDirectory();
    centreOnScreen(*this);
    show();
    raise();
    activateWindow();
    m_addressEdit->setFocus();
}

// The grid numbers the rows by their lines in the file, so a line that gives no row leaves a gap.
void SiteEditor::setweb()
{
    m_rows = siteListRows(m_sites.current()->siteLines);
    m_siteGrid->clearContents();
    m_siteGrid->setRowCount(int(1 + m_rows.size()));
    for (int column = 0; column < gridCaptions.size(); ++column)
        setCell(m_siteGrid, 0, column, gridCaptions[column]);
    for (int i = 0; i < m_rows.size(); ++i) {
        const SiteListRow& row = m_rows[i];
        setCell(m_siteGrid, i + 1, 0, QString::number(row.lineIndex + 1));
        setCell(m_siteGrid, i + 1, 1, row.name);
        setCell(m_siteGrid, i + 1, 2, row.address);
        setCell(m_siteGrid, i + 1, 3, row.title);
    }
}

void SiteEditor::showDirectory()
{
    try {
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

void SiteEditor::checkAddress()
{
    if (m_pageCheck.isChecking())
        return;
    const QString address = m_addressEdit->text().trimmed();
    if (const auto refusal = refusalOfNewAddress(address, m_sites.current()->siteLines)) {
        backToAddress(*refusal);
        return;
    }
    forgetCheck();
    m_checkButton->setEnabled(false);
    showCheckStatus(u"验证中..."_s, QColor(0x00, 0x80, 0x00));
    m_checkedAddress = address;
    m_pageCheck.start(address);
}

void SiteEditor::showPageCheck(const PageCheck& check)
{
    if (check.result == PageCheck::Result::Usable) {
        showCheckStatus(u"验证成功!"_s, QColor(0x00, 0x00, 0xFF));
        m_prefixEdit->setText(proposedLinkPrefix(m_checkedAddress));
        m_checkedTitle = check.title;
        m_addButton->setEnabled(true);
    } else {
        m_checkedAddress.clear();
        showCheckStatus(u"验证失败!!"_s, QColor(0xFF, 0x00, 0x00));
    }
    m_checkButton->setEnabled(true);
}

void SiteEditor::showBrokenCheck()
{
    m_checkedAddress.clear();
    m_checkStatus->hide();
    backToAddress(u"验证网址失败,请重新输入!"_s);
    m_checkButton->setEnabled(true);
}

void SiteEditor::backToAddress(const QString& message)
{
    m_dialogs.fail(message);
    m_addressEdit->selectAll();
    m_addressEdit->setFocus();
}

void SiteEditor::showCheckStatus(const QString& text, const QColor& colour)
{
    m_checkStatus->setText(text);
    m_checkStatus->setStyleSheet(u"color: "_s + colour.name() + u';');
    m_checkStatus->show();
}

// A check holds for the address it tested: once the address changes, "确定" waits for a new check.
void SiteEditor::addressEdited()
{
    if (m_checkedAddress.isEmpty() || m_addressEdit->text().trimmed() == m_checkedAddress)
        return;
    forgetCheck();
    m_checkStatus->hide();
}

// A check under way is dropped too: its answer would be about an address no longer in the box.
void SiteEditor::forgetCheck()
{
    m_pageCheck.drop();
    m_checkButton->setEnabled(true);
    m_checkedAddress.clear();
    m_checkedTitle.clear();
    m_addButton->setEnabled(false);
}

void SiteEditor::addSite()
{
    const NewSite site{m_nameEdit->text(), m_addressEdit->text(), m_prefixEdit->text(), m_checkedTitle};
    if (const auto refusal = refusalOfNewSite(site)) {
        m_dialogs.fail(refusal->message);
        QLineEdit* box = refusal->field == SiteField::Prefix ? m_prefixEdit : m_nameEdit;
        if (refusal->field == SiteField::Name)
            box->selectAll();
        box->setFocus();
        return;
    }
    const bool saved =
        saveSites(m_sites.current()->siteLines + QStringList{newSiteLine(site)}, WalkRestart::FromFirstBoard);
    setweb();
    if (saved)
        m_dialogs.inform(u"   新监视网页添加成功！   "_s);
    m_addressEdit->clear();
    m_prefixEdit->clear();
    m_nameEdit->clear();
    forgetCheck();
    m_checkStatus->hide();
}

// The clicked row's own line goes: two lines may share a title or any other text.
void SiteEditor::deleteSite(int gridRow, int column)
{
    if (gridRow < 1 || gridRow > m_rows.size() || m_siteGrid->item(gridRow, column)->text().isEmpty())
        return;
    const SiteListRow row = m_rows[gridRow - 1];
    if (!m_dialogs.confirm(deletionQuestion(row)))
        return;
    QStringList lines = m_sites.current()->siteLines;
    lines.removeAt(row.lineIndex);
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
    if (m_sites.saveSites(siteLines, restart))
        return true;
    m_dialogs.fail(u"保存监控网址文件出错，修改只在本次运行中有效！"_s);
    return false;
}

void SiteEditor::takeDirectoryForum(const QTreeWidgetItem* item)
{
    if (!item || treeLevel(item) != 2)
        return;
    try {
        if (const auto forum = m_directory.forum(item->text(0))) {
            m_addressEdit->setText(forum->address);
            m_nameEdit->setText(forum->name);
            m_prefixEdit->clear();
        }
    } catch (const std::exception&) {
        // A directory that cannot be read offers nothing to take.
    }
}

void SiteEditor::updateDirectory()
{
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

void SiteEditor::openSupportPage()
{
    if (isWebLink(m_supportPage))
        m_links.open(m_supportPage);
}

void SiteEditor::closeEvent(QCloseEvent* event)
{
    forgetCheck(); // an answer that comes after closing is dropped
    if (m_pause.isActive())
        finishEditing();
    event->accept();
}

// The popular forums' choice is taken while the search is still paused.
void SiteEditor::finishEditing()
{
    m_popularForums->close();
    m_pause.end();
    emit closed();
}
