/*
 * Tests AlertCenter through its setters, its three alert calls and the signals they raise. A
 * QSignalSpy catches each raised view, and lastView pulls the payload from the latest emission.
 * Every test function runs with the shared Clock pinned by init and released by cleanup, so the
 * times in alert texts are fixed. The data-driven functions read their rows with QFETCH. The other
 * functions check the return-row and first-alert bookkeeping, the on/off switches with their
 * change signal, and the old-post menu item that mirrors the suppress flag.
 */
#include "alerts/AlertCenter.h"
#include "base/platform/Clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// These declarations let the enum and optional types serve as QTest data columns and be read back
// through QFETCH and QVariant::value.
Q_DECLARE_METATYPE(PostVariant)
Q_DECLARE_METATYPE(PostPopupKind)
Q_DECLARE_METATYPE(PostPicture)
Q_DECLARE_METATYPE(std::optional<MicroblogService>)

namespace {
// Fixed instant set by init; the alert texts below expect its time of day written as an hour
// without a leading zero, then minutes and seconds.
const QDateTime pinnedNow(QDate(2024, 5, 10), QTime(9, 5, 7));

// Builds a post hit with the given title and site. The link has blanks on both sides, which the
// link checks expect to be trimmed away. The hit is new, was not stored before and has zero list
// entries.
PostAlertInput postHit(const QString& title = u"拆迁补偿"_s, const QString& site = u"天涯论坛"_s)
{
    return {title, u"拆迁"_s, site, u" http://bbs.example.cn/t/1 "_s, false, PostPopupKind::New, 0};
}

QString repeated(int count)
{
    // The string repeats one CJK character, which is a single QChar, so its length equals count,
    // as the length rows rely on.
    return QString(count, u'字');
}

// What the last signal of a spy carried.
template <typename View> View lastView(const QSignalSpy& spy)
{
    // last() is the argument list of the latest emission and first() its first argument. The
    // caller must name the view type the signal carries, or value() yields a default-constructed
    // View.
    return spy.last().first().value<View>();
}
} // namespace

class TestAlerts final : public QObject {
    Q_OBJECT

private slots:
    // Pins Clock before each test function so every alert time reads from pinnedNow; cleanup
    // clears it so no fixed time outlives the function.
    void init() { Clock::setFixedNow(pinnedNow); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void postAlertConditions_data();
    void postAlertConditions();
    void microblogAlertConditions_data();
    void microblogAlertConditions();
    void watchedUserAlertConditions_data();
    void watchedUserAlertConditions();
    void postTexts_data();
    void postTexts();
    void microblogText();
    void postTitleLength_data();
    void postTitleLength();
    void microblogTextLength_data();
    void microblogTextLength();
    void watchedUserTitleLength_data();
    void watchedUserTitleLength();
    void postPictureByKind_data();
    void postPictureByKind();
    void microblogLogoByServiceKind_data();
    void microblogLogoByServiceKind();
    void firstAlertOfEachVariantSetsItsReturnRow();
    void clearingTheMarksLetsTheNextAlertSetTheRowAgain();
    void refusedAlertKeepsBookkeepingAndLink();
    void switchesStartOnAndReportChanges();
    void oldPostItemShowsTheOppositeOfTheBox();
    void oldPostItemClickedTwiceRestoresBothStates();
};

void TestAlerts::postAlertConditions_data()
{
    QTest::addColumn<bool>("mainWindowHidden");
    QTest::addColumn<bool>("alertsOn");
    QTest::addColumn<bool>("suppressOldPosts");
    QTest::addColumn<bool>("storedBefore");
    QTest::addColumn<bool>("raised");
    // Each row is posted twice, once per variant, so a raised row expects two signals. Only a
    // hidden main window with alerts on raises; a stored post is then dropped only while old posts
    // are suppressed.
    QTest::newRow("main window visible") << false << true << false << false << false;
    QTest::newRow("hidden, new post") << true << true << true << false << true;
    QTest::newRow("hidden, stored post, old posts suppressed") << true << true << true << true << false;
    QTest::newRow("hidden, stored post, old posts wanted") << true << true << false << true << true;
    QTest::newRow("hidden, alerts paused") << true << false << false << false << false;
}

void TestAlerts::postAlertConditions()
{
    QFETCH(bool, mainWindowHidden);
    QFETCH(bool, alertsOn);
    QFETCH(bool, suppressOldPosts);
    QFETCH(bool, storedBefore);
    QFETCH(bool, raised);
    AlertCenter alerts;
    alerts.setMainWindowHidden(mainWindowHidden);
    alerts.setAlertsOn(AlertKind::Post, alertsOn);
    alerts.setSuppressOldPosts(suppressOldPosts);
    QSignalSpy spy(&alerts, &AlertCenter::postAlertRaised);
    PostAlertInput hit = postHit();
    hit.storedBefore = storedBefore;
    for (PostVariant variant : {PostVariant::Title, PostVariant::Content})
        alerts.postAlert(variant, hit);
    // A refused post alert emits nothing at all, unlike a microblog alert, which still emits with
    // show false when the window is hidden but alerts are paused.
    QCOMPARE(spy.size(), raised ? 2 : 0);
}

void TestAlerts::microblogAlertConditions_data()
{
    QTest::addColumn<bool>("mainWindowHidden");
    QTest::addColumn<bool>("alertsOn");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<bool>("shown");
    // A microblog alert is refused outright while the main window is visible, which leaves the
    // link empty. When the window is hidden the view and link are always filled, and the switch
    // decides only show.
    QTest::newRow("main window visible") << false << true << false << false;
    QTest::newRow("hidden, alerts on") << true << true << true << true;
    QTest::newRow("hidden, alerts paused: filled, not shown") << true << false << true << false;
}

void TestAlerts::microblogAlertConditions()
{
    QFETCH(bool, mainWindowHidden);
    QFETCH(bool, alertsOn);
    QFETCH(bool, filled);
    QFETCH(bool, shown);
    AlertCenter alerts;
    alerts.setMainWindowHidden(mainWindowHidden);
    alerts.setAlertsOn(AlertKind::Microblog, alertsOn);
    QSignalSpy spy(&alerts, &AlertCenter::microblogAlertRaised);
    // The last field is the service kind, the value that microblogLogoByServiceKind varies.
    alerts.microblogAlert({u"强拆现场"_s, u"强拆"_s, u"新浪微博"_s, u"http://t.example.cn/1"_s, u"1"_s});
    QCOMPARE(spy.size(), filled ? 1 : 0);
    QCOMPARE(alerts.link(AlertKind::Microblog), filled ? u"http://t.example.cn/1"_s : QString());
    if (filled)
        QCOMPARE(lastView<MicroblogAlertView>(spy).show, shown);
}

void TestAlerts::watchedUserAlertConditions_data()
{
    QTest::addColumn<bool>("mainWindowHidden");
    QTest::addColumn<bool>("alertsOn");
    QTest::addColumn<bool>("shown");
    // Watched-user alerts emit in every row, even with the main window visible; only show depends
    // on a hidden window with alerts on.
    QTest::newRow("main window visible") << false << true << false;
    QTest::newRow("hidden, alerts on") << true << true << true;
    QTest::newRow("hidden, alerts paused") << true << false << false;
}

void TestAlerts::watchedUserAlertConditions()
{
    QFETCH(bool, mainWindowHidden);
    QFETCH(bool, alertsOn);
    QFETCH(bool, shown);
    AlertCenter alerts;
    alerts.setMainWindowHidden(mainWindowHidden);
    alerts.setAlertsOn(AlertKind::WatchedUser, alertsOn);
    QSignalSpy spy(&alerts, &AlertCenter::watchedUserAlertRaised);
    alerts.watchedUserAlert({u"老张"_s, u"天涯论坛"_s, u"说说拆迁"_s, u"http://bbs.example.cn/t/9"_s});
    QCOMPARE(spy.size(), 1);
    // Unlike the post view, this view keeps user, time, site and title as separate fields, and its
    // placement is Always rather than WhenNotVisible. The link is stored even when the popup is
    // not shown.
    const auto view = lastView<WatchedUserAlertView>(spy);
    QCOMPARE(view.show, shown);
    QCOMPARE(view.user, u"老张"_s);
    QCOMPARE(view.time, u"9:05:07"_s);
    QCOMPARE(view.site, u"天涯论坛"_s);
    QCOMPARE(view.title, u"说说拆迁"_s);
    QCOMPARE(view.placement, Placement::Always);
    QCOMPARE(alerts.link(AlertKind::WatchedUser), u"http://bbs.example.cn/t/9"_s);
}

void TestAlerts::postTexts_data()
{
    QTest::addColumn<PostVariant>("variant");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<bool>("spokesperson");
    // On a spokesperson site a title hit gets a shorter tail without the keyword, while a content
    // hit keeps the ordinary content tail. spokesperson is true for both such rows, so it follows
    // the site, not the variant.
    QTest::newRow("title hit") << PostVariant::Title << u"天涯论坛"_s
                               << u" 发现关于《拆迁补偿》帖子 标题含关键字【拆迁】"_s << false;
    QTest::newRow("title hit on a spokesperson site")
        << PostVariant::Title << u"网络发言人平台"_s << u" 发现关于《拆迁补偿》最新帖子"_s << true;
    QTest::newRow("content hit") << PostVariant::Content << u"天涯论坛"_s
                                 << u" 发现关于《拆迁补偿》帖子 内容含关键字【拆迁】"_s << false;
    QTest::newRow("content hit on a spokesperson site")
        << PostVariant::Content << u"网络发言人平台"_s << u" 发现关于《拆迁补偿》帖子 内容含关键字【拆迁】"_s << true;
}

void TestAlerts::postTexts()
{
    QFETCH(PostVariant, variant);
    QFETCH(QString, site);
    QFETCH(QString, tail);
    QFETCH(bool, spokesperson);
    AlertCenter alerts;
    // A hidden main window with the default switches is enough for the post alert to be raised.
    alerts.setMainWindowHidden(true);
    QSignalSpy spy(&alerts, &AlertCenter::postAlertRaised);
    alerts.postAlert(variant, postHit(u"拆迁补偿"_s, site));
    const auto view = lastView<PostAlertView>(spy);
    // The lead holds the day word and the pinned time. plain() joins lead, site and tail with
    // nothing between them, so the blank before the post wording lives in tail.
    QCOMPARE(view.text.lead, u"    今日9:05:07 在 "_s);
    QCOMPARE(view.text.site, site);
    QCOMPARE(view.text.tail, tail);
    QCOMPARE(view.text.plain(), u"    今日9:05:07 在 "_s + site + tail);
    QCOMPARE(view.spokesperson, spokesperson);
    QCOMPARE(view.placement, Placement::WhenNotVisible);
    // The link comes back with the blanks that postHit puts around it trimmed away.
    QCOMPARE(alerts.link(AlertKind::Post), u"http://bbs.example.cn/t/1"_s);
}

void TestAlerts::microblogText()
{
    AlertCenter alerts;
    alerts.setMainWindowHidden(true);
    QSignalSpy spy(&alerts, &AlertCenter::microblogAlertRaised);
    alerts.microblogAlert({u"强拆现场"_s, u"强拆"_s, u"新浪微博"_s, u"http://t.example.cn/1"_s, u"2"_s});
    const auto view = lastView<MicroblogAlertView>(spy);
    // For a microblog, the tail begins right after the site with no blank, unlike the post tail.
    QCOMPARE(view.text.plain(), u"    今日9:05:07 在 新浪微博发现关于《强拆现场》微博 含关键字【强拆】"_s);
    QCOMPARE(view.text.site, u"新浪微博"_s);
    QCOMPARE(view.link, u"http://t.example.cn/1"_s);
}

void TestAlerts::postTitleLength_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // Titles are trimmed first; a title over 30 characters then keeps its first 30 and gains an
    // ellipsis. The grid-mark row shows that a leading double asterisk counts toward the limit: 2
    // + 29 = 31 characters become the asterisks, 28 characters and the ellipsis.
    QTest::newRow("30 characters whole") << repeated(30) << repeated(30);
    QTest::newRow("31 characters cut to 30") << repeated(31) << repeated(30) + u"..."_s;
    QTest::newRow("blanks trimmed before counting") << u"  "_s + repeated(30) + u" "_s << repeated(30);
    QTest::newRow("grid mark kept") << u"**"_s + repeated(29) << u"**"_s + repeated(28) + u"..."_s;
}

void TestAlerts::postTitleLength()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    AlertCenter alerts;
    alerts.setMainWindowHidden(true);
    QSignalSpy spy(&alerts, &AlertCenter::postAlertRaised);
    alerts.postAlert(PostVariant::Title, postHit(title));
    QCOMPARE(lastView<PostAlertView>(spy).text.tail, u" 发现关于《"_s + shown + u"》帖子 标题含关键字【拆迁】"_s);
}

void TestAlerts::microblogTextLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Microblog text uses the same 30-character limit as post titles.
    QTest::newRow("30 characters whole") << repeated(30) << repeated(30);
    QTest::newRow("31 characters cut to 30") << repeated(31) << repeated(30) + u"..."_s;
}

void TestAlerts::microblogTextLength()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    AlertCenter alerts;
    alerts.setMainWindowHidden(true);
    QSignalSpy spy(&alerts, &AlertCenter::microblogAlertRaised);
    alerts.microblogAlert({text, u"强拆"_s, u"新浪微博"_s, u"http://t.example.cn/1"_s, u"1"_s});
    QCOMPARE(lastView<MicroblogAlertView>(spy).text.tail, u"发现关于《"_s + shown + u"》微博 含关键字【强拆】"_s);
}

void TestAlerts::watchedUserTitleLength_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    // Watched-user titles have a lower limit. Up to 25 characters stay whole, while a 26-character
    // title is cut to 22 characters plus the three-dot ellipsis, which is again 25 characters.
    QTest::newRow("25 characters whole") << repeated(25) << repeated(25);
    QTest::newRow("26 characters cut to 22") << repeated(26) << repeated(22) + u"..."_s;
}

void TestAlerts::watchedUserTitleLength()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    AlertCenter alerts;
    // No hidden main window is set here; watched-user alerts emit regardless, so the spy still
    // receives a view.
    QSignalSpy spy(&alerts, &AlertCenter::watchedUserAlertRaised);
    alerts.watchedUserAlert({u"老张"_s, u"天涯论坛"_s, title, u"http://bbs.example.cn/t/9"_s});
    QCOMPARE(lastView<WatchedUserAlertView>(spy).title, shown);
}

void TestAlerts::postPictureByKind_data()
{
    QTest::addColumn<PostPopupKind>("kind");
    QTest::addColumn<PostPicture>("picture");
    // Only a new post gets the new-post picture; read and unread stored posts share one picture.
    QTest::newRow("new") << PostPopupKind::New << PostPicture::NewPost;
    QTest::newRow("stored, unread") << PostPopupKind::StoredUnread << PostPicture::StoredPost;
    QTest::newRow("stored, read") << PostPopupKind::StoredRead << PostPicture::StoredPost;
}

void TestAlerts::postPictureByKind()
{
    QFETCH(PostPopupKind, kind);
    QFETCH(PostPicture, picture);
    AlertCenter alerts;
    alerts.setMainWindowHidden(true);
    QSignalSpy spy(&alerts, &AlertCenter::postAlertRaised);
    PostAlertInput hit = postHit();
    hit.kind = kind;
    alerts.postAlert(PostVariant::Title, hit);
    QCOMPARE(lastView<PostAlertView>(spy).picture, picture);
}

void TestAlerts::microblogLogoByServiceKind_data()
{
    QTest::addColumn<QString>("serviceKind");
    QTest::addColumn<std::optional<MicroblogService>>("logo");
    // Service kinds 1 to 3 each pick a logo; any other kind gives an empty optional, which leaves
    // the logos as they are.
    QTest::newRow("1") << u"1"_s << std::optional(MicroblogService::Sina);
    QTest::newRow("2") << u"2"_s << std::optional(MicroblogService::Tencent);
    QTest::newRow("3") << u"3"_s << std::optional(MicroblogService::Third);
    QTest::newRow("unknown leaves the logos") << u"7"_s << std::optional<MicroblogService>();
}

void TestAlerts::microblogLogoByServiceKind()
{
    QFETCH(QString, serviceKind);
    QFETCH(std::optional<MicroblogService>, logo);
    AlertCenter alerts;
    alerts.setMainWindowHidden(true);
    QSignalSpy spy(&alerts, &AlertCenter::microblogAlertRaised);
    alerts.microblogAlert({u"强拆现场"_s, u"强拆"_s, u"新浪微博"_s, u"http://t.example.cn/1"_s, serviceKind});
    QVERIFY(lastView<MicroblogAlertView>(spy).logo == logo);
}

void TestAlerts::firstAlertOfEachVariantSetsItsReturnRow()
{
    // Only the first alert of each variant records listEntries as its return row and sets that
    // variant's mark; later alerts of the same variant leave the row alone. Trace: Title at 4
    // marks and stores 4, Title at 9 is ignored, Content at 6 stores 6 and Content at 7 is
    // ignored, so the rows are 4 and 6.
    AlertCenter alerts;
    alerts.setMainWindowHidden(true);
    PostAlertInput hit = postHit();
    hit.listEntries = 4;
    alerts.postAlert(PostVariant::Title, hit);
    QVERIFY(alerts.firstAlertMarked(PostVariant::Title));
    QVERIFY(!alerts.firstAlertMarked(PostVariant::Content));
    hit.listEntries = 9;
    alerts.postAlert(PostVariant::Title, hit);
    hit.listEntries = 6;
    alerts.postAlert(PostVariant::Content, hit);
    hit.listEntries = 7;
    alerts.postAlert(PostVariant::Content, hit);
    QCOMPARE(alerts.returnRows().title, 4);
    QCOMPARE(alerts.returnRows().content, 6);
}

void TestAlerts::clearingTheMarksLetsTheNextAlertSetTheRowAgain()
{
    AlertCenter alerts;
    alerts.setMainWindowHidden(true);
    PostAlertInput hit = postHit();
    hit.listEntries = 4;
    alerts.postAlert(PostVariant::Title, hit);
    // Clearing drops the marks but keeps the stored row of 4, so the next Title alert counts as
    // first again and overwrites the row with 12.
    alerts.clearFirstAlertMarks();
    QVERIFY(!alerts.firstAlertMarked(PostVariant::Title));
    QCOMPARE(alerts.returnRows().title, 4);
    hit.listEntries = 12;
    alerts.postAlert(PostVariant::Title, hit);
    QCOMPARE(alerts.returnRows().title, 12);
}

void TestAlerts::refusedAlertKeepsBookkeepingAndLink()
{
    AlertCenter alerts;
    // The main window stays visible here, so the alert is refused: no mark is set, the row keeps
    // its zero and no link is stored.
    PostAlertInput hit = postHit();
    hit.listEntries = 4;
    alerts.postAlert(PostVariant::Title, hit);
    QVERIFY(!alerts.firstAlertMarked(PostVariant::Title));
    QCOMPARE(alerts.returnRows().title, 0);
    QCOMPARE(alerts.link(AlertKind::Post), QString());
}

void TestAlerts::switchesStartOnAndReportChanges()
{
    AlertCenter alerts;
    QSignalSpy changes(&alerts, &AlertCenter::switchesChanged);
    // Each switch starts on. Setting a switch to its current value emits nothing, and a real
    // change emits switchesChanged exactly once.
    for (AlertKind kind : {AlertKind::Post, AlertKind::Microblog, AlertKind::WatchedUser}) {
        QVERIFY(alerts.alertsOn(kind));
        alerts.setAlertsOn(kind, true);
        QCOMPARE(changes.size(), 0);
        alerts.setAlertsOn(kind, false);
        QVERIFY(!alerts.alertsOn(kind));
        QCOMPARE(changes.size(), 1);
        changes.clear();
    }
    // Old posts start suppressed, and that flag reports its changes through the same
    // switchesChanged signal.
    QVERIFY(alerts.suppressOldPosts());
    alerts.setSuppressOldPosts(false);
    QCOMPARE(changes.size(), 1);
}

void TestAlerts::oldPostItemShowsTheOppositeOfTheBox()
{
    AlertCenter alerts;
    // The menu item shows the inverse of suppressOldPosts: checked means old posts are wanted.
    QVERIFY(!alerts.oldPostItemChecked());
    alerts.setSuppressOldPosts(false);
    QVERIFY(alerts.oldPostItemChecked());
}

void TestAlerts::oldPostItemClickedTwiceRestoresBothStates()
{
    AlertCenter alerts;
    // Each click flips suppressOldPosts and the item follows as its inverse, so two clicks return
    // both to their starting values.
    alerts.clickOldPostItem();
    QVERIFY(!alerts.suppressOldPosts());
    QVERIFY(alerts.oldPostItemChecked());
    alerts.clickOldPostItem();
    QVERIFY(alerts.suppressOldPosts());
    QVERIFY(!alerts.oldPostItemChecked());
}

// Runs the slots under a QCoreApplication, with no GUI. The moc include supplies the meta-object
// of TestAlerts, which is declared in this file.
QTEST_GUILESS_MAIN(TestAlerts)
#include "TestAlerts.moc"
