/*
 * Tests the SMS phone window against a fixture web server playing the SMS service. Each test
 * builds a PhoneBench, which wires a temporary results database, scripted dialogs, background
 * calls and an SmsAlerts object aimed at that server, then opens the window over that state. Tests
 * drive the window through its edit and confirm button, found by object name. They then check the
 * labels, the dialogs ScriptedDialogs recorded, the stored phone number and the requests the
 * server saw. Replies carrying Chinese text are served GBK-encoded through Text::toGbk.
 */
#include "alerts/SmsAlerts.h"
#include "base/text/Text.h"
#include "base/work/BackgroundCalls.h"
#include "config/BuiltinSettings.h"
#include "fakeweb/FakeWeb.h"
#include "store/ResultsDatabase.h"
#include "store/StoredParameters.h"
#include "support/ScriptedDialogs.h"
#include "windows/SmsPhoneWindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QByteArray applicationPath = "/yq/zjsj.asp";

// Keeps the defaults for the data directory and moves only the service base onto the fixture
// server under /yq, so service requests land on paths the tests serve, such as applicationPath.
BuiltinSettings servedBy(const FakeWeb& web, const QString& dataDir)
{
    BuiltinSettings builtin = BuiltinSettings::defaults(dataDir);
    builtin.serviceBase = web.url(u"/yq");
    return builtin;
}

// The phone window over the SMS state of a run, with the service on the fixture server.
struct PhoneBench {
    FakeWeb web;
    QTemporaryDir dir;
    ResultsDatabase database{u"phone-bench"_s};
    ScriptedDialogs dialogs;
    BackgroundCalls calls;
    SmsQueue queue;
    // Reads web and dir, so it must stay declared after them, since members are built in
    // declaration order. sms and window below likewise need queue, database, dialogs and calls
    // built first.
    BuiltinSettings builtin = servedBy(web, dir.path());
    SmsAlerts sms{queue, ServiceClient(builtin), StoredParameters(database), dialogs, calls, builtin.smsSupportContact};
    SmsPhoneWindow window{sms, StoredParameters(database), dialogs};

    // Opens the database file inside the temporary directory before any test stores or reads
    // parameters through it.
    PhoneBench() { database.openOrCreate(QDir(dir.path()).filePath(ResultsDatabase::fileName())); }

    // A wrong object name yields a null pointer here, which crashes the test instead of failing a
    // comparison.
    QString text(const char* name) const { return window.findChild<QLabel*>(QLatin1String(name))->text(); }
    QLineEdit* phoneEdit() const { return window.findChild<QLineEdit*>(u"Edit1"_s); }
    QPushButton* confirm() const { return window.findChild<QPushButton*>(u"Button1"_s); }
    // Types the number and then clicks confirm, the same path a user takes.
    void applyFor(const QString& number)
    {
        phoneEdit()->setText(number);
        QTest::mouseClick(confirm(), Qt::LeftButton);
    }
};
} // namespace

class TestSmsPhoneWindow final : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any test, ahead of the first fetch.
    void initTestCase() { PageFetcher::globalInit(); }

    void showsTheStoredNumber();
    void withoutANumberEverythingIsUnknown();
    void tenDigitsAreRefused();
    void aKnownNumberLeavesTheWindowOpen();
    void anAcceptedApplicationClosesTheWindow();
};

void TestSmsPhoneWindow::showsTheStoredNumber()
{
    PhoneBench bench;
    // The body text 102024-5-1 is expected to show in Label6 as 2024-5-1, without its first
    // character.
    bench.web.serveForm("/yq/yzsj.asp", FakeReply::page("<body text=\"#000000\">102024-5-1</body>"));
    bench.web.serve("/yq/yqsjsend.asp", FakeReply::page("ok"));
    StoredParameters(bench.database).storeSmsPhone(u"13800138000"_s);
    // Waits for requestEnded so the window opens over a finished verification.
    QSignalSpy checked(&bench.sms, &SmsAlerts::requestEnded);
    bench.sms.verify(u"13800138000"_s);
    QTRY_COMPARE(checked.size(), 1);

    QVERIFY(bench.window.open());

    QVERIFY(bench.window.isVisible());
    QCOMPARE(bench.window.windowTitle(), u"手机支持"_s);
    QVERIFY(bench.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(bench.phoneEdit()->text(), u"13800138000"_s);
    QCOMPARE(bench.text("Label4"), u"是"_s);
    QCOMPARE(bench.text("Label8"), u"否"_s);
    QCOMPARE(bench.text("Label6"), u"2024-5-1"_s);
}

void TestSmsPhoneWindow::withoutANumberEverythingIsUnknown()
{
    PhoneBench bench;
    QVERIFY(bench.window.open());
    QVERIFY(bench.phoneEdit()->text().isEmpty());
    for (const char* name : {"Label4", "Label8", "Label6"})
        QCOMPARE(bench.text(name), u"未知"_s);
}

void TestSmsPhoneWindow::tenDigitsAreRefused()
{
    PhoneBench bench;
    bench.window.open();
    // The window is made active and focus is placed on confirm, so the later hasFocus check shows
    // the refusal moved focus back to the edit.
    QApplication::setActiveWindow(&bench.window);
    bench.confirm()->setFocus();

    bench.applyFor(u"1380013800"_s);

    // Ten digits fail the 11-digit rule, so one error dialog appears, no number is stored and the
    // server sees no request.
    QCOMPARE(bench.dialogs.shown.size(), 1);
    QCOMPARE(bench.dialogs.shown.first().caption, u"错误"_s);
    QCOMPARE(bench.dialogs.shown.first().text, u"必须输入11位手机号码"_s);
    QVERIFY(bench.phoneEdit()->hasFocus());
    QVERIFY(bench.window.isVisible());
    QVERIFY(!StoredParameters(bench.database).smsPhone());
    QVERIFY(bench.web.requests().isEmpty());
}

void TestSmsPhoneWindow::aKnownNumberLeavesTheWindowOpen()
{
    PhoneBench bench;
    bench.web.serveForm(applicationPath, FakeReply::page(Text::toGbk(u"此手机已存在"_s)));
    bench.window.open();
    QSignalSpy closed(&bench.window, &SmsPhoneWindow::closed);

    bench.applyFor(u"13900139000"_s);
    // Confirm is disabled straight after the click and enabled again only once the reply has been
    // handled, which QTRY_VERIFY polls for.
    QVERIFY(!bench.confirm()->isEnabled());
    QTRY_VERIFY(bench.confirm()->isEnabled());

    QCOMPARE(bench.dialogs.texts(),
             QStringList{u"13900139000 号码已存在,无须重复申请。要使用此号码，请退出并重启本程序即可。"_s});
    QCOMPARE(bench.dialogs.shown.first().caption, u"提示"_s);
    // A number the service already knows only brings a prompt, so the window stays open and closed
    // is not emitted.
    QVERIFY(bench.window.isVisible());
    QVERIFY(closed.isEmpty());
}

void TestSmsPhoneWindow::anAcceptedApplicationClosesTheWindow()
{
    PhoneBench bench;
    bench.web.serveForm(applicationPath, FakeReply::page(Text::toGbk(u"申请成功"_s)));
    bench.window.open();
    QSignalSpy closed(&bench.window, &SmsPhoneWindow::closed);

    bench.applyFor(u"13900139000"_s);
    // closed follows the asynchronous reply, so the count is polled rather than checked at once.
    QTRY_COMPARE(closed.size(), 1);

    QVERIFY(!bench.window.isVisible());
    QCOMPARE(bench.dialogs.texts(), QStringList{u"13900139000申请成功，请待审核。联系QQ:800041010"_s});
    // Checks that the accepted application also reached the SmsAlerts status, beyond the dialog
    // text.
    QCOMPARE(bench.sms.statusText(), u"13900139000申请成功，待审核"_s);
}

QTEST_MAIN(TestSmsPhoneWindow)
#include "TestSmsPhoneWindow.moc"
