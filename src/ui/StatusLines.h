#pragma once

#include <QFrame>
#include <QLabel>
#include <QString>

// The status lines at the foot of the main window: the product, the SMS state decided at start (Label14), the
// unattended restart (Label34), and what the title scan and the content reading do (Label32, Label33).
class StatusLines final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StatusLines)

public:
    StatusLines(int width, QWidget* parent);

    void showProduct(const QString& text) { m_product->setText(text); }
    void showStart(const QString& text) { m_start->setText(text); }
    void showRestart(const QString& text) { m_restart->setText(text); }
    void showTitleScan(const QString& text) { m_titleScan->setText(text); }
    void showContentReading(const QString& text) { m_contentReading->setText(text); }
    // An editor that changes the lists the search reads opened, or closed.
    void showSearchPaused();
    void showSearchResumed();

private:
    QLabel* m_product;        // Label13
    QLabel* m_start;          // Label14
    QLabel* m_restart;        // Label34
    QLabel* m_titleScan;      // Label32
    QLabel* m_contentReading; // Label33
};
