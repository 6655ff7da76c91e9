/*
 * Lets the user move built-in forums into a chosen list and hands their site lines over when the
 * window closes. Each row of the left list is the same index of m_forums, and each chosen row is
 * the same index of m_choice, because a row is added only after m_choice accepts it and is removed
 * at the same row from both. open() empties both and sets m_choosing, which closeEvent clears, so
 * a later close without a new opening emits nothing.
 */
#include "windows/PopularForums.h"

#include "base/platform/Dialogs.h"
#include "config/ListStores.h"
#include "ui/FormPlacement.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace FormPlacement;

namespace {
QListWidget* placeList(QWidget* parent, const char* name, const QRect& bounds)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(bounds);
    return list;
}
} // namespace

PopularForums::PopularForums(const SiteStore& sites, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_sites(sites)
    , m_dialogs(dialogs)
{
    setObjectName(u"TForm18"_s);
    setWindowTitle(u"添加热门论坛"_s);
    setFixedSize(440, 300);

    placeLabel(this, u"热门网站"_s, QRect(10, 8, 160, 18));
    m_forumList = placeList(this, "ListBox1", QRect(10, 28, 160, 262));
    // Filled once, in m_forums order, so a row number indexes m_forums directly.
    for (const PopularForum& forum : m_forums)
        m_forumList->addItem(forum.name);
    placeLabel(this, u"已选择"_s, QRect(270, 8, 160, 18));
    m_chosenList = placeList(this, "ListBox2", QRect(270, 28, 160, 262));

    auto* add = placeButton(this, "DxSpeedButton1", u"选择加入》"_s, QRect(180, 110, 80, 28));
    connect(add, &QPushButton::clicked, this, &PopularForums::addSelected);
    auto* remove = placeButton(this, "DxSpeedButton3", u"《选择移除"_s, QRect(180, 160, 80, 28));
    connect(remove, &QPushButton::clicked, this, &PopularForums::removeSelected);
}

void PopularForums::open()
{
    centreOnScreen(*this);
    m_chosenList->clear();
    m_choice.clear();
    m_choosing = true;
    show();
    raise();
    activateWindow();
}

void PopularForums::addSelected()
{
    const int row = m_forumList->currentRow();
    // A current row can exist with nothing selected; only a selected row counts.
    if (row < 0 || !m_forumList->currentItem()->isSelected())
        return;
    // The forum is checked against the sites configured now; on a refusal its message is shown and
    // the chosen list stays as it was.
    if (const auto refusal = m_choice.add(m_forums[row], m_sites.current()->sites)) {
        m_dialogs.inform(*refusal);
        return;
    }
    m_chosenList->addItem(m_forums[row].name);
}

void PopularForums::removeSelected()
{
    const int row = m_chosenList->currentRow();
    if (row < 0 || !m_chosenList->currentItem()->isSelected())
        return;
    m_choice.removeAt(row);
    // takeItem hands the item over without deleting it, so it is deleted here.
    delete m_chosenList->takeItem(row);
}

void PopularForums::closeEvent(QCloseEvent* event)
{
    // Only a window that was opened has a choice to hand over.
    if (std::exchange(m_choosing, false))
        emit chosen(m_choice.lines());
    event->accept();
}
