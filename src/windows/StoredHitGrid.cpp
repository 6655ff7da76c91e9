/*
 * A table view over a StoredHitsModel, with fixed row heights, a row-state delegate and a context
 * menu. Each menu item calls a StoredHitActions method with the current row. The menu is built
 * once in the constructor, and MenuKind decides its shape: the records-browser kind names its
 * items, adds a separator before the save item and adds the delete item. A mouse release pops up
 * the menu only when the current row has a title. placeReadStateLegend lays out the colour squares
 * and captions that explain the row colours.
 */
#include "windows/StoredHitGrid.h"

#include "actions/StoredHitActions.h"
#include "model/StoredHitsModel.h"
#include "ui/RowStateDelegate.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {
// One height for both the rows and the header keeps them the same size.
constexpr int gridRowHeight = 20;

QFont gridFont()
{
    QFont font(u"宋体"_s);
    font.setPixelSize(12);
    return font;
}

// The browser's items carry the names of their old handlers (N1Click ...); the keyword view's have none.
struct ItemNames {
    const char* open;
    const char* sendTo;
    const char* briefing;
    const char* server;
    const char* save;
    const char* remove;
};
constexpr ItemNames browserItems{"N1", "N3", "N4", "N5", "N8", "N10"};
// All names are null, so nameAction leaves every keyword-view item without an object name.
constexpr ItemNames keywordViewItems{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

void nameAction(QAction* action, const char* name)
{
    // A null name leaves the action unnamed.
    if (name)
        action->setObjectName(QLatin1String(name));
}
} // namespace

StoredHitGrid::StoredHitGrid(StoredHitsModel& rows, StoredHitActions& actions, MenuKind menuKind,
                             const ColumnWidths& widths, QWidget* parent)
    : QTableView(parent)
    , m_actions(actions)
{
    setObjectName(u"StringGrid1"_s);
    // The view does not take ownership of the model, so the model must outlive the grid.
    setModel(&rows);
    setFont(gridFont());
    // The delegate is parented to the grid and is deleted with it.
    setItemDelegate(new RowStateDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(gridRowHeight);
    verticalHeader()->setDefaultSectionSize(gridRowHeight);
    QHeaderView* header = horizontalHeader();
    header->setFixedHeight(gridRowHeight);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    // The first width sets the minimum for every section, so a column given a smaller width would
    // still be drawn at least that wide.
    header->setMinimumSectionSize(widths.front());
    header->setStyleSheet(u"QHeaderView::section { background: #A6CAF0; color: black; border: none; "
                          u"border-right: 1px solid #808080; border-bottom: 1px solid #808080; }"_s);
    for (size_t column = 0; column < widths.size(); ++column)
        setColumnWidth(static_cast<int>(column), widths[column]);
    setWordWrap(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setStyleSheet(u"QTableView { background: white; gridline-color: #D8D8D8; }"_s);
    buildMenu(menuKind);
}

void StoredHitGrid::buildMenu(MenuKind kind)
{
    const ItemNames& names = kind == MenuKind::RecordsBrowser ? browserItems : keywordViewItems;
    m_menu = new QMenu(this);
    m_menu->setObjectName(u"PopupMenu1"_s);
    addRowAction(m_menu, names.open, u"查看原帖"_s, &StoredHitActions::openPost);
    m_menu->addSeparator();
    QMenu* sendTo = m_menu->addMenu(u"发送到"_s);
    nameAction(sendTo->menuAction(), names.sendTo);
    addRowAction(sendTo, names.briefing, u"舆情简报"_s, &StoredHitActions::sendToBriefing);
    addServerAction(sendTo, names.server);
    // The keyword view has no separator between the send-to submenu and the save item, and it has
    // no delete item.
    if (kind == MenuKind::RecordsBrowser)
        m_menu->addSeparator();
    addRowAction(m_menu, names.save, u"保存此贴"_s, &StoredHitActions::savePage);
    if (kind == MenuKind::RecordsBrowser)
        addRowAction(m_menu, names.remove, u"删除此贴"_s, &StoredHitActions::deletePost);
    m_menu->addSeparator();
    // The cancel item has no handler, so choosing it only closes the menu. The two kinds differ
    // only in the spacing of its caption.
    m_menu->addAction(kind == MenuKind::RecordsBrowser ? u"取    消"_s : u"取  消"_s);
}

void StoredHitGrid::addRowAction(QMenu* menu, const char* name, const QString& caption, RowAction action)
{
    QAction* item = menu->addAction(caption);
    nameAction(item, name);
    // The row is read when the item is triggered, not when the menu opened. The member pointer is
    // called on m_actions: picking the open item on the fourth row calls openPost(3).
    connect(item, &QAction::triggered, this, [this, action] { (m_actions.*action)(currentIndex().row()); });
}

// While the row goes to the collection server, the item cannot start another send.
void StoredHitGrid::addServerAction(QMenu* menu, const char* name)
{
    QAction* item = menu->addAction(u"网络服务器"_s);
    nameAction(item, name);
    connect(item, &QAction::triggered, this, [this, item] {
        item->setEnabled(false);
        // The item stays disabled only while sendToServer runs. The guard enables it again when
        // the lambda returns or when sendToServer throws.
        const auto enableAgain = qScopeGuard([item] { item->setEnabled(true); });
        m_actions.sendToServer(currentIndex().row());
    });
}

void StoredHitGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first so that the current index has moved to the released row before
    // its title is checked.
    QTableView::mouseReleaseEvent(event);
    // With no current index, the sibling is invalid and its data is empty, so a release outside
    // the rows opens nothing.
    if (!currentIndex().siblingAtColumn(StoredHitsModel::TitleColumn).data().toString().isEmpty())
        m_menu->popup(event->globalPosition().toPoint());
}

void placeReadStateLegend(QWidget* parent, QPoint topLeft)
{
    struct Entry {
        const char* fill;
        QString caption;
        int width;
    };
    const std::array<Entry, 4> entries{{
        {"#F7C09F", u"多关键字"_s, 52},
        {"#00FFFF", u"当前"_s, 28},
        {"#FFFF99", u"已读"_s, 28},
        {"#FFFFFF", u"未读"_s, 28},
    }};
    // Each entry takes a 9-pixel square, 12 pixels from the square to the caption, the caption
    // width and a 6-pixel gap. Starting from x = 0, the captions begin at 12, 82, 128 and 174.
    int left = topLeft.x();
    for (const Entry& entry : entries) {
        auto* square = new QFrame(parent);
        // The square sits 3 pixels below the top so it is centred beside the 16-pixel caption.
        square->setGeometry(left, topLeft.y() + 3, 9, 9);
        square->setStyleSheet(u"background: %1; border: 1px solid #B0B0B0;"_s.arg(QLatin1String(entry.fill)));
        auto* caption = new QLabel(entry.caption, parent);
        caption->setFont(gridFont());
        caption->setGeometry(left + 12, topLeft.y(), entry.width, 16);
        left += 12 + entry.width + 6;
    }
}
