#include "ui/ResultMenus.h"

#include "actions/ResultActions.h"

#include <QMenu>
#include <QScopeGuard>
#include <QTableView>

namespace {
struct ItemNames {
    const char* open;
    const char* sendTo;
    const char* briefing;
    const char* server;
    const char* markKey;
    const char* unmarkKey;
    const char* save;
    const char* exportPage;
    const char* cancel;
};

constexpr std::array<const char*, 3> menuNames{"PopupMenu3", "PopupMenu4", "PopupMenu5"};
constexpr std::array<ItemNames, 3> itemNames{{
    {"N11", "N13", "N14", "N15", "N16", "N17", "N44", "N19", "N21"},
    {"N22", "N24", "N25", "N26", "N27", "N28", "N45", "N30", "N32"},
    {"N33", "N35", "N36", "N37", "N38", "N39", "N46", "N41", "N43"},
}};

QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
}

QAction* item(const QMenu* menu, const char* name)
{
    return menu->findChild<QAction*>(QLatin1String(name));
}

using RowAction = void (ResultActions::*)(ResultActions::Grid, int);

void connectRowAction(QAction* action, const QTableView* view, ResultActions& actions, ResultActions::Grid grid,
                      RowAction rowAction)
{
    QObject::connect(action, &QAction::triggered, action,
                     [view, &actions, grid, rowAction] { (actions.*rowAction)(grid, view->currentIndex().row()); });
}

// While one row goes to the collection server, no menu starts another send.
void connectServerItems(const std::array<QAction*, 3>& serverItems, const std::array<const QTableView*, 3>& grids,
                        ResultActions& actions)
{
    for (size_t grid = 0; grid < serverItems.size(); ++grid) {
        QObject::connect(serverItems[grid], &QAction::triggered, serverItems[grid], [=, &actions] {
            const auto enable = [&serverItems](bool on) {
                for (QAction* serverItem : serverItems)
                    serverItem->setEnabled(on);
            };
            enable(false);
            const auto enableAgain = qScopeGuard([&enable] { enable(true); });
            actions.sendToServer(static_cast<ResultActions::Grid>(grid), grids[grid]->currentIndex().row());
        });
    }
}
} // namespace

QMenu* makeResultMenu(int grid, QWidget* parent)
{
    const ItemNames& names = itemNames[static_cast<size_t>(grid)];
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(menuNames[static_cast<size_t>(grid)]));
    addItem(menu, names.open, QStringLiteral("查看原帖"));
    menu->addSeparator();
    QMenu* sendTo = menu->addMenu(QStringLiteral("发送到"));
    sendTo->menuAction()->setObjectName(QLatin1String(names.sendTo));
    addItem(sendTo, names.briefing, QStringLiteral("舆情简报"));
    addItem(sendTo, names.server, QStringLiteral("网络服务器"));
    addItem(menu, names.markKey, QStringLiteral("设为重点"));
    addItem(menu, names.unmarkKey, QStringLiteral("取消重点"));
    menu->addSeparator();
    addItem(menu, names.save, QStringLiteral("本条保存"));
    addItem(menu, names.exportPage, QStringLiteral("本页导出"));
    menu->addSeparator();
    addItem(menu, names.cancel, QStringLiteral("取    消"));
    return menu;
}

void connectResultMenus(const std::array<QMenu*, 3>& menus, const std::array<const QTableView*, 3>& grids,
                        ResultActions& actions)
{
    std::array<QAction*, 3> serverItems{};
    for (size_t index = 0; index < menus.size(); ++index) {
        const ItemNames& names = itemNames[index];
        const QMenu* menu = menus[index];
        const auto grid = static_cast<ResultActions::Grid>(index);
        const auto onRow = [&](const char* name, RowAction rowAction) {
            connectRowAction(item(menu, name), grids[index], actions, grid, rowAction);
        };
        onRow(names.open, &ResultActions::openPost);
        onRow(names.briefing, &ResultActions::sendToBriefing);
        onRow(names.markKey, &ResultActions::markKey);
        onRow(names.unmarkKey, &ResultActions::unmarkKey);
        onRow(names.save, &ResultActions::savePage);
        QAction* exportPage = item(menu, names.exportPage);
        QObject::connect(exportPage, &QAction::triggered, exportPage, [&actions, grid] { actions.exportGrid(grid); });
        serverItems[index] = item(menu, names.server);
    }
    connectServerItems(serverItems, grids, actions);
}
