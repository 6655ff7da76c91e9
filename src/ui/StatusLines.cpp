#include "ui/StatusLines.h"

#include "base/platform/Product.h"
#include "ui/MainWindowLook.h"

using MainWindowLook::placeLabel;

StatusLines::StatusLines(int width, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setGeometry(0, 655, width, 36);
    setStyleSheet(QStringLiteral("#StatusBar { background: #E3ECF6; border-top: 1px solid #A9C4E0; }"));
    m_product = placeLabel(this, "Label13", QRect(8, 2, 110, 16), Product::title());
    m_start = placeLabel(this, "Label14", QRect(124, 2, 260, 16));
    m_restart = placeLabel(this, "Label34", QRect(700, 2, 180, 16));
    m_titleScan = placeLabel(this, "Label32", QRect(8, 18, 430, 16));
    m_contentReading = placeLabel(this, "Label33", QRect(444, 18, 436, 16));
}

void StatusLines::showSearchPaused()
{
    m_titleScan->setText(QStringLiteral("暂停搜索..."));
    m_contentReading->setText(QStringLiteral("暂停搜索..."));
}

void StatusLines::showSearchResumed()
{
    m_titleScan->setText(QStringLiteral("开始搜索..."));
    m_contentReading->setText(QStringLiteral("开始搜索..."));
}
