/*
 * Tests the SMS alert flow against a fake web server. SmsAlerts checks a stored number's status,
 * applies for numbers and turns alert switches on and off at the service. SmsSender drains the
 * shared SmsQueue one text per tick. SmsBench wires both to one queue, a temporary results
 * database, scripted dialogs and background calls, with the service base pointed at the fake
 * server. Requests run off the test thread, so tests wait on requestEnded, on applicationEnded or
 * on the sender's isSending flag before checking the recorded requests, dialogs and texts.
 */
#include "alerts/SmsAlerts.h"
#include "alerts/SmsSender.h"
#include "base/text/Text.h"
#include "base/work/BackgroundCalls.h"
#include "config/BuiltinSettings.h"
#include "fakeweb/FakeWeb.h"
#include "store/ResultsDatabase.h"
#include "store/StoredParameters.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

// Lets an optional number serve as a QTest data column for phoneWindowView.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Service paths on the fake server, each under the /yq base that served() points the settings at.
const QByteArray statusPath = "/yq/yzsj.asp";
const QByteArray applicationPath = "/yq/zjsj.asp";
const QByteArray switchPath = "/yq/yqsjsend.asp";
const QByteArray messagePath = "/yq/addsj.asp";
const QString phone = u"13800138000"_s;

FakeReply gbkPage(const QString& text)
{
    // Service pages are GBK-encoded, so fixture replies are encoded the same way before they are
    // served.
    return FakeReply::page(Text::toGbk(text));
}

FakeReply statusPage(const QString& status)
{
    // The status reply is a bare HTML body, with the status string as its only text.
    return gbkPage(u"<html><body text=\"#000000\">"_s + status + u"</body></html>"_s);
}

QByteArrayList targets(const QList<FakeRequest>& requests)
{
    // Path and query of each request, in the order the fake server recorded them.
    QByteArrayList result;
    for (const FakeRequest& request : requests)
        result.append(request.target);
    return result;
}

QStringList sentTexts(const FakeWeb& web)
{
    // Decodes the txt form field of every message post from GBK, in recorded order. Failed posts
    // count too, because the server records each request whatever it answers.
    QStringList texts;
    for (const FakeRequest& request : web.requestsTo(messagePath))
        texts.append(Text::fromGbk(request.formValue("txt")));
    return texts;
}

// The SMS state of a run with the service on the fixture server.
struct SmsBench {
    // Members initialise in declaration order. web and dir must exist before builtin reads their
    // URL and path; queue, builtin, dialogs and calls must exist before sms and sender take them;
    // ended must come after sms.
    FakeWeb web;
    QTemporaryDir dir;
    ResultsDatabase database{u"sms-bench"_s};
    ScriptedDialogs dialogs;
    BackgroundCalls calls;
    SmsQueue queue;
    BuiltinSettings builtin = served(web, dir.path());
    SmsAlerts sms{queue, ServiceClient(builtin), StoredParameters(database), dialogs, calls, builtin.smsSupportContact};
    SmsSender sender{queue, ServiceClient(builtin), calls};
    QSignalSpy ended{&sms, &SmsAlerts::requestEnded};

    SmsBench()
    {
        // The database file lives in the temporary directory, so each bench starts empty. The
        // switch and message paths answer an ok page by default, so tests that do not override
        // them see success.
        database.openOrCreate(QDir(dir.path()).filePath(ResultsDatabase::fileName()));
        web.serve(switchPath, gbkPage(u"ok"_s));
        web.serveForm(messagePath, gbkPage(u"ok"_s));
    }

    static BuiltinSettings served(const FakeWeb& web, const QString& dataDir)
    {
        // Starts from the built-in defaults for the data directory and redirects only the service
        // base, to the fake server.
        BuiltinSettings settings = BuiltinSettings::defaults(dataDir);
        settings.serviceBase = web.url(u"/yq");
        return settings;
    }

    // The state after a start whose status check approved the number.
    void approve()
    {
        // A status beginning with 1 then 0 marks the number approved with sending off. verify
        // issues the status check and the switch request that turns sending off, then one
        // requestEnded. Clearing the requests keeps both out of later assertions, while ended
        // keeps its count of 1.
        web.serveForm(statusPath, statusPage(u"102024-5-1"_s));
        sms.verify(phone);
        waitForRequests(1);
        web.clearRequests();
    }

    // ended counts over the whole bench, so count is cumulative: after approve, the next finished
    // request makes it 2.
    void waitForRequests(qsizetype count) { QTRY_COMPARE(ended.size(), count); }

    // One tick of Timer7 and the end of the send it started, if any.
    void tickAndWait()
    {
        // If the tick starts no send, isSending is already false and the wait returns at once.
        sender.tick();
        QTRY_VERIFY(!sender.isSending());
    }
};
} // namespace

class TestSms final : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any test function.
    void initTestCase() { PageFetcher::globalInit(); }

    void statusAtStart_data();
    void statusAtStart();
    void withoutANumberTheSwitchesRefuse();
    void application_data();
    void application();
    void phoneWindowView_data();
    void phoneWindowView();
    void everySwitchChangeTellsTheService();
    void aFailedSwitchRequestShowsItsTextAndTheSwitchStays();
    void senderSendsOneTextPerTickInOrderWhileASwitchIsOn();
    void senderWaitsForTheSendInFlight();
    void aFailedSendDropsItsText();
};

void TestSms::statusAtStart_data()
{
    QTest::addColumn<FakeReply>("statusReply");
    QTest::addColumn<FakeReply>("switchReply");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("statusString");
    QTest::addColumn<QByteArrayList>("switchRequests");
    const FakeReply ok = gbkPage(u"ok"_s);
    const QByteArrayList sendingOff{"/yq/yqsjsend.asp?sjno=13800138000&sjsend=0"};
    // The first character of the status string marks approval and the second the sending state at
    // the service. An approved start always sends one request turning sending off, even when the
    // status said sending was on; a waiting number sends none. A missing application or a failing
    // service leaves a fallback status string. A failing switch request makes an approved number
    // unavailable, with the same fallback.
    QTest::newRow("approved: sending off at the service")
        << statusPage(u"102024-5-1"_s) << ok << u"13800138000 可用"_s << true << u"102024-5-1"_s << sendingOff;
    QTest::newRow("waiting for approval")
        << statusPage(u"002024-5-1"_s) << ok << u"13800138000 待审核"_s << false << u"002024-5-1"_s << QByteArrayList();
    QTest::newRow("no application") << gbkPage(u"此手机不存在"_s) << ok << u"13800138000尚未申请服务"_s << false
                                    << u"00未知"_s << QByteArrayList();
    QTest::newRow("service failing") << FakeReply::error(500) << ok << u"短信功能暂不可用"_s << false << u"00未知"_s
                                     << QByteArrayList();
    QTest::newRow("approved, but the sending switch failing")
        << statusPage(u"112024-5-1"_s) << FakeReply::error(500) << u"短信功能暂不可用"_s << false << u"00未知"_s
        << sendingOff;
}

void TestSms::statusAtStart()
{
    QFETCH(FakeReply, statusReply);
    QFETCH(FakeReply, switchReply);
    QFETCH(QString, label);
    QFETCH(bool, available);
    QFETCH(QString, statusString);
    QFETCH(QByteArrayList, switchRequests);
    SmsBench bench;
    bench.web.serveForm(statusPath, statusReply);
    bench.web.serve(switchPath, switchReply);
    QSignalSpy labels(&bench.sms, &SmsAlerts::statusTextChanged);

    bench.sms.verify(phone);
    bench.waitForRequests(1);

    // Every row ends with exactly one label change, one status request and no dialog, and the
    // queue keeps the number whatever the answer.
    QCOMPARE(labels.size(), 1);
    QCOMPARE(bench.sms.statusText(), label);
    QCOMPARE(bench.sms.isAvailable(), available);
    QCOMPARE(bench.sms.statusString(), statusString);
    QCOMPARE(bench.queue.phone, phone);
    QCOMPARE(bench.web.requestsTo(statusPath).size(), 1);
    QCOMPARE(targets(bench.web.requestsTo(switchPath)), switchRequests);
    QVERIFY(bench.dialogs.shown.isEmpty());
}

void TestSms::withoutANumberTheSwitchesRefuse()
{
    SmsBench bench;
    QSignalSpy shown(&bench.sms, &SmsAlerts::switchesChanged);
    // With no number stored, each switch call is refused. It returns false, shows the same notice
    // and emits switchesChanged so the controls redraw the unchanged state. Nothing is sent to the
    // service.
    bench.sms.noNumberStored();
    QCOMPARE(bench.sms.statusText(), u"短信服务目前还未申请"_s);

    QVERIFY(!bench.sms.toggleSwitch(SmsQueue::Kind::Title));
    QVERIFY(!bench.sms.setSwitch(SmsQueue::Kind::Microblog, true));

    QCOMPARE(bench.dialogs.shown.size(), 2);
    QCOMPARE(bench.dialogs.shown.first().caption, u"提示"_s);
    QCOMPARE(
        bench.dialogs.shown.first().text,
        u"无法使用“短信提示服务”。\n\n原因：您尚未申请该项服务 或 您申请的手机号码正在审核中。\n如有疑问,请联系作者！"_s);
    QVERIFY(!bench.queue.anyAlertsOn());
    QCOMPARE(shown.size(), 2); // the controls show the unchanged switch again
    QVERIFY(bench.web.requests().isEmpty());
}

void TestSms::application_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("windowCloses");
    const QString known = u"13900139000 号码已存在,无须重复申请。要使用此号码，请退出并重启本程序即可。"_s;
    // A known number shows one notice, keeps the label empty and leaves the window open.
    // Acceptance shows a notice, sets the label and closes the window. A failing service shows two
    // boxes in turn and sets an error label. Any other page shows nothing. In no row does the
    // number become available.
    QTest::newRow("known number: the window stays open")
        << u"13900139000"_s << gbkPage(u"此手机已存在"_s) << QStringList{known} << QString() << false;
    QTest::newRow("accepted") << u"13900139000"_s << gbkPage(u"<b>申请成功</b>"_s)
                              << QStringList{u"13900139000申请成功，请待审核。联系QQ:800041010"_s}
                              << u"13900139000申请成功，待审核"_s << true;
    QTest::newRow("service failing") << u"13900139000"_s << FakeReply::error(500)
                                     << QStringList{u"添加信息时发生错误，请重试，如有疑问，请联系作者"_s,
                                                    u"发生错误，请联系作者"_s}
                                     << u"发生错误"_s << false;
    QTest::newRow("neither answer: nothing happens")
        << u"13900139000"_s << gbkPage(u"维护中"_s) << QStringList() << QString() << false;
}

void TestSms::application()
{
    QFETCH(QString, number);
    QFETCH(FakeReply, reply);
    QFETCH(QStringList, boxes);
    QFETCH(QString, label);
    QFETCH(bool, windowCloses);
    SmsBench bench;
    bench.web.serveForm(applicationPath, reply);
    QSignalSpy ended(&bench.sms, &SmsAlerts::applicationEnded);

    // apply returns true and stays in the applying state until applicationEnded, whose argument
    // tells whether the window closes.
    QVERIFY(bench.sms.apply(number));
    QVERIFY(bench.sms.isApplying());
    QTRY_COMPARE(ended.size(), 1);

    QCOMPARE(ended.first().first().toBool(), windowCloses);
    QVERIFY(!bench.sms.isApplying());
    QCOMPARE(bench.dialogs.texts(), boxes);
    QCOMPARE(bench.sms.statusText(), label);
    QVERIFY(!bench.sms.isAvailable());
    // The number is stored whatever the answer; the next start asks about it.
    QCOMPARE(StoredParameters(bench.database).smsPhone(), std::optional<QString>(number));
    const QList<FakeRequest> posts = bench.web.requestsTo(applicationPath);
    QCOMPARE(posts.size(), 1);
    // The application goes out as one form post with a fixed query, and the number travels in the
    // sjno field as Latin-1 digits.
    QCOMPARE(posts.first().target, "/yq/zjsj.asp?sb=4101"_ba);
    QCOMPARE(posts.first().formValue("sjno"), number.toLatin1());
}

void TestSms::phoneWindowView_data()
{
    QTest::addColumn<QString>("statusReply");
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<QStringList>("view");
    // statusView takes the stored number, not the checked one: with none stored, every field shows
    // its placeholder even though the status check succeeded. Otherwise the first two status
    // characters give approved and sending as yes or no, and the rest of the string gives
    // appliedOn.
    QTest::newRow("no number stored") << u"102024-5-1"_s << std::optional<QString>()
                                      << QStringList{QString(), u"未知"_s, u"未知"_s, u"未知"_s};
    QTest::newRow("approved, sending off")
        << u"102024-5-1"_s << std::optional<QString>(phone) << QStringList{phone, u"是"_s, u"否"_s, u"2024-5-1"_s};
    QTest::newRow("waiting, sending on") << u"012024-5-2"_s << std::optional<QString>(phone)
                                         << QStringList{phone, u"否"_s, u"是"_s, u"2024-5-2"_s};
}

void TestSms::phoneWindowView()
{
    QFETCH(QString, statusReply);
    QFETCH(std::optional<QString>, stored);
    QFETCH(QStringList, view);
    SmsBench bench;
    bench.web.serveForm(statusPath, statusPage(statusReply));
    bench.sms.verify(phone);
    bench.waitForRequests(1);

    const SmsStatusView shown = bench.sms.statusView(stored);

    QCOMPARE((QStringList{shown.phone, shown.approved, shown.sending, shown.appliedOn}), view);
}

void TestSms::everySwitchChangeTellsTheService()
{
    SmsBench bench;
    bench.approve();

    // After each change the request reports whether any switch is on, not the state of the switch
    // that changed. Trace: Content on sends 1, Title on sends 1, Title off sends 1 because Content
    // is still on, and Content off sends 0. That gives three ons and one off, and with approve's
    // request requestEnded reaches 5.
    QVERIFY(bench.sms.setSwitch(SmsQueue::Kind::Content, true));
    QVERIFY(bench.sms.toggleSwitch(SmsQueue::Kind::Title));
    QVERIFY(bench.sms.toggleSwitch(SmsQueue::Kind::Title));
    QVERIFY(bench.sms.setSwitch(SmsQueue::Kind::Content, false));
    bench.waitForRequests(5);

    QVERIFY(!bench.queue.anyAlertsOn());
    const QByteArray on = "/yq/yqsjsend.asp?sjno=13800138000&sjsend=1";
    const QByteArray off = "/yq/yqsjsend.asp?sjno=13800138000&sjsend=0";
    QByteArrayList sent = targets(bench.web.requestsTo(switchPath));
    std::sort(sent.begin(), sent.end()); // each request runs on its own thread, so they may arrive in any order
    QCOMPARE(sent, (QByteArrayList{off, on, on, on}));
    QVERIFY(bench.dialogs.shown.isEmpty());
}

void TestSms::aFailedSwitchRequestShowsItsTextAndTheSwitchStays()
{
    SmsBench bench;
    bench.approve();
    bench.web.serve(switchPath, FakeReply::error(500));

    // toggleSwitch accepts the change before the request goes out. When the request fails, the
    // switch stays on locally and one error box with a non-empty text is shown.
    QVERIFY(bench.sms.toggleSwitch(SmsQueue::Kind::Microblog));
    bench.waitForRequests(2);

    QVERIFY(bench.sms.switchOn(SmsQueue::Kind::Microblog));
    QCOMPARE(bench.dialogs.shown.size(), 1);
    QCOMPARE(bench.dialogs.shown.first().caption, u"错误"_s);
    QVERIFY(!bench.dialogs.shown.first().text.isEmpty());
}

void TestSms::senderSendsOneTextPerTickInOrderWhileASwitchIsOn()
{
    SmsBench bench;
    bench.approve();
    bench.queue.enqueue(SmsQueue::Kind::Content, u"http://a.cn/1"_s, u"第一条"_s);
    bench.queue.enqueue(SmsQueue::Kind::Content, u"http://a.cn/2"_s, u"第二条"_s);
    bench.queue.enqueue(SmsQueue::Kind::Content, u"http://a.cn/3"_s, u"第三条"_s);

    // Texts go out only while some switch is on, and that switch need not match the queued text's
    // kind: the third Content text leaves under the Title switch. cursor counts the texts taken
    // from the queue; with all switches off, a tick leaves it where it was.
    bench.tickAndWait(); // every switch off
    QCOMPARE(bench.sender.cursor(), 0);

    bench.sms.setSwitch(SmsQueue::Kind::Content, true);
    bench.tickAndWait();
    bench.tickAndWait();
    QCOMPARE(sentTexts(bench.web), (QStringList{u"第一条"_s, u"第二条"_s}));

    bench.sms.setSwitch(SmsQueue::Kind::Content, false);
    bench.tickAndWait(); // the last switch off: the third text waits in the queue
    QCOMPARE(bench.sender.cursor(), 2);

    bench.sms.setSwitch(SmsQueue::Kind::Title, true);
    bench.tickAndWait();
    bench.tickAndWait(); // nothing left
    QCOMPARE(sentTexts(bench.web), (QStringList{u"第一条"_s, u"第二条"_s, u"第三条"_s}));
    const FakeRequest last = bench.web.requestsTo(messagePath).last();
    QCOMPARE(last.target, "/yq/addsj.asp?sb=4101"_ba);
    QCOMPARE(last.formValue("sjno"), phone.toLatin1());
}

void TestSms::senderWaitsForTheSendInFlight()
{
    SmsBench bench;
    bench.approve();
    // The message post stalls, so the first send is still in flight at the second tick, and that
    // tick starts nothing. Once the send finishes, only one text has gone out and the cursor is 1.
    bench.web.serveForm(messagePath, FakeReply::stalled(300));
    bench.queue.enqueue(SmsQueue::Kind::Title, u"甲"_s, u"甲"_s);
    bench.queue.enqueue(SmsQueue::Kind::Title, u"乙"_s, u"乙"_s);
    bench.sms.setSwitch(SmsQueue::Kind::Title, true);

    bench.sender.tick();
    QVERIFY(bench.sender.isSending());
    bench.sender.tick(); // the first text is still on its way
    QTRY_VERIFY(!bench.sender.isSending());

    QCOMPARE(bench.sender.cursor(), 1);
    QCOMPARE(sentTexts(bench.web), QStringList{u"甲"_s});
}

void TestSms::aFailedSendDropsItsText()
{
    SmsBench bench;
    bench.approve();
    // A failed send still advances the cursor and is not retried. The dropped text appears once
    // among the recorded posts, the next tick sends the following text, and no dialog appears.
    bench.web.serveForm(messagePath, FakeReply::error(500));
    bench.queue.enqueue(SmsQueue::Kind::Microblog, u"http://t.cn/1"_s, u"丢弃"_s);
    bench.queue.enqueue(SmsQueue::Kind::Microblog, u"http://t.cn/2"_s, u"送达"_s);
    bench.sms.setSwitch(SmsQueue::Kind::Microblog, true);

    bench.tickAndWait();
    bench.web.serveForm(messagePath, gbkPage(u"ok"_s));
    bench.tickAndWait();

    QCOMPARE(sentTexts(bench.web), (QStringList{u"丢弃"_s, u"送达"_s}));
    QCOMPARE(bench.sender.cursor(), 2);
    QVERIFY(bench.dialogs.shown.isEmpty());
}

// Runs the slots under a QCoreApplication; the moc include supplies the meta-object of TestSms,
// which is declared in this file.
QTEST_GUILESS_MAIN(TestSms)
#include "TestSms.moc"
