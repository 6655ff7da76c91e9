/*
 * Installs the Chinese Qt translation once, then checks that buttons Qt creates itself, in a
 * QMessageBox and a QDialogButtonBox, carry the Chinese texts.
 */
#include "ui/QtTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// Qt's own buttons speak the program's Chinese once the translation is installed, as the windowed start does.
class TestQtTranslation final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void messageBoxButton();
    void standardButtons_data();
    void standardButtons();
};

void TestQtTranslation::initTestCase()
{
    // Runs before every other slot, and a false return fails the run before any button is checked.
    QVERIFY(installQtChineseTranslation(*qApp));
}

void TestQtTranslation::messageBoxButton()
{
    QMessageBox box(QMessageBox::Information, u"提示"_s, u"编辑的内容已保存。"_s, QMessageBox::Ok);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), u"确定"_s);
}

void TestQtTranslation::standardButtons_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButton>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("OK") << QDialogButtonBox::Ok << u"确定"_s;
    QTest::newRow("Cancel") << QDialogButtonBox::Cancel << u"取消"_s;
    QTest::newRow("Open, of the open dialogs") << QDialogButtonBox::Open << u"打开"_s;
    QTest::newRow("Save, of the save dialog") << QDialogButtonBox::Save << u"保存"_s;
    QTest::newRow("Close") << QDialogButtonBox::Close << u"关闭"_s;
}

void TestQtTranslation::standardButtons()
{
    QFETCH(QDialogButtonBox::StandardButton, button);
    QFETCH(QString, text);
    // A box built from one standard button creates that button, so box.button(button) finds it.
    QDialogButtonBox box(button);
    QCOMPARE(box.button(button)->text(), text);
}

QTEST_MAIN(TestQtTranslation)
#include "TestQtTranslation.moc"
