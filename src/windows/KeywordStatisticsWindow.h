#pragma once

#include "store/StoreStatistics.h"

#include <QWidget>

class Dialogs;
class PictureClipboard;
class QChartView;
class QComboBox;
class QLabel;

// The statistics window TForm8: the ten keywords with the most stored hits, over all sites or on the chosen site,
// and the hits of the chosen keyword by month, as a bar chart whose picture goes to the clipboard for the briefing.
// Its opener is disabled while it is open: it disables itself before open() and waits for closed().
class KeywordStatisticsWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeywordStatisticsWindow)

public:
    KeywordStatisticsWindow(StoreStatistics statistics, Dialogs& dialogs, PictureClipboard& clipboard,
                            QWidget* parent = nullptr);

    // Refills the keyword and site choices, draws the top ten over all sites and shows the window centred.
    void open();
    // The top ten of the site shown in the site choice; over all sites until a site is chosen (tj).
    void drawTopTen();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillChoices();
    void drawMonths(const QString& keyword);
    void copyChart();

    StoreStatistics m_statistics;
    Dialogs& m_dialogs;
    PictureClipboard& m_clipboard;
    QChartView* m_chart = nullptr;        // Chart1
    QComboBox* m_siteChoice = nullptr;    // ComboBox1
    QComboBox* m_keywordChoice = nullptr; // Combobox2
    QLabel* m_topTenSummary = nullptr;    // Label2
    QLabel* m_monthSummary = nullptr;     // Label4
};
