/*
 * Exercises PushSetup, which checks the push section of the built-in settings file, writes it and
 * reports it back. SetupRig gives each test a fresh temporary directory and a PushSetup on it,
 * plus helpers that read the file raw so tests can check the exact text written. A save returns a
 * SaveResult whose outcome is Saved, Refused or WriteFailed. A refused save names the offending
 * key with a message and leaves the file byte for byte as it was. statusTexts turns a list of
 * channel results into one line per channel in a fixed order.
 */
#include "app/PushSetup.h"
#include "config/BuiltinSettings.h"
#include "support/FilledPushSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
struct SetupRig {
    // Declared before setup, because members are built in declaration order and setup is built
    // from the directory's path.
    QTemporaryDir dir;
    PushSetup setup{dir.path()};

    QString iniPath() const { return QDir(dir.path()).filePath(BuiltinSettings::fileName()); }
    // Returns an empty array when the file cannot be opened, for example before the first save, so
    // comparisons still run.
    QByteArray ini() const
    {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The value of one key as the file holds it.
    QByteArray line(const QByteArray& key) const
    {
        // Splits on '\n' only; trimmed() removes the '\r' of a CRLF line and any padding after
        // '='. For the key "mailTo", mid(7) skips the six letters of the key and the '='.
        for (const QByteArray& row : ini().split('\n')) {
            if (row.startsWith(QByteArray(key + '=')))
                return row.mid(key.size() + 1).trimmed();
        }
        // No expected value equals this text, so a missing key fails the compare instead of
        // passing as an empty line.
        return "(missing)";
    }
};

// The filled section as typed: with spaces around an address and the recipients in one text.
PushSettings everyChannel()
{
    PushSettings s = filledPushSettings();
    // The padding tests trimming: after the save the section must equal the unpadded fixture.
    s.wecom = u" "_s + s.wecom + u" "_s;
    s.mailPassword = u" pass word "_s; // kept as typed: a password may begin or end with a space
    // This text mixes a full-width comma, a blank and empty entries. The test below expects the
    // saved list to equal the fixture's own list of recipients.
    s.mailTo = PushSetup::splitAddresses(u"a@example.cn， b@example.cn,,"_s);
    return s;
}
} // namespace

class TestPushSetup final : public QObject {
    Q_OBJECT

private slots:
    void saveWritesTheSectionThatLoadReads();
    void listsAreWrittenUnquoted_data();
    void listsAreWrittenUnquoted();
    void aWrongAddressIsRefusedAndNothingWritten_data();
    void aWrongAddressIsRefusedAndNothingWritten();
    void aFileThatCannotBeWrittenIsReported();
    void eachChannelShowsItsLastResult_data();
    void eachChannelShowsItsLastResult();
};

void TestPushSetup::saveWritesTheSectionThatLoadReads()
{
    SetupRig rig;
    const PushSetup::SaveResult result = rig.setup.save(everyChannel());

    QCOMPARE(result.outcome, PushSetup::Outcome::Saved);
    QVERIFY(result.message.isEmpty());
    // The expected value is the unpadded fixture with only the password replaced, so one compare
    // proves addresses are trimmed and the password is not.
    PushSettings expected = filledPushSettings();
    expected.mailPassword = u" pass word "_s;
    QVERIFY(rig.setup.current() == expected);
}

void TestPushSetup::listsAreWrittenUnquoted_data()
{
    QTest::addColumn<QStringList>("mailTo");
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QByteArray>("mailToLine");
    QTest::addColumn<QByteArray>("kindsLine");

    // Lists are joined by a comma and a blank with no quotes. An empty list writes an empty value
    // rather than dropping the key.
    QTest::newRow("two and four") << QStringList{u"a@example.cn"_s, u"b@example.cn"_s} << PushSettings::allKinds()
                                  << QByteArray("a@example.cn, b@example.cn")
                                  << QByteArray("title, content, microblog, user");
    QTest::newRow("one of each") << QStringList{u"a@example.cn"_s} << QStringList{u"user"_s}
                                 << QByteArray("a@example.cn") << QByteArray("user");
    QTest::newRow("none") << QStringList{} << QStringList{} << QByteArray("") << QByteArray("");
}

void TestPushSetup::listsAreWrittenUnquoted()
{
    QFETCH(QStringList, mailTo);
    QFETCH(QStringList, kinds);
    QFETCH(QByteArray, mailToLine);
    QFETCH(QByteArray, kindsLine);
    SetupRig rig;
    PushSettings settings;
    settings.mailTo = mailTo;
    settings.kinds = kinds;

    QCOMPARE(rig.setup.save(settings).outcome, PushSetup::Outcome::Saved);

    // line() checks the raw text written, and the two compares after it check the same lists come
    // back unchanged.
    QCOMPARE(rig.line("mailTo"), mailToLine);
    QCOMPARE(rig.line("kinds"), kindsLine);
    QCOMPARE(rig.setup.current().mailTo, mailTo);
    QCOMPARE(rig.setup.current().kinds, kinds);
}

void TestPushSetup::aWrongAddressIsRefusedAndNothingWritten_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");

    QTest::newRow("wecom without a scheme") << u"wecom"_s << u"qyapi.weixin.qq.com/cgi-bin/webhook/send?key=k"_s
                                            << u"企业微信机器人地址应以http://或https://打头！"_s;
    QTest::newRow("dingtalk over ftp") << u"dingtalk"_s << u"ftp://oapi.dingtalk.com/robot/send"_s
                                       << u"钉钉机器人地址应以http://或https://打头！"_s;
    QTest::newRow("feishu in upper case") << u"feishu"_s << u"HTTPS://open.feishu.cn/open-apis/bot/v2/hook/h"_s
                                          << u"飞书机器人地址应以http://或https://打头！"_s;
    QTest::newRow("webhook as a file") << u"webhook"_s << u"file:///etc/passwd"_s
                                       << u"Webhook地址应以http://或https://打头！"_s;
    QTest::newRow("mail server over https")
        << u"mailServer"_s << u"https://smtp.example.cn"_s << u"邮件服务器地址应以smtp://或smtps://打头！"_s;
    QTest::newRow("mail server without a scheme")
        << u"mailServer"_s << u"smtp.example.cn:587"_s << u"邮件服务器地址应以smtp://或smtps://打头！"_s;
}

void TestPushSetup::aWrongAddressIsRefusedAndNothingWritten()
{
    QFETCH(QString, key);
    QFETCH(QString, address);
    QFETCH(QString, message);
    SetupRig rig;
    // A first valid save gives a file whose exact bytes can be compared after the refused save.
    PushSettings settings = everyChannel();
    QCOMPARE(rig.setup.save(settings).outcome, PushSetup::Outcome::Saved);
    const QByteArray before = rig.ini();
    // Maps a row's key to the field it replaces, so one test body can break any one of the five
    // addresses.
    const std::pair<const char*, QString*> fields[] = {{"wecom", &settings.wecom},
                                                       {"dingtalk", &settings.dingtalk},
                                                       {"feishu", &settings.feishu},
                                                       {"webhook", &settings.webhook},
                                                       {"mailServer", &settings.mailServer}};
    for (const auto& [name, field] : fields) {
        if (key == QLatin1String(name))
            *field = address;
    }
    // A valid unrelated change is also made, so an unchanged file shows the refusal drops the
    // whole save and not only the bad field.
    settings.mailUser = u"changed@example.cn"_s;

    const PushSetup::SaveResult result = rig.setup.save(settings);

    QCOMPARE(result.outcome, PushSetup::Outcome::Refused);
    // The refused key carries the section prefix "push/" in front of the row's key.
    QCOMPARE(result.refusedKey, QString(u"push/"_s + key));
    QCOMPARE(result.message, message);
    QCOMPARE(rig.ini(), before);
}

void TestPushSetup::aFileThatCannotBeWrittenIsReported()
{
    SetupRig rig;
    // A directory with the settings file's name makes the write fail without any change of
    // permissions.
    QVERIFY(QDir(rig.dir.path()).mkdir(BuiltinSettings::fileName())); // a directory where the file should be

    const PushSetup::SaveResult result = rig.setup.save(everyChannel());

    QCOMPARE(result.outcome, PushSetup::Outcome::WriteFailed);
    QCOMPARE(result.message, u"设置文件无法写入，数据未保存。"_s);
}

void TestPushSetup::eachChannelShowsItsLastResult_data()
{
    QTest::addColumn<QList<PushChannelStatus>>("statuses");
    QTest::addColumn<QStringList>("lines");

    // Two moments on one day: dingtalk's later success must win over its earlier failure, showing
    // only the latest result per channel is reported.
    const QDateTime morning(QDate(2026, 12, 17), QTime(9, 30, 5));
    const QDateTime noon(QDate(2026, 12, 17), QTime(12, 0, 0));
    QTest::newRow("none yet") << QList<PushChannelStatus>{}
                              << QStringList{u"企业微信机器人：从未发送"_s, u"钉钉机器人：从未发送"_s,
                                             u"飞书机器人：从未发送"_s, u"Webhook：从未发送"_s, u"邮件：从未发送"_s};
    // Output follows a fixed channel order whatever the input order. An entry with no time counts
    // as never sent, a failure with no text gets no colon tail, and the hour is not zero-padded.
    QTest::newRow("some") << QList<PushChannelStatus>{{u"mail"_s, morning, false, u"连接失败"_s},
                                                      {u"dingtalk"_s, morning, false, u"errcode 310000"_s},
                                                      {u"dingtalk"_s, noon, true, {}},
                                                      {u"feishu"_s, {}, false, {}},
                                                      {u"webhook"_s, noon, false, {}}}
                          << QStringList{u"企业微信机器人：从未发送"_s, u"钉钉机器人：2026/12/17 12:00:00 发送成功"_s,
                                         u"飞书机器人：从未发送"_s, u"Webhook：2026/12/17 12:00:00 发送失败"_s,
                                         u"邮件：2026/12/17 9:30:05 发送失败：连接失败"_s};
}

void TestPushSetup::eachChannelShowsItsLastResult()
{
    QFETCH(QList<PushChannelStatus>, statuses);
    QFETCH(QStringList, lines);

    QCOMPARE(PushSetup::statusTexts(statuses), lines);
}

QTEST_GUILESS_MAIN(TestPushSetup)
#include "TestPushSetup.moc"
