#include "alerts/AlertCenter.h"
#include "alerts/SmsQueue.h"
#include "alerts/push/PushQueue.h"
#include "base/platform/Clock.h"
#include "config/BuiltinSettings.h"
#include "model/SearchSwitches.h"
#include "search/watchedusers/WatchedUserIntake.h"
#include "search/watchedusers/WatchedUserSearch.h"
#include "store/PushOutbox.h"
#include "store/ResultsDatabase.h"
#include "store/StoredWatchedUsers.h"
#include "support/TestConfiguration.h"
#include "support/TestStores.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(RowState)

namespace {
const QDateTime pinnedNow(QDate(2024, 5, 10), QTime(9, 30, 5));
const QString link1 = u"http://bbs.a.cn/t/1"_s;
const QString link2 = u"http://bbs.a.cn/t/2"_s;

WatchedUserHit watchedUserHit(const QString& link, const QString& keyFlag = u"0"_s, const QString& user = u"老张"_s)
{
    return {user, u"天涯论坛"_s, u"拆迁补偿何时到位"_s, keyFlag, link};
}

WatchedUserPost storedPost(const QString& link, const QString& readMark, const QString& key, QDate found)
{
    return {.user = u"老张"_s,
            .title = u"拆迁补偿何时到位"_s,
            .link = link,
            .site = u"天涯论坛"_s,
            .foundTime = u"08:00:00"_s,
            .foundDate = found,
            .readMark = readMark,
            .key = key};
}

// Every column of the personr rows with this link as written: 用户, 帖子标题, 帖子链接, 所在网站, 发现时间, 发现日期,
// 标志, 读取否, 重点.
QList<QStringList> personrRows(const QSqlDatabase& db, const QString& link)
{
    QSqlQuery query(db);
    query.prepare(u"select 用户,帖子标题,帖子链接,所在网站,发现时间,发现日期,标志,读取否,重点 from personr "
                  u"where 帖子链接=?"_s);
    query.addBindValue(link);
    query.exec();
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        for (int column = 0; column < 9; ++column)
            row.append(query.value(column).toString());
        rows.append(row);
    }
    return rows;
}

// The watched-user search of a run on a scratch database, fed by hand instead of by its finder.
struct Run {
    QTemporaryDir dir;
    TestConfiguration config;
    SearchSwitches switches;
    BuiltinSettings builtin = BuiltinSettings::defaults(dir.path());
    QString location = TestStores::ofThisRun().freshLocation(dir);
    ResultsDatabase database{u"watched-user-intake-test"_s};
    PushQueue push;
    SmsQueue sms;
    AlertCenter alerts;
    WatchedUserSearch search{{config.snapshot, switches, builtin, database, push, sms, alerts}, {}, {}};

    Run()
    {
        switches.forumUser = true;
        database.openOrCreate(location);
    }
    HitGrid<WatchedUserHit>& grid() { return search.grid(); }
    void add(const WatchedUserHit& hit) { search.hits().append(hit); }
    void tick() { search.intake().tick(); }
    void tickUntilIdle()
    {
        while (search.cursor() < search.hits().size())
            tick();
    }
};
} // namespace

class TestWatchedUserIntake final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(TestStores::ofThisRun().start(), qPrintable(TestStores::ofThisRun().error())); }
    void cleanupTestCase() { TestStores::ofThisRun().stop(); }
    void init() { Clock::setFixedNow(pinnedNow); }
    void cleanup() { Clock::setFixedNow(std::nullopt); }

    void newPostIsShownAndStoredWithEveryColumn();
    void newPostWaitsForThePushChannels();
    void newPostState_data();
    void newPostState();
    void storedPostShowsItsReadMarkAndDay_data();
    void storedPostShowsItsReadMarkAndDay();
    void samePostOfAnotherUserIsStoredAgain();
    void postShownFromTheSharedStoreIsLeftOut();
    void postStoredMeanwhileByAnotherWatcherCountsAsStoredBefore();
    void popUpIsToldOfEveryHit();
    void oneHitPerTick();
    void hitsWaitWhileTheFinderIsOff();
    void failingDatabaseDropsTheHitAndGoesOn();
};

// The post is stored with its alert for each channel; one stored before is not queued again.
void TestWatchedUserIntake::newPostWaitsForThePushChannels()
{
    Run run;
    PushOutbox outbox(run.database, u"watcher"_s);
    run.push = PushQueue(&outbox, {u"webhook"_s, u"wecom"_s}, {u"user"_s});
    run.add({u" 老张 "_s, u" 天涯论坛 "_s, u" 拆迁补偿何时到位 "_s, u"1"_s, u" "_s + link1 + u" "_s});
    run.add({u" 老张 "_s, u" 天涯论坛 "_s, u" 拆迁补偿何时到位 "_s, u"1"_s, link1});
    run.tickUntilIdle();

    for (const QString& channel : {u"webhook"_s, u"wecom"_s}) {
        const QList<OutboxRow> rows = outbox.due(channel, pinnedNow, 10);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().hit, (PushHit{.id = rows.first().hit.id,
                                            .kind = u"user"_s,
                                            .site = u"天涯论坛"_s,
                                            .title = u"拆迁补偿何时到位"_s,
                                            .keywords = u"老张"_s,
                                            .link = link1,
                                            .found = pinnedNow,
                                            .text = u"2024/5/10 9:30:05在《天涯论坛》发现【拆迁补偿何时到位】"
                                                    u"关注用户发帖:老张 网址:"_s +
                                                    link1}));
    }
}

void TestWatchedUserIntake::newPostIsShownAndStoredWithEveryColumn()
{
    Run run;
    run.add({u" 老张 "_s, u" 天涯论坛 "_s, u" 拆迁补偿何时到位 "_s, u"1"_s, u" "_s + link1 + u" "_s});
    run.tick();

    QCOMPARE(run.grid().hitCount(), 1);
    const QStringList cells{u"1"_s, u" 拆迁补偿何时到位"_s, u"老张"_s, u"9:30:05"_s, u"天涯论坛"_s};
    for (int column = 0; column < HitGridModel::ColumnCount; ++column)
        QCOMPARE(run.grid().cell(0, column), cells[column]);
    const QStringList stored{u"老张"_s,     u"拆迁补偿何时到位"_s, link1,     u"天涯论坛"_s,
                             u"09:30:05"_s, u"2024-05-10"_s,       QString(), u"0"_s,
                             u"1"_s};
    QCOMPARE(personrRows(run.database.connection(), link1), QList<QStringList>{stored});
}

// The intake reads no red-marking switch: a key person's post stands out with it on or off.
void TestWatchedUserIntake::newPostState_data()
{
    QTest::addColumn<QString>("keyFlag");
    QTest::addColumn<bool>("redMarking");
    QTest::addColumn<RowState>("state");
    QTest::newRow("key person, red marking on") << u"1"_s << true << RowState::Highlighted;
    QTest::newRow("key person, red marking off") << u"1"_s << false << RowState::Highlighted;
    QTest::newRow("not a key person") << u"0"_s << true << RowState::New;
    QTest::newRow("no key flag") << QString() << true << RowState::New;
}

void TestWatchedUserIntake::newPostState()
{
    QFETCH(QString, keyFlag);
    QFETCH(bool, redMarking);
    QFETCH(RowState, state);
    Run run;
    run.config.change([redMarking](Configuration& c) { c.settings.redMarking = redMarking; });
    run.add(watchedUserHit(link1, keyFlag));
    run.tick();
    QCOMPARE(run.grid().rowState(0), state);
}

void TestWatchedUserIntake::storedPostShowsItsReadMarkAndDay_data()
{
    QTest::addColumn<QString>("readMark");
    QTest::addColumn<QString>("keyFlag");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<RowState>("state");
    QTest::addColumn<QString>("found");
    QTest::newRow("read today") << u"1"_s << u"0"_s << 0 << RowState::Read << u"9:30:05"_s;
    QTest::newRow("read yesterday, key person") << u"1"_s << u"1"_s << 1 << RowState::Read << u"昨天"_s;
    QTest::newRow("unread, the day before yesterday") << u"0"_s << u"0"_s << 2 << RowState::New << u"前天"_s;
    QTest::newRow("unread key person, three days ago")
        << u"0"_s << u"1"_s << 3 << RowState::Highlighted << u"2024/5/7"_s;
    QTest::newRow("no read mark, a week ago") << QString() << u"0"_s << 7 << RowState::New << u"2024/5/3"_s;
}

// A stored post found again is never shown as history, and is not stored twice.
void TestWatchedUserIntake::storedPostShowsItsReadMarkAndDay()
{
    QFETCH(QString, readMark);
    QFETCH(QString, keyFlag);
    QFETCH(int, daysAgo);
    QFETCH(RowState, state);
    QFETCH(QString, found);
    Run run;
    StoredWatchedUsers(run.database)
        .insertWatchedUserPost(storedPost(link1, readMark, keyFlag, pinnedNow.date().addDays(-daysAgo)));
    run.add(watchedUserHit(link1, keyFlag));
    run.tick();
    QCOMPARE(run.grid().rowState(0), state);
    QCOMPARE(run.grid().cell(0, 3), found);
    QCOMPARE(personrRows(run.database.connection(), link1).size(), 1);
}

// A post is stored once per user and link: a reply in the same thread by another watched user is stored too.
void TestWatchedUserIntake::samePostOfAnotherUserIsStoredAgain()
{
    Run run;
    StoredWatchedUsers(run.database).insertWatchedUserPost(storedPost(link1, u"1"_s, u"0"_s, pinnedNow.date()));
    run.add(watchedUserHit(link1, u"0"_s, u"老李"_s));
    run.tick();
    QCOMPARE(run.grid().rowState(0), RowState::New);
    QCOMPARE(personrRows(run.database.connection(), link1).size(), 2);
}

// Another watcher sharing the store stores the post between this one's lookup and its insert (a trigger plays
// it, marking it read): the row shows it as stored before, and it is stored once.
void TestWatchedUserIntake::postStoredMeanwhileByAnotherWatcherCountsAsStoredBefore()
{
    Run run;
    QVERIFY(
        playAnotherWatcher(run.database.connection(), u"personr"_s, u"用户=new.用户 and 帖子链接=new.帖子链接"_s,
                           u"用户,帖子标题,帖子链接,所在网站,发现时间,发现日期,读取否,重点"_s,
                           u"new.用户,new.帖子标题,new.帖子链接,new.所在网站,'08:00:00','2024-05-09','1',new.重点"_s));
    run.add(watchedUserHit(link1));
    run.tick();

    QCOMPARE(run.grid().rowState(0), RowState::Read);
    QCOMPARE(run.grid().cell(0, 3), u"昨天"_s);
    const QList<QStringList> rows = personrRows(run.database.connection(), link1);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][4], u"08:00:00"_s);
}

// The pop-up's labels are filled for every hit, new or stored before; it shows only while the main window is
// hidden and its switch is on.
// A row another watcher stored, added to the grid by the shared store's refresh, keeps this intake from showing and
// storing the user's post again; the same post of another user is still this intake's.
void TestWatchedUserIntake::postShownFromTheSharedStoreIsLeftOut()
{
    Run run;
    run.grid().appendHit({}, watchedUserHit(link1), RowState::New);
    run.add(watchedUserHit(u" "_s + link1));
    run.add(watchedUserHit(link1, u"0"_s, u"老李"_s));
    run.tickUntilIdle();

    QCOMPARE(run.grid().hitCount(), 2);
    QCOMPARE(run.grid().record(1)->user, u"老李"_s);
    QCOMPARE(personrRows(run.database.connection(), link1).size(), 1);
}

void TestWatchedUserIntake::popUpIsToldOfEveryHit()
{
    Run run;
    QSignalSpy raised(&run.alerts, &AlertCenter::watchedUserAlertRaised);
    StoredWatchedUsers(run.database).insertWatchedUserPost(storedPost(link1, u"1"_s, u"0"_s, pinnedNow.date()));
    run.add(watchedUserHit(link1));
    run.add({u" 老李 "_s, u"猫扑"_s, u"路灯坏了"_s, u"0"_s, link2});
    run.tickUntilIdle();
    run.alerts.setMainWindowHidden(true);
    run.add(watchedUserHit(u"http://bbs.a.cn/t/3"_s));
    run.tick();
    run.alerts.setAlertsOn(AlertKind::WatchedUser, false);
    run.add(watchedUserHit(u"http://bbs.a.cn/t/4"_s));
    run.tick();

    QCOMPARE(raised.size(), 4);
    const auto view = [&raised](qsizetype i) { return raised.at(i).first().value<WatchedUserAlertView>(); };
    QCOMPARE(view(0).user, u"老张"_s);
    QCOMPARE(view(1).user, u"老李"_s);
    QCOMPARE(view(1).site, u"猫扑"_s);
    QCOMPARE(view(1).title, u"路灯坏了"_s);
    QCOMPARE(view(1).time, u"9:30:05"_s);
    const QList<bool> shown{view(0).show, view(1).show, view(2).show, view(3).show};
    QCOMPARE(shown, (QList<bool>{false, false, true, false}));
    QCOMPARE(run.alerts.link(AlertKind::WatchedUser), u"http://bbs.a.cn/t/4"_s);
}

void TestWatchedUserIntake::oneHitPerTick()
{
    Run run;
    run.add(watchedUserHit(link1));
    run.add(watchedUserHit(link2));
    run.tick();
    QCOMPARE(run.grid().hitCount(), 1);
    QCOMPARE(run.search.cursor(), std::size_t(1));
    QCOMPARE(personrRows(run.database.connection(), link2).size(), 0);
    run.tick();
    run.tick();
    QCOMPARE(run.grid().hitCount(), 2);
    QCOMPARE(run.grid().cell(1, 0), u"2"_s);
}

void TestWatchedUserIntake::hitsWaitWhileTheFinderIsOff()
{
    Run run;
    run.switches.forumUser = false;
    run.add(watchedUserHit(link1));
    run.tick();
    run.tick();
    QCOMPARE(run.grid().hitCount(), 0);
    QCOMPARE(run.search.cursor(), std::size_t(0));
    QCOMPARE(personrRows(run.database.connection(), link1).size(), 0);
    run.switches.forumUser = true;
    run.tick();
    QCOMPARE(run.grid().hitCount(), 1);
    QCOMPARE(personrRows(run.database.connection(), link1).size(), 1);
}

// The row is shown before the database is asked; a failing statement drops the rest of that hit only.
void TestWatchedUserIntake::failingDatabaseDropsTheHitAndGoesOn()
{
    Run run;
    run.database.exec(u"drop table personr"_s);
    run.add(watchedUserHit(link1));
    run.add(watchedUserHit(link2));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(u"^a watched user's post was dropped: .*(no such table|does not exist)"_s));
    run.tick();
    QCOMPARE(run.search.cursor(), std::size_t(1));
    QCOMPARE(run.grid().hitCount(), 1);

    run.database.exec(u"create table personr(ID Counter Primary Key,用户 char(255),帖子标题 char(255),"
                      u"帖子链接 char(255),所在网站 char(255),发现时间 datetime,发现日期 datetime,标志 char(1),"
                      u"读取否 char(1),重点 char(1))"_s);
    run.tick();
    QCOMPARE(run.search.cursor(), std::size_t(2));
    QCOMPARE(personrRows(run.database.connection(), link1).size(), 0);
    QCOMPARE(personrRows(run.database.connection(), link2).size(), 1);
}

QTEST_GUILESS_MAIN(TestWatchedUserIntake)
#include "TestWatchedUserIntake.moc"
