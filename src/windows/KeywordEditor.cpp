/*
 * Edits an in-memory copy of the keyword rules and their site restrictions in a window that is
 * narrow for the keyword list and is widened by 更多... to show the two site grids. open pauses the
 * search, copies the rules and sites from the store and clears the selection. Clicking a rule
 * fills the restriction grid from it, and the + and - buttons rewrite that rule's restriction
 * text. List rows and m_rules share indexes, kept aligned by adding and removing both together.
 * Closing an opened window formats each rule, saves the lines, ends the pause and emits closed.
 */
#include "windows/KeywordEditor.h"

#include "base/platform/Dialogs.h"
#include "config/ListStores.h"
#include "ui/FormPlacement.h"
#include "windows/KeywordListSteps.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// With an available area 1920 pixels wide, centre puts the left edge (1920 - 533) / 2 = 693 pixels
// in from the area's left, whatever the current width.
constexpr int designWidth = 533;
constexpr int windowHeight = 493;
const QString currentRuleCaption = u"当前关键字:"_s;
const QString restrictionCaption = u"仅在下列网站搜索显示"_s;

using FormPlacement::placeButton;

// Shadows FormPlacement::placeLabel to add the red text used for the warnings.
QLabel* placeLabel(QWidget* parent, const QString& text, const QRect& bounds, bool red = false)
{
    QLabel* label = FormPlacement::placeLabel(parent, text, bounds);
    if (red)
        label->setStyleSheet(u"color: #FF0000;"_s);
    return label;
}

QTableWidget* makeSiteGrid(QWidget* parent, const char* name, const QRect& bounds)
{
    // Two columns: a number column 36 wide and a site column stretched to the rest; rows are
    // read-only and chosen whole, one at a time.
    auto* grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(QLatin1String(name));
    grid->setGeometry(bounds);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setColumnWidth(0, 36);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setWordWrap(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grid;
}

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Only the name in a site row is left-aligned; numbers and the caption are centred.
    item->setTextAlignment(column == 1 && row > 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    item->setForeground(Qt::black);
    if (row == 0) { // the caption row, never a site
        item->setBackground(QColor(0xEC, 0xEC, 0xEC));
        // Enabled but not selectable, so the caption row cannot become a chosen site.
        item->setFlags(Qt::ItemIsEnabled);
    }
    grid->setItem(row, column, item);
}

// Row 0 carries the caption, rows 1.. the numbered sites, then the empty rows. The current row stays where it
// was as far as the grid still reaches.
void fillSiteGrid(QTableWidget* grid, const QString& caption, const QStringList& sites, int emptyRows)
{
    const int currentRow = grid->currentRow();
    grid->clearContents();
    grid->setRowCount(int(1 + sites.size() + emptyRows));
    setCell(grid, 0, 0, QString());
    setCell(grid, 0, 1, caption);
    for (int i = 0; i < sites.size(); ++i) {
        setCell(grid, i + 1, 0, QString::number(i + 1));
        setCell(grid, i + 1, 1, sites[i]);
    }
    // Callers leave at least one row below the caption, so the clamp range 1 to rowCount - 1 is
    // never empty. No current row (-1) becomes row 1, and row 5 in a grid now of 3 rows becomes
    // row 2.
    grid->setCurrentCell(std::clamp(currentRow, 1, grid->rowCount() - 1), 1);
}

QString currentCell(const QTableWidget* grid, int column)
{
    // The caption row, no current row and the empty rows without items all give an empty string.
    const QTableWidgetItem* item = grid->currentRow() > 0 ? grid->item(grid->currentRow(), column) : nullptr;
    return item ? item->text() : QString();
}

// One entry per rule, in rule order, so list row i names m_rules[i].
QStringList termsOf(const QList<KeywordRule>& rules)
{
    QStringList terms;
    for (const KeywordRule& rule : rules)
        terms << rule.terms;
    return terms;
}
} // namespace

KeywordEditor::KeywordEditor(RuleStore& rules, EditingPause pause, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_store(rules)
    , m_dialogs(dialogs)
    , m_pause(std::move(pause))
{
    setObjectName(u"TForm2"_s);
    setWindowTitle(u"新增、修改关键字"_s);
    setFixedSize(narrowWidth, windowHeight);
    buildKeywordPane();
    buildSitePane();
}

void KeywordEditor::buildKeywordPane()
{
    m_keywordList = new QListWidget(this);
    m_keywordList->setObjectName(u"listbox1"_s);
    m_keywordList->setGeometry(8, 8, 253, 360);
    connect(m_keywordList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { selectRule(m_keywordList->row(item)); });
    // deleteRule acts on the list's current row, not on the item passed with the signal.
    connect(m_keywordList, &QListWidget::itemDoubleClicked, this, &KeywordEditor::deleteRule);

    placeLabel(this, u"请输入新关键字(并列关键字用空格隔开)"_s, QRect(8, 376, 253, 18));
    m_keywordEdit = new QLineEdit(this);
    m_keywordEdit->setObjectName(u"Edit1"_s);
    m_keywordEdit->setGeometry(8, 396, 190, 26);
    // The Enter key and the button pass different KeywordEntry values to the keyword checks.
    connect(m_keywordEdit, &QLineEdit::returnPressed, this, [this] { addKeyword(KeywordEntry::EnterKey); });
    auto* add = placeButton(this, "bitbtn1", u"确定"_s, QRect(204, 396, 57, 26));
    connect(add, &QPushButton::clicked, this, [this] { addKeyword(KeywordEntry::Button); });
    placeLabel(this, u"注意：并列关键字之间只用一个空格隔开"_s, QRect(8, 426, 253, 18), true);

    auto* more = placeButton(this, "button11", u"更多..."_s, QRect(186, 458, 75, 26));
    // The site pane starts at x 277, past narrowWidth, so only the wide width reveals it.
    connect(more, &QPushButton::clicked, this, [this] { setFixedWidth(wideWidth); });
}

void KeywordEditor::buildSitePane()
{
    m_currentLabel = placeLabel(this, currentRuleCaption, QRect(277, 8, 248, 18));
    m_currentLabel->setObjectName(u"Label3"_s);

    auto* sites = new QGroupBox(u"目前已在监控的网站"_s, this);
    sites->setGeometry(277, 30, 248, 180);
    m_siteGrid = makeSiteGrid(sites, "StringGrid1", QRect(8, 22, 232, 150));

    auto* plus = placeButton(this, "DxSpeedButton1", u"+"_s, QRect(345, 216, 40, 26));
    connect(plus, &QPushButton::clicked, this, &KeywordEditor::addSite);
    auto* minus = placeButton(this, "DxSpeedButton2", u"-"_s, QRect(417, 216, 40, 26));
    connect(minus, &QPushButton::clicked, this, &KeywordEditor::removeSite);
    QFont signFont = plus->font();
    signFont.setPixelSize(18);
    signFont.setBold(true);
    plus->setFont(signFont);
    minus->setFont(signFont);

    auto* restriction = new QGroupBox(u"当前关键字仅在下列网站搜素显示"_s, this);
    restriction->setGeometry(277, 248, 248, 168);
    m_restrictionGrid = makeSiteGrid(restriction, "StringGrid2", QRect(8, 22, 232, 138));
    m_allSitesPanel = new QLabel(u"当前关键字在所有网站被搜索显示"_s, restriction);
    m_allSitesPanel->setObjectName(u"Panel1"_s);
    m_allSitesPanel->setGeometry(m_restrictionGrid->geometry());
    m_allSitesPanel->setAlignment(Qt::AlignCenter);
    m_allSitesPanel->setStyleSheet(u"background: #F0F0F0; border: 1px solid #A0A0A0;"_s);

    placeLabel(this, u"以上设置关键字仅在指定网站搜索显示"_s, QRect(277, 420, 248, 18));
    placeLabel(this, u"未指定网站的关键字在所有网站搜索显示"_s, QRect(277, 438, 248, 18), true);
    auto* hideSites = placeButton(this, "button22", u"隐藏"_s, QRect(450, 458, 75, 26));
    connect(hideSites, &QPushButton::clicked, this, [this] { setFixedWidth(narrowWidth); });
}

void KeywordEditor::open()
{
    // The pause begins before the store is read, so the copy is taken while the search is paused.
    m_pause.begin();
    centre();
    m_keywordEdit->clear();
    showLists();
    setFixedWidth(narrowWidth);
    show();
    raise();
    activateWindow();
    m_keywordEdit->setFocus();
}

// Centred as the whole window, so that "更多..." unfolds it in the middle of the screen.
void KeywordEditor::centre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - designWidth) / 2, area.y() + (area.height() - windowHeight) / 2);
}

void KeywordEditor::showLists()
{
    const std::shared_ptr<const Configuration> config = m_store.current();
    // A copy: edits stay out of the store until finishEditing saves them.
    m_rules = config->rules;
    m_keywordList->clear();
    m_keywordList->addItems(termsOf(m_rules));
    QStringList siteNames;
    for (const SiteRecord& site : config->sites)
        siteNames << site.name;
    // An empty row is added only when there are no sites, so the grid keeps a row under its
    // caption for the clamp in fillSiteGrid.
    fillSiteGrid(m_siteGrid, u"网站名称"_s, siteNames, siteNames.isEmpty() ? 1 : 0);
    clearRestriction();
}

void KeywordEditor::selectRule(int index)
{
    m_selected = index;
    m_currentLabel->setText(currentRuleCaption + m_rules[index].terms);
    fillRestrictionGrid();
    // Panel1 covers the restriction grid when the rule's restriction text holds no '&'.
    m_allSitesPanel->setVisible(!m_rules[index].restriction.contains(u'&'));
}

void KeywordEditor::addKeyword(KeywordEntry entry)
{
    const std::optional<QString> keyword = takeNewKeyword(*m_keywordEdit, termsOf(m_rules), entry, m_dialogs);
    if (!keyword)
        return;
    // A new rule starts with the restriction text "1"; appending to both the rules and the list
    // keeps their indexes aligned.
    m_rules.append({*keyword, u"1"_s});
    m_keywordList->addItem(*keyword);
}

void KeywordEditor::deleteRule()
{
    if (!confirmKeywordDeletion(m_dialogs))
        return;
    const int row = m_keywordList->currentRow();
    if (row < 0)
        return;
    // Removed from both at the same row; the selection is cleared, since m_selected may now point
    // at another rule.
    m_rules.removeAt(row);
    delete m_keywordList->takeItem(row);
    clearRestriction();
    reportKeywordDeletion(m_dialogs);
}

void KeywordEditor::addSite()
{
    if (!ruleSelected())
        return;
    // Column 1 of the current site row; the caption row or an empty row gives nothing to add.
    const QString site = currentCell(m_siteGrid, 1);
    if (site.isEmpty())
        return;
    KeywordRule& rule = m_rules[m_selected];
    // A site already in the restriction is refused with a message instead of being added twice.
    if (restrictionSites(rule.restriction).contains(site)) {
        m_dialogs.fail(site + u"网站已选择，请重新选择！"_s);
        return;
    }
    rule.restriction = restrictionWithSite(rule.restriction, site);
    fillRestrictionGrid();
    m_allSitesPanel->hide();
}

// Panel1 stays as it is; it shows again when the rule is selected next.
void KeywordEditor::removeSite()
{
    // An empty number cell means the caption row or an empty row, which name no site.
    if (!ruleSelected() || currentCell(m_restrictionGrid, 0).isEmpty())
        return;
    KeywordRule& rule = m_rules[m_selected];
    // The site is removed by its name, taken from column 1.
    rule.restriction = restrictionWithoutSite(rule.restriction, currentCell(m_restrictionGrid, 1));
    fillRestrictionGrid();
}

bool KeywordEditor::ruleSelected()
{
    if (m_selected >= 0)
        return true;
    m_dialogs.fail(u"请先选定当前关键字关键字!"_s);
    return false;
}

void KeywordEditor::fillRestrictionGrid()
{
    // Needs m_selected to be a valid rule index; callers check ruleSelected first or have just set
    // it.
    fillSiteGrid(m_restrictionGrid, restrictionCaption, restrictionSites(m_rules[m_selected].restriction), 1);
}

// No rule selected: the restriction grid holds only its caption.
void KeywordEditor::clearRestriction()
{
    m_selected = -1;
    m_currentLabel->setText(currentRuleCaption);
    fillSiteGrid(m_restrictionGrid, restrictionCaption, {}, 1);
    m_allSitesPanel->hide();
}

void KeywordEditor::closeEvent(QCloseEvent* event)
{
    // A window that was never opened has no edits: it must not write an empty rule file.
    if (m_pause.isActive())
        finishEditing();
    event->accept();
}

// The rules change in memory even when the file cannot be written, so the edits hold for this run.
void KeywordEditor::finishEditing()
{
    QStringList lines;
    for (const KeywordRule& rule : std::as_const(m_rules))
        lines << formatKeywordRule(rule);
    if (!m_store.saveRules(lines))
        m_dialogs.fail(u"保存关键字文件出错，修改只在本次运行中有效！"_s);
    // The pause ends after the save attempt, whether it succeeded or not, and closed follows.
    m_pause.end();
    emit closed();
}
