#include "ui/AppIcon.h"

#include <QImage>
#include <QTest>
#include <algorithm>

// The icon of the windows and the tray is the desktop icon, rendered in every size of the icon theme.
class TestAppIcon final : public QObject {
    Q_OBJECT

private slots:
    void offersEveryThemeSize();
    void isTheKestrelEyeOverTheBubble_data();
    void isTheKestrelEyeOverTheBubble();
};

void TestAppIcon::offersEveryThemeSize()
{
    const QList<QSize> expected{{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    QList<QSize> sizes = appIcon().availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, expected);
}

void TestAppIcon::isTheKestrelEyeOverTheBubble_data()
{
    QTest::addColumn<QPoint>("point"); // on the 256 px render
    QTest::addColumn<QColor>("colour");
    QTest::newRow("pupil") << QPoint(128, 120) << QColor(0x1a, 0x1a, 0x1a);
    QTest::newRow("iris") << QPoint(100, 112) << QColor(0xe8, 0x89, 0x2b);
    QTest::newRow("white of the eye") << QPoint(60, 112) << QColor(Qt::white);
    QTest::newRow("bubble") << QPoint(128, 30) << QColor(0x1d, 0x6f, 0xb8);
    QTest::newRow("outside the bubble") << QPoint(250, 250) << QColor(Qt::transparent);
}

void TestAppIcon::isTheKestrelEyeOverTheBubble()
{
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    const QImage render = appIcon().pixmap(256, 256).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(render.pixelColor(point).rgba(), colour.rgba());
}

QTEST_MAIN(TestAppIcon)
#include "TestAppIcon.moc"
