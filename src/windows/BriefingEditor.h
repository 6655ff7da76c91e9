#pragma once

#include "briefing/BriefingFiles.h"
#include "model/Records.h"
#include "windows/RankingWindow.h"

#include <QList>
#include <QWidget>

class BriefingTextEdit;
class Dialogs;
class PictureClipboard;
class QAction;
class QFrame;
class QGroupBox;
class QListWidget;
class QMenu;
class ResultsDatabase;
class SourcePageView;
struct BuiltinSettings;

// The briefing editor TForm19: a rich-text briefing written from the template file, beside the briefing material
// sent from the result grids (table jbzl) and the source page of an item. Its ranking items open the ranking
// window, whose chart picture is pasted into the briefing.
class BriefingEditor final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BriefingEditor)

public:
    BriefingEditor(ResultsDatabase& database, const BuiltinSettings& builtin, Dialogs& dialogs,
                   PictureClipboard& clipboard, QWidget* parent = nullptr);

    // Each opening starts again from the template file and the stored material; unsaved edits are gone.
    void open();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMaterialGroup();
    void buildEditorColumn(const BuiltinSettings& builtin);
    void buildButtonBar();
    void buildEditorMenu();
    void buildMaterialMenu();
    void layOut();

    void newBriefing();
    // "生成本周草稿": asks for the days and replaces the document by their draft.
    void draftBriefing();
    void saveBriefing();
    void saveBriefingAs();
    void openBriefing();
    void chooseFont();
    void copyForWord();
    void insertPicture();
    void openRanking(RankingWindow::ChartKind kind);

    void loadMaterial();
    // The item of the selected row of the list; none shows "请先选择!".
    const StoredBriefingItem* selectedItem();
    void openSourcePage();
    void deleteMaterialItem();

    ResultsDatabase& m_database;
    Dialogs& m_dialogs;
    BriefingTemplateFile m_templateFile;
    QList<StoredBriefingItem> m_material;   // one per row of the list
    QGroupBox* m_materialGroup = nullptr;   // DxSkinGroupBox2
    QListWidget* m_materialList = nullptr;  // ListBox2
    QMenu* m_materialMenu = nullptr;        // PopupMenu1
    QFrame* m_editorColumn = nullptr;       // Panel1
    BriefingTextEdit* m_editor = nullptr;   // RxRichEdit1
    QMenu* m_editorMenu = nullptr;          // richEditContextMenu
    QAction* m_undoAction = nullptr;        // 撤销
    QFrame* m_buttonBar = nullptr;          // DxPanel1
    QGroupBox* m_sourceGroup = nullptr;     // DxSkinGroupBox3
    SourcePageView* m_sourceView = nullptr; // WebBrowser1
    RankingWindow* m_rankingWindow;         // TForm20
    bool m_programEnding = false;
};
