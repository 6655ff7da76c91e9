/*
 * Tests the preview window against an ImagePreview fed by a fake web server that serves one post
 * with two pictures. Each test builds a Rig and then either drives the preview through start,
 * fetch and slideshow steps or clicks the window's controls. It then checks what the window shows:
 * visibility, title, status label, scaled picture, and whether the step labels and buttons are
 * active. The zoom window is found among the application's top-level widgets by object name,
 * because the tests hold no pointer to it.
 */
#include "base/net/PageFetcher.h"
#include "fakeweb/FakeWeb.h"
#include "preview/ImagePreview.h"
#include "support/PicturePosts.h"
#include "support/ScriptedDialogs.h"
#include "ui/ImagePreviewWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace PicturePosts;

namespace {
// The post's title on the served page, expected back as the preview and zoom window titles and as
// the name the save dialog proposes.
const QString postTitle = u"城南拆迁户安置房进度如何"_s;
// Step label colours: red when the label is active, grey when not.
const QColor red(0xFF, 0x00, 0x00);
const QColor grey(0x80, 0x80, 0x80);

// Reads the WindowText role of the widget's own palette, which is where the window's colour
// changes are checked.
QColor textColour(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// Scans the top-level widgets by object name and returns the first match, or nullptr when none has
// the name.
QWidget* topLevelWindow(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

// A preview window on a post with a wide picture and a small one, both large enough to show.
struct Rig {
    // Members are built in declaration order and destroyed in reverse. So the dialogs exist before
    // the preview that takes them, and the preview exists before the window that takes it.
    // Reordering them would pass references to objects not yet built.
    FakeWeb web;
    ScriptedDialogs dialogs;
    ImagePreview preview{dialogs};
    ImagePreviewWindow window{preview};

    Rig()
    {
        web.serve("/post", gbkPost(postTitle, {u"pic/a.png"_s, u"pic/b.png"_s}));
        // Distinct sizes let each test tell which picture is up from the shown pixmap: 300x200 for
        // a.png, 800x300 for b.png.
        web.serve("/pic/a.png", pngReply({300, 200}));
        web.serve("/pic/b.png", pngReply({800, 300}));
    }
    // Finds a descendant of the window by object name and type; callers dereference the result
    // without a null check.
    template <typename Widget> Widget* child(const char* name) const
    {
        return window.findChild<Widget*>(QLatin1String(name));
    }
    // QTRY_VERIFY spins the event loop until the fetch has finished, so the slideshow has its
    // pictures before the test goes on.
    void startAndFetch()
    {
        QVERIFY(preview.start(web.url(u"/post"), postTitle, web.baseUrl()));
        QTRY_VERIFY(!preview.isFetchRunning());
    }
    // Steps the slideshow by hand until its timer stops, rather than waiting for the timer to
    // fire, leaving the preview in its after-slideshow state.
    void runSlideshow()
    {
        startAndFetch();
        while (preview.slideshowTimer().isActive())
            preview.showNextSlide();
    }
    // Size of the pixmap in Image2; empty while nothing is shown.
    QSize shownSize() const { return child<QLabel>("Image2")->pixmap().size(); }
    // The two step labels and the two buttons change together, so this checks all four against one
    // flag.
    void expectControlsActive(bool active) const
    {
        QCOMPARE(textColour(child<QLabel>("DxLabel1")), active ? red : grey);
        QCOMPARE(textColour(child<QLabel>("DxLabel2")), active ? red : grey);
        QCOMPARE(child<QPushButton>("DxSpeedButton1")->isEnabled(), active);
        QCOMPARE(child<QPushButton>("DxSpeedButton2")->isEnabled(), active);
    }
};

// Expected size of a picture fitted whole into 386x233. For 800x300 the width bounds it: 386 wide
// and 386*300/800 = 144 high after integer division. For 300x200 the height bounds it: 233*300/200
// = 349 wide and 233 high.
QSize fitted(QSize picture)
{
    return picture.scaled(386, 233, Qt::KeepAspectRatio);
}
} // namespace

class TestPreviewWindow final : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any test function starts a fetch.
    void initTestCase() { PageFetcher::globalInit(); }
    void controlsCarryTheirNames();
    void followsThePreviewThroughItsSlideshow();
    void stepLabelsSaveAndFullSize();
    void offSwitchFollowsThePreview();
    void closingStopsTheSlideshow();
    void hidingHidesBothWindows();
};

void TestPreviewWindow::controlsCarryTheirNames()
{
    Rig rig;
    // Fixes the layout and the object names that the other tests find widgets by; the window stays
    // hidden until a preview starts.
    QCOMPARE(rig.window.objectName(), u"TForm22"_s);
    QVERIFY(!rig.window.isVisible());
    QCOMPARE(rig.window.size(), QSize(398, 274));
    QVERIFY(rig.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(rig.child<QLabel>("Image2")->geometry().size(), QSize(386, 233));
    auto* status = rig.child<QLabel>("Label1");
    QCOMPARE(status->font().pixelSize(), 29);
    QVERIFY(status->font().bold());
    QCOMPARE(textColour(status), QColor(Qt::white));
    QCOMPARE(rig.child<QLabel>("DxLabel1")->text(), u"<上一张"_s);
    QCOMPARE(rig.child<QLabel>("DxLabel2")->text(), u"下一张>"_s);
    for (const char* name : {"DxLabel1", "DxLabel2"})
        QCOMPARE(rig.child<QLabel>(name)->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(rig.child<QPushButton>("DxSpeedButton1")->text(), u"保存图像"_s);
    QCOMPARE(rig.child<QPushButton>("DxSpeedButton2")->text(), u"放大查看"_s);
    QCOMPARE(rig.child<QCheckBox>("CheckBox1")->text(), u"不再预览图片"_s);
}

void TestPreviewWindow::followsThePreviewThroughItsSlideshow()
{
    Rig rig;
    auto* status = rig.child<QLabel>("Label1");
    // Right after start, before any event is processed, the window is already up with the post
    // title and the searching status, and no picture is shown.
    QVERIFY(rig.preview.start(rig.web.url(u"/post"), postTitle, rig.web.baseUrl()));
    QVERIFY(rig.window.isVisible());
    QCOMPARE(rig.window.windowTitle(), postTitle);
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), u"正在搜索图片......"_s);
    rig.expectControlsActive(false);
    QVERIFY(rig.shownSize().isEmpty());

    // The status label hides once the fetch ends; pictures appear only as slides are stepped.
    QTRY_VERIFY(!rig.preview.isFetchRunning());
    QVERIFY(!status->isVisible());
    // The page's last picture first, each scaled to fit whole.
    rig.preview.showNextSlide();
    QCOMPARE(rig.shownSize(), fitted({800, 300}));
    rig.preview.showNextSlide();
    QCOMPARE(rig.shownSize(), fitted({300, 200}));
    // The controls stay inactive through both slides and turn on only at the step after the last
    // one.
    rig.expectControlsActive(false);
    rig.preview.showNextSlide();
    rig.expectControlsActive(true);
}

void TestPreviewWindow::stepLabelsSaveAndFullSize()
{
    Rig rig;
    // Clicking next greys that label; previous then brings back the 800x300 picture and makes next
    // red again.
    rig.runSlideshow();
    QTest::mouseClick(rig.child<QLabel>("DxLabel2"), Qt::LeftButton);
    QCOMPARE(textColour(rig.child<QLabel>("DxLabel2")), grey);
    QTest::mouseClick(rig.child<QLabel>("DxLabel1"), Qt::LeftButton);
    QCOMPARE(rig.shownSize(), fitted({800, 300}));
    QCOMPARE(textColour(rig.child<QLabel>("DxLabel2")), red);

    // Save goes through the scripted dialogs, which record exactly one request proposing the post
    // title.
    QTest::mouseClick(rig.child<QPushButton>("DxSpeedButton1"), Qt::LeftButton);
    QCOMPARE(rig.dialogs.choices.size(), 1);
    QCOMPARE(rig.dialogs.choices[0].proposedName, postTitle);

    // Full-size view opens a separate top-level window showing the current picture unscaled, sized
    // to that picture.
    QTest::mouseClick(rig.child<QPushButton>("DxSpeedButton2"), Qt::LeftButton);
    QWidget* zoom = topLevelWindow(u"TForm23"_s);
    QVERIFY(zoom && zoom->isVisible());
    QCOMPARE(zoom->windowTitle(), postTitle);
    QVERIFY(zoom->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(zoom->size(), QSize(800, 300));
    auto* picture = zoom->findChild<QLabel*>(u"Image1"_s);
    QCOMPARE(picture->pixmap().size(), QSize(800, 300));
    zoom->close();
    // The label pointer taken before closing shows that closing drops the zoom window's pixmap.
    QVERIFY(picture->pixmap().isNull());
}

void TestPreviewWindow::offSwitchFollowsThePreview()
{
    Rig rig;
    auto* box = rig.child<QCheckBox>("CheckBox1");
    // The click lands at x=4 and half height, at the left end of the check box.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    // Ticking the box turns the preview off, so start refuses and the window stays hidden; resume
    // from the preview side clears the box again.
    QVERIFY(rig.preview.isOff());
    QVERIFY(!rig.preview.start(rig.web.url(u"/post"), postTitle, rig.web.baseUrl()));
    QVERIFY(!rig.window.isVisible());
    rig.preview.resume();
    QVERIFY(!box->isChecked());
    QVERIFY(rig.preview.start(rig.web.url(u"/post"), postTitle, rig.web.baseUrl()));
    QTRY_VERIFY(!rig.preview.isFetchRunning());
}

void TestPreviewWindow::closingStopsTheSlideshow()
{
    Rig rig;
    rig.startAndFetch();
    // The slideshow timer is running once the fetch is done, and closing the window must stop it.
    QVERIFY(rig.preview.slideshowTimer().isActive());
    rig.window.close();
    QVERIFY(!rig.window.isVisible());
    QVERIFY(!rig.preview.slideshowTimer().isActive());
}

void TestPreviewWindow::hidingHidesBothWindows()
{
    Rig rig;
    rig.runSlideshow();
    QTest::mouseClick(rig.child<QPushButton>("DxSpeedButton2"), Qt::LeftButton);
    QWidget* zoom = topLevelWindow(u"TForm23"_s);
    QVERIFY(zoom->isVisible());
    // One call hides both the preview window and the open zoom window.
    rig.window.hideWithZoom();
    QVERIFY(!rig.window.isVisible());
    QVERIFY(!zoom->isVisible());
}

QTEST_MAIN(TestPreviewWindow)
#include "TestPreviewWindow.moc"
