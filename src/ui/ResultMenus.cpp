#include "ui/ResultMenus.h"

#include <QMenu>
#include <array>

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
} // namespace

QMenu* makeResultMenu(int grid, QWidget* parent)
{
    const ItemNames& names = itemNames[static_cast<size_t>(grid)];
    auto* menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(menuNames[static_cast<size_t>(grid)]));
    // The row actions are wired as they are built; until then they show, disabled.
    const auto pending = [](QAction* action) { action->setEnabled(false); };
    pending(addItem(menu, names.open, QStringLiteral("查看原帖")));
    menu->addSeparator();
    QMenu* sendTo = menu->addMenu(QStringLiteral("发送到"));
    sendTo->menuAction()->setObjectName(QLatin1String(names.sendTo));
    pending(addItem(sendTo, names.briefing, QStringLiteral("舆情简报")));
    pending(addItem(sendTo, names.server, QStringLiteral("网络服务器")));
    pending(addItem(menu, names.markKey, QStringLiteral("设为重点")));
    pending(addItem(menu, names.unmarkKey, QStringLiteral("取消重点")));
    menu->addSeparator();
    pending(addItem(menu, names.save, QStringLiteral("本条保存")));
    pending(addItem(menu, names.exportPage, QStringLiteral("本页导出")));
    menu->addSeparator();
    addItem(menu, names.cancel, QStringLiteral("取    消"));
    return menu;
}
