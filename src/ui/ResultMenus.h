#pragma once

#include <array>

class QMenu;
class QTableView;
class QWidget;
class ResultActions;

// The context menus of the title, content and microblog grids (grid 0, 1 and 2).
QMenu* makeResultMenu(int grid, QWidget* parent);

// Wires the items of the three menus to the actions on their grid's current row.
void connectResultMenus(const std::array<QMenu*, 3>& menus, const std::array<const QTableView*, 3>& grids,
                        ResultActions& actions);
