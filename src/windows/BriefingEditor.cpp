#include "windows/BriefingEditor.h"

#include "analysis/BriefingDraft.h"
#include "analysis/BriefingFacts.h"
#include "base/log/LogCategories.h"
#include "base/platform/Clock.h"
#include "base/platform/Dialogs.h"
#include "briefing/BriefingPicture.h"
#include "briefing/RtfWriter.h"
#include "config/BuiltinSettings.h"
#include "store/BriefingMaterial.h"
#include "store/ResultsDatabase.h"
#include "windows/BriefingPeriodDialog.h"
#include "windows/BriefingTextEdit.h"
#include "windows/SourcePageView.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QCursor>
#include <QFontDialog>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int editorWidth = 772;
constexpr int columnWidth = editorWidth + 40;
constexpr int buttonBarHeight = 32;
const QString rtfFilter = u"*.rtf"_s;
const QString saveQuestion = u" 是否保存当前编辑的内容？"_s;
const QString savedText = u"编辑的内容已保存。"_s;
const QString chooseFirst = u"请先选择!"_s;
const QString draftText = u"生成本周草稿"_s;

// The ranking window opens a little above and left of the pointer, but not past the screen's top or left edge.
QPoint rankingCorner(QPoint pointer)
{
    const auto back = [](int coordinate) { return coordinate < 50 ? coordinate : coordinate - 50; };
    return {back(pointer.x()), back(pointer.y())};
}

QGroupBox* placeGroup(QWidget* parent, const char* name, const QString& title, QWidget* content)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return group;
}
} // namespace

BriefingEditor::BriefingEditor(ResultsDatabase& database, const BuiltinSettings& builtin, Dialogs& dialogs,
                               PictureClipboard& clipboard, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_database(database)
    , m_dialogs(dialogs)
    , m_templateFile(builtin.briefingTemplate, dialogs)
    , m_rankingWindow(new RankingWindow(StoreStatistics(database), dialogs, clipboard, this))
{
    setObjectName(u"TForm19"_s);
    setWindowTitle(u"舆情简报"_s);
    buildMaterialGroup();
    buildEditorColumn(builtin);
    buildEditorMenu();
    buildMaterialMenu();
    QCoreApplication::instance()->installEventFilter(this);
}

void BriefingEditor::buildMaterialGroup()
{
    m_materialList = new QListWidget;
    m_materialList->setObjectName(u"ListBox2"_s);
    m_materialGroup = placeGroup(this, "DxSkinGroupBox2", u"预选材料库"_s, m_materialList);
}

void BriefingEditor::buildEditorColumn(const BuiltinSettings& builtin)
{
    m_editorColumn = new QFrame(this);
    m_editorColumn->setObjectName(u"Panel1"_s);
    m_editorColumn->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_editorColumn->setAutoFillBackground(true);
    QPalette workspace = m_editorColumn->palette();
    workspace.setColor(QPalette::Window, workspace.color(QPalette::Dark));
    m_editorColumn->setPalette(workspace);

    m_editor = new BriefingTextEdit(m_editorColumn);
    m_editor->setObjectName(u"RxRichEdit1"_s);
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    buildButtonBar();
    m_sourceView = new SourcePageView(windowFetchSettings(builtin));
    m_sourceView->setObjectName(u"WebBrowser1"_s);
    m_sourceGroup = placeGroup(m_editorColumn, "DxSkinGroupBox3", u"源网页内容"_s, m_sourceView);
}

void BriefingEditor::buildButtonBar()
{
    m_buttonBar = new QFrame(m_editorColumn);
    m_buttonBar->setObjectName(u"DxPanel1"_s);
    m_buttonBar->setAutoFillBackground(true);
    m_buttonBar->setPalette(palette());
    auto* layout = new QHBoxLayout(m_buttonBar);
    layout->setContentsMargins(4, 2, 4, 2);
    const auto addButton = [&](const char* name, const QString& text, void (BriefingEditor::*handler)()) {
        auto* button = new QPushButton(text, m_buttonBar);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, handler);
        layout->addWidget(button);
    };
    addButton("button2", u"新建"_s, &BriefingEditor::newBriefing);
    addButton("draftButton", draftText, &BriefingEditor::draftBriefing);
    addButton("Button3", u"保存"_s, &BriefingEditor::saveBriefing);
    addButton("Button4", u"另存为"_s, &BriefingEditor::saveBriefingAs);
    addButton("Button7", u"打开"_s, &BriefingEditor::openBriefing);
    addButton("Button5", u"字体设置"_s, &BriefingEditor::chooseFont);
    addButton("Button6", u"复制到WORD继续排版"_s, &BriefingEditor::copyForWord);
    auto* hint = new QLabel(u"提示：其他操作按右键"_s, m_buttonBar);
    hint->setStyleSheet(u"color: #FF0000"_s);
    layout->addWidget(hint);
    layout->addStretch();
}

void BriefingEditor::buildEditorMenu()
{
    m_editorMenu = new QMenu(this);
    m_editorMenu->setObjectName(u"richEditContextMenu"_s);
    QMenu* arrange = m_editorMenu->addMenu(u"排列"_s);
    arrange->addAction(u"左对齐"_s, this, [this] { m_editor->setAlignment(Qt::AlignLeft); });
    arrange->addAction(u"居  中"_s, this, [this] { m_editor->setAlignment(Qt::AlignHCenter); });
    arrange->addAction(u"右对齐"_s, this, [this] { m_editor->setAlignment(Qt::AlignRight); });
    m_editorMenu->addSeparator();
    m_editorMenu->addAction(u"剪切"_s, m_editor, &QTextEdit::cut);
    m_editorMenu->addAction(u"复制"_s, m_editor, &QTextEdit::copy);
    m_editorMenu->addAction(u"粘贴"_s, m_editor, &QTextEdit::paste);
    m_editorMenu->addAction(u"删除"_s, this, [this] { m_editor->textCursor().removeSelectedText(); });
    m_editorMenu->addSeparator();
    m_editorMenu->addAction(u"插入图片"_s, this, &BriefingEditor::insertPicture);
    m_editorMenu->addAction(draftText, this, &BriefingEditor::draftBriefing);
    m_editorMenu->addSeparator();
    m_editorMenu->addAction(u"全选"_s, m_editor, &QTextEdit::selectAll);
    m_undoAction = m_editorMenu->addAction(u"撤销"_s, m_editor, &QTextEdit::undo);
    m_editorMenu->addSeparator();
    QMenu* ranking = m_editorMenu->addMenu(u"获取敏感词排行"_s);
    ranking->addAction(u"柱状图"_s, this, [this] { openRanking(RankingWindow::ChartKind::Bars); });
    ranking->addAction(u"饼线图"_s, this, [this] { openRanking(RankingWindow::ChartKind::Pie); });
    connect(m_editorMenu, &QMenu::aboutToShow, this,
            [this] { m_undoAction->setEnabled(m_editor->document()->isUndoAvailable()); });
    connect(m_editor, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { m_editorMenu->popup(m_editor->mapToGlobal(position)); });
}

void BriefingEditor::buildMaterialMenu()
{
    m_materialMenu = new QMenu(this);
    m_materialMenu->setObjectName(u"PopupMenu1"_s);
    m_materialMenu->addAction(u"打开源网页"_s, this, &BriefingEditor::openSourcePage);
    m_materialMenu->addAction(u"删除本条"_s, this, &BriefingEditor::deleteMaterialItem);
    m_materialMenu->addSeparator();
    m_materialMenu->addAction(u"取    消"_s); // closes the menu
    connect(m_materialList, &QListWidget::itemClicked, this, [this] { m_materialMenu->popup(QCursor::pos()); });
}

void BriefingEditor::open()
{
    m_templateFile.prepare(*m_editor->document());
    m_editor->moveCursor(QTextCursor::Start);
    loadMaterial();
    setGeometry(screen()->availableGeometry()); // where no window manager maximises, it still fills the screen
    showMaximized();
    raise();
    activateWindow();
}

void BriefingEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// The editor column at the right edge, the material filling the rest; the editor takes 7/12 of the height.
void BriefingEditor::layOut()
{
    const int clientWidth = width();
    const int clientHeight = height();
    m_editorColumn->setGeometry(clientWidth - columnWidth, 1, columnWidth, clientHeight);
    const int left = (columnWidth - editorWidth) / 2;
    const int editorHeight = clientHeight * 7 / 12;
    m_editor->setGeometry(left, 5, editorWidth, editorHeight);
    const int barTop = editorHeight + 15;
    m_buttonBar->setGeometry(left, barTop, editorWidth, buttonBarHeight);
    const int sourceTop = barTop + buttonBarHeight + 5;
    m_sourceGroup->setGeometry(left, sourceTop, editorWidth, std::max(0, clientHeight - sourceTop));
    m_materialGroup->setGeometry(1, 1, std::max(0, clientWidth - columnWidth - 1), std::max(0, clientHeight - 2));
}

// The program's end closes every window; the question about saving is for the user's closing only, and must not hold
// the end up.
bool BriefingEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        m_programEnding = true;
    return QWidget::eventFilter(watched, event);
}

void BriefingEditor::closeEvent(QCloseEvent* event)
{
    if (!m_programEnding && m_dialogs.confirm(saveQuestion))
        m_templateFile.store(*m_editor->document());
    event->accept();
}

void BriefingEditor::newBriefing()
{
    if (!m_dialogs.confirm(u" 新建简报将清除当前内容，继续吗？"_s))
        return;
    m_templateFile.renew(*m_editor->document());
    m_editor->moveCursor(QTextCursor::Start);
}

void BriefingEditor::draftBriefing()
{
    BriefingPeriodDialog dialog(Clock::today(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<BriefingPeriod> period = dialog.period();
    if (!period) {
        m_dialogs.fail(u"起始日期晚于结束日期"_s);
        return;
    }
    try {
        BriefingDraft::write(*m_editor->document(), BriefingFacts::read(m_database, *period));
    } catch (const DatabaseError& error) {
        m_dialogs.fail(QString::fromUtf8(error.what()));
        return;
    }
    m_editor->moveCursor(QTextCursor::Start);
}

void BriefingEditor::saveBriefing()
{
    if (m_templateFile.store(*m_editor->document()))
        m_dialogs.inform(savedText);
}

void BriefingEditor::saveBriefingAs()
{
    const QString chosen = m_dialogs.chooseSaveFile({{}, {}, rtfFilter});
    if (chosen.isEmpty())
        return;
    if (BriefingFiles::save(*m_editor->document(), BriefingFiles::withRtfSuffix(chosen), m_dialogs))
        m_dialogs.inform(savedText);
}

void BriefingEditor::openBriefing()
{
    if (m_dialogs.confirm(saveQuestion)) {
        const QString chosen = m_dialogs.chooseSaveFile({{}, {}, rtfFilter});
        if (!chosen.isEmpty())
            BriefingFiles::save(*m_editor->document(), BriefingFiles::withRtfSuffix(chosen), m_dialogs);
    }
    const QString chosen = m_dialogs.chooseOpenFile({{}, {}, rtfFilter});
    if (chosen.isEmpty())
        return;
    BriefingFiles::load(*m_editor->document(), chosen, m_dialogs);
    m_editor->moveCursor(QTextCursor::Start);
}

// Qt's font dialog has no colour: the colour dialog follows it.
void BriefingEditor::chooseFont()
{
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, m_editor->currentFont(), this);
    if (!chosen)
        return;
    QTextCharFormat format;
    format.setFont(font);
    const QColor colour = QColorDialog::getColor(m_editor->textColor(), this);
    if (colour.isValid())
        format.setForeground(colour);
    m_editor->mergeCurrentCharFormat(format);
}

// Word and LibreOffice paste the RTF, with the pictures; HTML and plain text serve other programs.
void BriefingEditor::copyForWord()
{
    m_editor->selectAll();
    const QTextDocument& document = *m_editor->document();
    const QByteArray rtf = toRtf(document);
    auto* copied = new QMimeData;
    copied->setData(u"text/rtf"_s, rtf);
    copied->setData(u"application/rtf"_s, rtf);
    copied->setHtml(document.toHtml());
    copied->setText(document.toPlainText());
    QGuiApplication::clipboard()->setMimeData(copied);
    m_dialogs.inform(u"您编辑的内容已复制到剪贴板，开启WORD粘贴后继续编辑"_s);
}

void BriefingEditor::insertPicture()
{
    const QString chosen = m_dialogs.chooseOpenFile({{}, {}, u"*.jpg"_s});
    if (chosen.isEmpty())
        return;
    QImageReader reader(chosen);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        m_dialogs.fail(reader.errorString());
        return;
    }
    QTextCursor cursor = m_editor->textCursor();
    BriefingPicture::insert(cursor, picture);
    m_editor->setTextCursor(cursor);
    m_editor->setFocus();
}

void BriefingEditor::openRanking(RankingWindow::ChartKind kind)
{
    const QDate today = Clock::today();
    m_rankingWindow->open(kind, today.addDays(-7), today, rankingCorner(QCursor::pos()));
}

void BriefingEditor::loadMaterial()
{
    m_material.clear();
    m_materialList->clear();
    try {
        m_material = BriefingMaterial(m_database).briefingItems();
    } catch (const DatabaseError& error) {
        m_dialogs.fail(QString::fromUtf8(error.what()));
        return;
    }
    for (const StoredBriefingItem& stored : std::as_const(m_material))
        m_materialList->addItem(u"【"_s + stored.item.site + u"】"_s + stored.item.title);
}

const StoredBriefingItem* BriefingEditor::selectedItem()
{
    const int row = m_materialList->currentRow();
    if (row < 0 || row >= m_material.size() || !m_materialList->item(row)->isSelected()) {
        m_dialogs.inform(chooseFirst);
        return nullptr;
    }
    return &m_material[row];
}

void BriefingEditor::openSourcePage()
{
    if (const StoredBriefingItem* stored = selectedItem())
        m_sourceView->showPage(stored->item.link);
}

// By the item's ID: of two items with the same link, the one clicked goes.
void BriefingEditor::deleteMaterialItem()
{
    const StoredBriefingItem* stored = selectedItem();
    if (!stored)
        return;
    try {
        if (!BriefingMaterial(m_database).deleteBriefingItemById(stored->id)) {
            qCWarning(lcStore) << "briefing item already gone:" << stored->id;
            m_dialogs.fail(u"jbzl: no record with ID %1"_s.arg(stored->id));
            return;
        }
    } catch (const DatabaseError& error) {
        m_dialogs.fail(QString::fromUtf8(error.what()));
        return;
    }
    loadMaterial();
}
