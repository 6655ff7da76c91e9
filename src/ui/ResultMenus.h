#pragma once

class QMenu;
class QWidget;

// The context menus of the title, content and microblog grids (grid 0, 1 and 2).
QMenu* makeResultMenu(int grid, QWidget* parent);
