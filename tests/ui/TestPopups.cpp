/*
 * Tests the alert pop-ups and the tray menu through the Popups fixture, which wires one
 * AlertCenter to AlertPopups, SmsAlerts and TrayIcon and marks the main window hidden so alerts
 * may show. Each test raises alerts built by postHit, microblogHit or watchedUserHit, then
 * inspects the top-level pop-up widgets by object name: visibility, text reduced to plain text,
 * which image child is visible, position against the primary screen's corner, and the links that
 * RecordingLinkOpener recorded. init pins the Clock to pinnedNow so every time printed in alert
 * text is 9:05:07, and cleanup unpins it. The last test builds a whole Monitor and MainWindow
 * instead of the fixture, to follow a pop-up click back to the main window's grids.
 */
#include "alerts/AlertCenter.h"
#include "alerts/SmsAlerts.h"
#include "app/Monitor.h"
#include "base/platform/Clock.h"
#include "search/content/ContentSearch.h"
#include "search/microblog/MicroblogSearch.h"
#include "search/title/TitleSearch.h"
#include "support/RecordingLinkOpener.h"
#include "support/ScriptedDialogs.h"
#include "ui/AlertPopups.h"
#include "ui/MainWindow.h"
#include "ui/MicroblogPopup.h"
#include "ui/PostPopup.h"
#include "ui/TrayIcon.h"
#include "ui/WatchedUserPopup.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Every expected time in this file, such as 今日9:05:07 in the post text and 9:05:07 on Label5,
// comes from this pinned moment.
const QDateTime pinnedNow(QDate(2024, 5, 10), QTime(9, 5, 7));

// The fifth field is set from kind != New, so it is false only for the default kind; the link is
// the one pressingTheTextOpensTheLink expects for the post row.
PostAlertInput postHit(const QString& title, PostPopupKind kind = PostPopupKind::New)
{
    return {title, u"拆迁"_s, u"天涯论坛"_s, u"http://bbs.example.cn/t/1"_s, kind != PostPopupKind::New, kind, 1};
}

// Only the service kind varies between calls: 1, 2 and 3 pick the logos, and 9 probes a kind with
// no logo of its own.
MicroblogAlertInput microblogHit(const QString& serviceKind)
{
    return {u"强拆现场"_s, u"强拆"_s, u"新浪微博"_s, u"http://t.example.cn/1"_s, serviceKind};
}

// Label3 shows the first field, Label7 the second and Label8 the third, and pressing Label8 opens
// the fourth.
const WatchedUserAlertInput watchedUserHit{u"老张"_s, u"天涯论坛"_s, u"说说拆迁"_s, u"http://bbs.example.cn/t/9"_s};

// The three pop-ups and the tray menu on one alert state, the main window counting as hidden.
struct Popups {
    AlertCenter alerts;
    RecordingLinkOpener links;
    // Members are built in declaration order, so alerts and links must stay declared above popups,
    // which takes both by reference.
    AlertPopups popups{alerts, links};
    SmsQueue smsQueue;
    ResultsDatabase database{u"popups"_s};
    ScriptedDialogs dialogs;
    BackgroundCalls calls;
    // Takes smsQueue, database, dialogs and calls, so all four must be declared above it.
    SmsAlerts sms{
        smsQueue, ServiceClient(BuiltinSettings::defaults(QString())), StoredParameters(database), dialogs, calls,
        QString()};
    // Built last because it needs both alerts and sms.
    TrayIcon tray{alerts, sms};

    // Pop-ups only appear while the main window counts as hidden;
    // popupsStayHiddenWhileTheMainWindowIsSeen sets this back to false to check the opposite.
    Popups() { alerts.setMainWindowHidden(true); }

    // Looks up a child by object name; it returns null for an unknown name, and the tests use the
    // result without checking, so each name passed must exist.
    template <typename T = QWidget> T* control(const QWidget& popup, const char* name) const
    {
        return popup.findChild<T*>(QLatin1String(name));
    }
    // findChild searches recursively, which is how N7, N8 and N9 are found here even though
    // traySwitchItemsStartChecked does not see them among the menu's own actions.
    QAction* item(const char* name) const { return tray.menu()->findChild<QAction*>(QLatin1String(name)); }
    // Only the post and microblog pop-ups list a RichEdit1 child, so this helper is used only on
    // those two.
    QLabel* text(const QWidget& popup) const { return control<QLabel>(popup, "RichEdit1"); }
};

// Lets the tests compare what the reader sees: the label's HTML is parsed by QTextDocument, so
// colour spans and entities drop out before comparison.
QString plainText(const QLabel* richText)
{
    QTextDocument document;
    document.setHtml(richText->text());
    return document.toPlainText();
}

// Computes the position of a pop-up flush with the bottom-right corner. x is the right edge minus
// the frame width; y is the work-area height minus the frame height minus heightsBelow. For
// example, with a work-area height of 1040, a frame height of 170 and heightsBelow 0, y is 870;
// the microblog pop-up passes the post's height so that it sits directly above. Only widths and
// heights are used, so the screen is taken to start at 0,0.
QPoint expectedCorner(const QWidget& popup, int heightsBelow, bool fromWorkAreaWidth)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int right = fromWorkAreaWidth ? screen->availableGeometry().width() : screen->geometry().width();
    return {right - popup.frameGeometry().width(),
            screen->availableGeometry().height() - popup.frameGeometry().height() - heightsBelow};
}

// Returns null when no top-level widget has the name; the pop-ups exist as hidden top-levels once
// a Popups fixture is built.
QWidget* topLevel(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name))
            return widget;
    return nullptr;
}
} // namespace

class TestPopups final : public QObject {
    Q_OBJECT

private slots:
    void init() { Clock::setFixedNow(pinnedNow); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void framesCarryTheirNames_data();
    void framesCarryTheirNames();
    void popupsStayHiddenWhileTheMainWindowIsSeen();
    void postPopupShowsTheAlert();
    void postPictureByKind_data();
    void postPictureByKind();
    void secondAlertKeepsThePlaceAndReplacesTheText();
    void popupsStackInTheCorner();
    void microblogLogoByServiceKind_data();
    void microblogLogoByServiceKind();
    void pausedMicroblogAlertsStillFillTheWindow();
    void pressingTheTextOpensTheLink_data();
    void pressingTheTextOpensTheLink();
    void onlyWebLinksAreOpened();
    void hoveringTheTextColoursIt();
    void pausedWatchedUserPopupStaysHidden();
    void resumeItemTurnsAlertsBackOn_data();
    void resumeItemTurnsAlertsBackOn();
    void oldPostItemAndBoxShowOpposites();
    void traySwitchItemsStartChecked();
    void returnSelectsTheFirstAlertRowsAndShowsTheMainWindow();
};

void TestPopups::framesCarryTheirNames_data()
{
    // Each row gives a pop-up's object name, its window caption and the children it must contain.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("controls");
    QTest::newRow("post") << u"TForm3"_s << u"消息提示"_s
                          << QStringList{u"RichEdit1"_s, u"Label3"_s,    u"Label4"_s,    u"Image3"_s,
                                         u"Image4"_s,    u"CheckBox1"_s, u"CheckBox2"_s, u"Edit1"_s};
    QTest::newRow("microblog") << u"TForm13"_s << u"微博监控消息提示"_s
                               << QStringList{u"RichEdit1"_s, u"Label2"_s, u"Label4"_s,    u"Image1"_s,
                                              u"Image4"_s,    u"Image5"_s, u"CheckBox1"_s, u"Edit1"_s};
    QTest::newRow("watched user") << u"TForm16"_s << u"找到指定人"_s
                                  << QStringList{u"Label3"_s, u"Label4"_s, u"Label5"_s,
                                                 u"Label7"_s, u"Label8"_s, u"CheckBox1"_s};
}

// Each pop-up must exist before any alert: hidden, sized 258 by 141, on top as a tool window, and
// with every listed child; QVERIFY2 prints the name of a missing child.
void TestPopups::framesCarryTheirNames()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QStringList, controls);
    Popups run;
    QWidget* popup = topLevel(name.toLatin1().constData());
    QVERIFY(popup);
    QCOMPARE(popup->windowTitle(), caption);
    QCOMPARE(popup->size(), QSize(258, 141));
    // testFlags with the two flags combined passes only when both are set.
    QVERIFY(popup->windowFlags().testFlags(Qt::WindowStaysOnTopHint | Qt::Tool));
    QVERIFY(popup->isHidden());
    for (const QString& control : std::as_const(controls))
        QVERIFY2(popup->findChild<QWidget*>(control), qPrintable(control));
}

// With the main window seen, none of the three alert kinds shows its pop-up.
void TestPopups::popupsStayHiddenWhileTheMainWindowIsSeen()
{
    Popups run;
    run.alerts.setMainWindowHidden(false);
    run.alerts.postAlert(PostVariant::Title, postHit(u"拆迁补偿"_s));
    run.alerts.microblogAlert(microblogHit(u"1"_s));
    run.alerts.watchedUserAlert(watchedUserHit);
    QVERIFY(run.popups.post().isHidden());
    QVERIFY(run.popups.microblog().isHidden());
    QVERIFY(run.popups.watchedUser().isHidden());
}

void TestPopups::postPopupShowsTheAlert()
{
    Popups run;
    // The Content variant produces the "内容含关键字" wording checked below, with four leading spaces
    // and the pinned time.
    run.alerts.postAlert(PostVariant::Content, postHit(u"拆迁补偿"_s));
    const PostPopup& popup = run.popups.post();
    QVERIFY(popup.isVisible());
    QCOMPARE(plainText(run.text(popup)),
             u"    今日9:05:07 在 天涯论坛 发现关于《拆迁补偿》帖子 内容含关键字【拆迁】"_s);
    QVERIFY(run.text(popup)->text().contains(u"color:#000080"_s));
    // isVisibleTo is relative to the pop-up, so this holds even while the pop-up itself is not yet
    // mapped on screen.
    QVERIFY(!run.control(popup, "Label4")->isVisibleTo(&popup));
    QCOMPARE(popup.focusWidget(), run.control(popup, "Edit1"));
}

void TestPopups::postPictureByKind_data()
{
    // The kind is carried as an int and cast back to PostPopupKind in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("newPostIcon");
    QTest::addColumn<bool>("storedBadge");
    QTest::newRow("new") << 1 << true << false;
    QTest::newRow("stored, unread") << 2 << false << true;
    QTest::newRow("stored, read") << 3 << false << true;
}

void TestPopups::postPictureByKind()
{
    QFETCH(int, kind);
    QFETCH(bool, newPostIcon);
    QFETCH(bool, storedBadge);
    Popups run;
    // Switches off the old-post suppression, so the stored kinds reach the pop-up along with the
    // new one.
    run.alerts.setSuppressOldPosts(false);
    run.alerts.postAlert(PostVariant::Title, postHit(u"拆迁补偿"_s, static_cast<PostPopupKind>(kind)));
    const PostPopup& popup = run.popups.post();
    QVERIFY(popup.isVisible());
    QCOMPARE(run.control(popup, "Image3")->isVisibleTo(&popup), newPostIcon);
    QCOMPARE(run.control(popup, "Image4")->isVisibleTo(&popup), storedBadge);
}

// The first alert places the pop-up in the corner. A position the user has since chosen survives
// the second alert, while the text is wholly replaced.
void TestPopups::secondAlertKeepsThePlaceAndReplacesTheText()
{
    Popups run;
    PostPopup& popup = run.popups.post();
    run.alerts.postAlert(PostVariant::Content, postHit(u"第一帖"_s));
    QCOMPARE(popup.pos(), expectedCorner(popup, 0, false));
    const QPoint movedByUser(40, 50);
    popup.move(movedByUser);
    run.alerts.postAlert(PostVariant::Content, postHit(u"第二帖"_s));
    QCOMPARE(popup.pos(), movedByUser);
    const QString shown = plainText(run.text(popup));
    QVERIFY(shown.contains(u"《第二帖》"_s));
    QVERIFY(!shown.contains(u"第一帖"_s));
}

// Post sits lowest, microblog directly above it, and the watched-user pop-up above both but
// measured from the work-area width. Unlike the post pop-up, the watched-user pop-up is put back
// in its corner by a new alert even after it has been moved.
void TestPopups::popupsStackInTheCorner()
{
    Popups run;
    run.alerts.postAlert(PostVariant::Title, postHit(u"拆迁补偿"_s));
    run.alerts.microblogAlert(microblogHit(u"1"_s));
    run.alerts.watchedUserAlert(watchedUserHit);
    const PostPopup& post = run.popups.post();
    const MicroblogPopup& microblog = run.popups.microblog();
    WatchedUserPopup& watchedUser = run.popups.watchedUser();
    const int postHeight = post.frameGeometry().height();
    QCOMPARE(post.pos(), expectedCorner(post, 0, false));
    QCOMPARE(microblog.pos(), expectedCorner(microblog, postHeight, false));
    const QPoint watchedUserCorner = expectedCorner(watchedUser, postHeight + microblog.frameGeometry().height(), true);
    QCOMPARE(watchedUser.pos(), watchedUserCorner);
    watchedUser.move(10, 10);
    run.alerts.watchedUserAlert(watchedUserHit);
    QCOMPARE(watchedUser.pos(), watchedUserCorner);
}

void TestPopups::microblogLogoByServiceKind_data()
{
    QTest::addColumn<QString>("serviceKind");
    QTest::addColumn<QString>("shownLogo");
    QTest::newRow("1") << u"1"_s << u"Image1"_s;
    QTest::newRow("2") << u"2"_s << u"Image4"_s;
    QTest::newRow("3") << u"3"_s << u"Image5"_s;
}

void TestPopups::microblogLogoByServiceKind()
{
    QFETCH(QString, serviceKind);
    QFETCH(QString, shownLogo);
    Popups run;
    const MicroblogPopup& popup = run.popups.microblog();
    // Collects the visible logos in a fixed order, so exactly one entry means exactly one logo is
    // shown.
    const auto visibleLogos = [&] {
        QStringList names;
        for (const char* name : {"Image1", "Image4", "Image5"})
            if (run.control(popup, name)->isVisibleTo(&popup))
                names.append(QLatin1String(name));
        return names;
    };
    run.alerts.microblogAlert(microblogHit(serviceKind));
    QCOMPARE(visibleLogos(), QStringList{shownLogo});
    // An unknown kind leaves the logo from the previous alert in place.
    run.alerts.microblogAlert(microblogHit(u"9"_s));
    QCOMPARE(visibleLogos(), QStringList{shownLogo});
}

// Ticking CheckBox1 pauses the pop-up: an alert still fills the text and puts the link on Label2
// while the window stays hidden. Triggering tray item N6 resumes it, so the next alert shows.
void TestPopups::pausedMicroblogAlertsStillFillTheWindow()
{
    Popups run;
    const MicroblogPopup& popup = run.popups.microblog();
    run.control<QCheckBox>(popup, "CheckBox1")->click();
    run.alerts.microblogAlert({u"第一条"_s, u"强拆"_s, u"新浪微博"_s, u"http://t.example.cn/1"_s, u"1"_s});
    QVERIFY(popup.isHidden());
    QVERIFY(plainText(run.text(popup)).contains(u"《第一条》"_s));
    QCOMPARE(run.control<QLabel>(popup, "Label2")->text(), u"http://t.example.cn/1"_s);
    run.item("N6")->trigger();
    run.alerts.microblogAlert({u"第二条"_s, u"强拆"_s, u"新浪微博"_s, u"http://t.example.cn/2"_s, u"1"_s});
    QVERIFY(popup.isVisible());
    QVERIFY(plainText(run.text(popup)).contains(u"《第二条》"_s));
}

void TestPopups::pressingTheTextOpensTheLink_data()
{
    QTest::addColumn<QString>("popupName");
    QTest::addColumn<QString>("textName");
    QTest::addColumn<QString>("link");
    QTest::newRow("post") << u"TForm3"_s << u"RichEdit1"_s << u"http://bbs.example.cn/t/1"_s;
    QTest::newRow("microblog") << u"TForm13"_s << u"RichEdit1"_s << u"http://t.example.cn/1"_s;
    QTest::newRow("watched user") << u"TForm16"_s << u"Label8"_s << u"http://bbs.example.cn/t/9"_s;
}

// In all three pop-ups, pressing the text hides the pop-up and opens exactly the alert's link.
void TestPopups::pressingTheTextOpensTheLink()
{
    QFETCH(QString, popupName);
    QFETCH(QString, textName);
    QFETCH(QString, link);
    Popups run;
    run.alerts.postAlert(PostVariant::Title, postHit(u"拆迁补偿"_s));
    run.alerts.microblogAlert(microblogHit(u"1"_s));
    run.alerts.watchedUserAlert(watchedUserHit);
    // Found by name because the data rows name pop-ups rather than fixture accessors.
    QWidget* popup = topLevel(popupName.toLatin1().constData());
    QVERIFY(popup->isVisible());
    QTest::mousePress(popup->findChild<QWidget*>(textName), Qt::LeftButton);
    QVERIFY(popup->isHidden());
    QCOMPARE(run.links.opened, QStringList{link});
}

// A file: link is not handed to the link opener, yet the press still hides the pop-up.
void TestPopups::onlyWebLinksAreOpened()
{
    Popups run;
    PostAlertInput hit = postHit(u"拆迁补偿"_s);
    hit.link = u"file:///etc/passwd"_s;
    run.alerts.postAlert(PostVariant::Title, hit);
    QTest::mousePress(run.text(run.popups.post()), Qt::LeftButton);
    QVERIFY(run.popups.post().isHidden());
    QVERIFY(run.links.opened.isEmpty());
}

void TestPopups::hoveringTheTextColoursIt()
{
    Popups run;
    run.alerts.postAlert(PostVariant::Title, postHit(u"拆迁补偿"_s));
    QLabel* text = run.text(run.popups.post());
    const QPointF inside(5, 5);
    // Local, scene and global positions are all 5,5, a point inside the label.
    QEnterEvent enter(inside, inside, inside);
    QCoreApplication::sendEvent(text, &enter);
    QVERIFY(text->text().contains(u"color:#FF0000; text-decoration:underline"_s));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(text, &leave);
    QVERIFY(text->text().contains(u"color:#000080"_s));
    QVERIFY(!text->text().contains(u"#FF0000"_s));
}

// Pausing the watched-user pop-up unchecks tray item N10. An alert then fills the labels but
// leaves the pop-up hidden, and Label5 shows only the pinned time without the 今日 prefix used in
// the post text.
void TestPopups::pausedWatchedUserPopupStaysHidden()
{
    Popups run;
    const WatchedUserPopup& popup = run.popups.watchedUser();
    run.control<QCheckBox>(popup, "CheckBox1")->click();
    QVERIFY(!run.item("N10")->isChecked());
    run.alerts.watchedUserAlert(watchedUserHit);
    QVERIFY(popup.isHidden());
    QCOMPARE(run.control<QLabel>(popup, "Label3")->text(), u"老张"_s);
    QCOMPARE(run.control<QLabel>(popup, "Label5")->text(), u"9:05:07"_s);
    QCOMPARE(run.control<QLabel>(popup, "Label7")->text(), u"天涯论坛"_s);
    QCOMPARE(run.control<QLabel>(popup, "Label8")->text(), u"说说拆迁"_s);
    QVERIFY(!run.item("N10")->isChecked());

    // A crawled title is shown as text, never read as markup.
    run.alerts.watchedUserAlert({u"<b>老张</b>"_s, u"天涯论坛"_s, u"<img src=x>拆迁"_s, u"http://a.cn/1"_s});
    QCOMPARE(run.control<QLabel>(popup, "Label8")->textFormat(), Qt::PlainText);
    QCOMPARE(run.control<QLabel>(popup, "Label3")->textFormat(), Qt::PlainText);
    QCOMPARE(run.control<QLabel>(popup, "Label8")->text(), u"<img src=x>拆迁"_s);
}

void TestPopups::resumeItemTurnsAlertsBackOn_data()
{
    // Each row names the pop-up with the pause box, the tray item that resumes it, and whether the
    // box is clicked first.
    QTest::addColumn<QString>("popupName");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<bool>("pausedBefore");
    QTest::newRow("post, paused") << u"TForm3"_s << u"N3"_s << true;
    QTest::newRow("post, running") << u"TForm3"_s << u"N3"_s << false;
    QTest::newRow("microblog, paused") << u"TForm13"_s << u"N6"_s << true;
    QTest::newRow("watched user, paused") << u"TForm16"_s << u"N10"_s << true;
    QTest::newRow("watched user, running") << u"TForm16"_s << u"N10"_s << false;
}

// The box and item mirror each other: a ticked box means an unchecked item. Triggering the item
// always ends checked and unpaused, even in the running rows, so the trigger resumes rather than
// toggles.
void TestPopups::resumeItemTurnsAlertsBackOn()
{
    QFETCH(QString, popupName);
    QFETCH(QString, itemName);
    QFETCH(bool, pausedBefore);
    Popups run;
    auto* pauseBox = topLevel(popupName.toLatin1().constData())->findChild<QCheckBox*>(u"CheckBox1"_s);
    QAction* item = run.item(itemName.toLatin1().constData());
    if (pausedBefore)
        pauseBox->click();
    QCOMPARE(item->isChecked(), !pausedBefore);
    item->trigger();
    QVERIFY(item->isChecked());
    QVERIFY(!pauseBox->isChecked());
}

// CheckBox2 and N5 always show opposite states: box ticked with item unchecked at start, and each
// trigger or click flips both. After the final box click the item is checked and
// suppressOldPosts() is false, so a ticked box goes with suppression on.
void TestPopups::oldPostItemAndBoxShowOpposites()
{
    Popups run;
    auto* box = run.control<QCheckBox>(run.popups.post(), "CheckBox2");
    QAction* item = run.item("N5");
    QVERIFY(box->isChecked());
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(!box->isChecked());
    QVERIFY(item->isChecked());
    item->trigger();
    QVERIFY(box->isChecked());
    QVERIFY(!item->isChecked());
    box->click();
    QVERIFY(item->isChecked());
    QVERIFY(!run.alerts.suppressOldPosts());
}

void TestPopups::traySwitchItemsStartChecked()
{
    Popups run;
    QStringList names;
    // Separators have no names and are skipped, leaving the menu's own actions in order; N7 to N9
    // are absent here and reached only through the recursive lookup in item.
    for (QAction* action : run.tray.menu()->actions())
        if (!action->isSeparator())
            names.append(action->objectName());
    QCOMPARE(names, (QStringList{u"N1"_s, u"N3"_s, u"N6"_s, u"N10"_s, u"N47"_s, u"N5"_s, u"N4"_s, u"N2"_s}));
    for (const char* name : {"N3", "N6", "N10", "N47"}) {
        QVERIFY2(run.item(name)->isCheckable() && run.item(name)->isChecked(), name);
    }
    // The SMS switches start off at every run.
    for (const char* name : {"N7", "N8", "N9"}) {
        QVERIFY2(run.item(name)->isCheckable() && !run.item(name)->isChecked(), name);
    }
    QVERIFY(run.item("N5")->isCheckable());
    QVERIFY(!run.item("N5")->isChecked());
}

// Uses the real program instead of the fixture. While the main window is shown, the post pop-up
// stays hidden; once minimised, the pop-up shows. Clicking its Label3 hides the pop-up, restores
// the window, makes row 1 of StringGrid1 current, leaves StringGrid2 without a current index and
// does not leave the selection marked as set by the program.
void TestPopups::returnSelectsTheFirstAlertRowsAndShowsTheMainWindow()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Monitor monitor(dir.path(), BuiltinSettings::defaults(dir.path()), dialogs);
    monitor.start();
    MainWindow window(monitor, dialogs);
    window.show();
    auto* postPopup = qobject_cast<PostPopup*>(topLevel("TForm3"));
    QVERIFY(postPopup);
    PostAlertInput hit = postHit(u"拆迁补偿"_s);
    monitor.alerts().postAlert(PostVariant::Title, hit);
    QVERIFY(postPopup->isHidden());

    window.showMinimized();
    // Delivers the minimise before the second alert, so the alert centre already sees the window
    // as hidden.
    QCoreApplication::processEvents();
    monitor.alerts().postAlert(PostVariant::Title, hit);
    QVERIFY(postPopup->isVisible());

    QTest::mouseClick(postPopup->findChild<QLabel*>(u"Label3"_s), Qt::LeftButton);
    QVERIFY(postPopup->isHidden());
    QVERIFY(window.isVisible() && !window.isMinimized());
    QCOMPARE(window.findChild<QTableView*>(u"StringGrid1"_s)->currentIndex().row(), 1);
    QVERIFY(!window.findChild<QTableView*>(u"StringGrid2"_s)->currentIndex().isValid());
    QVERIFY(!window.isSelectionSetByProgram());
}

// Builds the QApplication the widgets need; the moc include is required because the Q_OBJECT class
// is defined in this .cpp.
QTEST_MAIN(TestPopups)
#include "TestPopups.moc"
