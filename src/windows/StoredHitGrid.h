#pragma once

#include <QPoint>
#include <QTableView>
#include <array>

class QMenu;
class StoredHitActions;
class StoredHitsModel;

// StringGrid1 of the records browser and the keyword view: the stored hits in seven columns under a sky-blue header
// row, painted by their read state, with the context menu PopupMenu1 on the current row. The menu opens where a
// mouse button is released over a row that has a title.
class StoredHitGrid final : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoredHitGrid)

public:
    enum class MenuKind { RecordsBrowser, KeywordView }; // the browser's menu also deletes
    using ColumnWidths = std::array<int, 7>;

    StoredHitGrid(StoredHitsModel& rows, StoredHitActions& actions, MenuKind menuKind, const ColumnWidths& widths,
                  QWidget* parent);

    QMenu* menu() const { return m_menu; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    using RowAction = void (StoredHitActions::*)(int);

    void buildMenu(MenuKind kind);
    void addRowAction(QMenu* menu, const char* name, const QString& caption, RowAction action);
    void addServerAction(QMenu* menu, const char* name);

    StoredHitActions& m_actions;
    QMenu* m_menu = nullptr;
};

// The colour legend beside the grid: 多关键字, 当前, 已读, 未读, from the given point.
void placeReadStateLegend(QWidget* parent, QPoint topLeft);
