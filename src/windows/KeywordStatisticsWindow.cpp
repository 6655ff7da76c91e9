/*
 * Shows one bar chart of hit statistics with two pickers under it. The site picker draws
 * KeywordStatistics::topTen for the chosen site, with counts on the bars, and the keyword picker
 * draws that keyword's months. Each draw reads through runDatabaseStep, so a failed read shows a
 * message and leaves the chart and summary as they were. The copy button puts a picture of the
 * chart on the clipboard for pasting into the briefing. open refills both pickers and draws the
 * all-sites chart first.
 */
#include "windows/KeywordStatisticsWindow.h"

#include "analysis/KeywordStatistics.h"
#include "base/platform/Dialogs.h"
#include "base/platform/PictureClipboard.h"
#include "ui/FormPlacement.h"
#include "windows/ChartDrawing.h"
#include "windows/DatabaseSteps.h"

#include <QChartView>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace FormPlacement;

namespace {
const QColor barRed(0xFF, 0x00, 0x00);
const QString songTi = u"宋体"_s;

// Green bold 12-pixel 宋体 text that takes the width it needs, from its top left corner.
QLabel* placeGreenLabel(QWidget* parent, const char* name, const QString& text, QPoint topLeft)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font(songTi);
    font.setPixelSize(12);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(u"color: #008000;"_s);
    label->move(topLeft);
    // Sized to the text now; showText resizes the label again after each change so that longer
    // summaries are not cut.
    label->adjustSize();
    return label;
}

void showText(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

QComboBox* placeChoice(QWidget* parent, const char* name, const QRect& bounds)
{
    auto* choice = new QComboBox(parent);
    choice->setObjectName(QLatin1String(name));
    choice->setGeometry(bounds);
    return choice;
}
} // namespace

KeywordStatisticsWindow::KeywordStatisticsWindow(StoreStatistics statistics, Dialogs& dialogs,
                                                 PictureClipboard& clipboard, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_statistics(statistics)
    , m_dialogs(dialogs)
    , m_clipboard(clipboard)
{
    setObjectName(u"TForm8"_s);
    setWindowTitle(u"统计数据"_s);
    setFixedSize(770, 305);
    // With autofill and a white window colour, the form's background matches the chart's white.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_chart = ChartDrawing::makeChartView("Chart1", 12, songTi);
    m_chart->setParent(this);
    m_chart->setGeometry(4, 3, 763, 238);

    placeGreenLabel(this, "Label1", u"查看关键字在各网站情况"_s, QPoint(8, 249));
    m_siteChoice = placeChoice(this, "ComboBox1", QRect(157, 244, 193, 22));
    // The choice of all sites is the text shown at opening, not an entry of the list.
    m_siteChoice->setPlaceholderText(KeywordStatistics::allSites);
    m_topTenSummary = placeGreenLabel(this, "Label2", QString(), QPoint(358, 249));
    placeGreenLabel(this, "Label3", u"查看关键字每月变化趋势"_s, QPoint(8, 277));
    m_keywordChoice = placeChoice(this, "Combobox2", QRect(157, 272, 193, 22));
    m_monthSummary = placeGreenLabel(this, "Label4", QString(), QPoint(358, 277));
    QPushButton* copyButton = placeButton(this, "DxSpeedButton1", u"将上图发送到舆情简报"_s, QRect(598, 243, 169, 21));

    // A choice made by the user redraws, also when it is the entry shown already.
    connect(m_siteChoice, &QComboBox::activated, this, &KeywordStatisticsWindow::drawTopTen);
    connect(m_keywordChoice, &QComboBox::textActivated, this, &KeywordStatisticsWindow::drawMonths);
    connect(copyButton, &QPushButton::clicked, this, &KeywordStatisticsWindow::copyChart);
}

void KeywordStatisticsWindow::open()
{
    centreOnScreen(*this);
    fillChoices();
    // Draws the all-sites chart, since fillChoices left the site box at -1.
    drawTopTen();
    // The keyword box shows its first entry after filling, but that keyword's months are drawn
    // only once the user picks one, so the month summary starts empty.
    showText(m_monthSummary, QString());
    show();
    raise();
    activateWindow();
}

void KeywordStatisticsWindow::fillChoices()
{
    // Both boxes are emptied first, so a failed read leaves them empty, or holding only what was
    // read before the failure.
    m_keywordChoice->clear();
    m_siteChoice->clear();
    QStringList keywords;
    QStringList sites;
    runDatabaseStep(m_dialogs, [&] {
        keywords = m_statistics.hitKeywords();
        sites = m_statistics.hitSites();
    });
    m_keywordChoice->addItems(keywords);
    m_siteChoice->addItems(sites);
    // Adding items to an empty QComboBox selects the first one; this returns the site box to its
    // placeholder.
    m_siteChoice->setCurrentIndex(-1);
}

void KeywordStatisticsWindow::drawTopTen()
{
    // No current entry means all sites, passed on as nullopt.
    const std::optional<QString> site =
        m_siteChoice->currentIndex() < 0 ? std::nullopt : std::optional(m_siteChoice->currentText());
    KeywordStatistics::TopTen top;
    if (!runDatabaseStep(m_dialogs, [&] { top = KeywordStatistics::topTen(m_statistics, site); }))
        return;
    // Counts are drawn above the bars here; the month chart draws none.
    ChartDrawing::drawBars(m_chart->chart(), top.chart, barRed, true);
    showText(m_topTenSummary, top.summary);
}

void KeywordStatisticsWindow::drawMonths(const QString& keyword)
{
    KeywordStatistics::KeywordMonths months;
    if (!runDatabaseStep(m_dialogs, [&] { months = KeywordStatistics::keywordByMonth(m_statistics, keyword); }))
        return;
    ChartDrawing::drawBars(m_chart->chart(), months.chart, barRed, false);
    showText(m_monthSummary, months.summary);
}

void KeywordStatisticsWindow::copyChart()
{
    // The picture is rendered from the view at its present size, showing whichever chart it holds
    // now.
    m_clipboard.put(ChartDrawing::picture(*m_chart));
    m_dialogs.inform(u"注意：现在您可以进入《舆情简报》粘贴导入上图。"_s);
}

void KeywordStatisticsWindow::closeEvent(QCloseEvent* event)
{
    emit closed();
    event->accept();
}
