/*
 * Runs BriefingDraftRun::run against a store seeded with SeededWeek while the clock stays pinned
 * to SeededWeek::readOn for the whole test case. run takes the period text, the output path and a
 * mail flag, plus the data directory and built-in settings, and reports a status and a message.
 * The tests write last week's draft as RTF and read it back, check the inputs it refuses and that
 * it then writes no file, and mail the draft through a local SMTP server using STARTTLS with a
 * test certificate authority.
 */
#include "app/BriefingDraftRun.h"
#include "base/platform/Clock.h"
#include "briefing/RtfReader.h"
#include "config/PushSettings.h"
#include "fakeweb/SmtpServer.h"
#include "fakeweb/TlsFixture.h"
#include "support/DocumentImages.h"
#include "support/SeededWeek.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // Empty bytes when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Base64 body of the MIME part whose header lines hold the marker, decoded.
QByteArray partBody(const QByteArray& mail, const QByteArray& marker)
{
    // The body starts after the blank line that ends the marked part's headers and stops before
    // the next "\r\n--" boundary line; the Base64 text between is decoded.
    const qsizetype at = mail.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype start = mail.indexOf("\r\n\r\n", at) + 4;
    const qsizetype end = mail.indexOf("\r\n--", start);
    return QByteArray::fromBase64(mail.sliced(start, end - start));
}
} // namespace

class TestBriefingDraftRun final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // The clock was pinned once in initTestCase for every test, so it is cleared only at the very
    // end.
    void cleanupTestCase() { Clock::setFixedNow(std::nullopt); }

    void writesTheDraft();
    void refusesWrongInput_data();
    void refusesWrongInput();
    void mailsTheDraftAsAttachment();

private:
    // Output files go into m_dir, which is also the data directory holding the seeded store.
    QString out(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    // The SMTP server presents this authority's identity, and the mail test writes its CA file so
    // run can check the server's certificate.
    TestAuthority m_authority{"Vestrel briefing mail test authority"};
    BuiltinSettings m_builtin;
};

void TestBriefingDraftRun::initTestCase()
{
    // Pinned before seeding, so "last-week" resolves to 13 to 19 May 2024 in every test.
    Clock::setFixedNow(SeededWeek::readOn);
    m_builtin = BuiltinSettings::defaults(m_dir.path());
    ResultsDatabase db(u"briefing-run-seed"_s);
    // The store goes where run looks for it given m_dir as data directory, the same path the mail
    // test copies from.
    db.openOrCreate(ResultsDatabase::location(m_dir.path(), {}));
    SeededWeek::seed(db);
}

void TestBriefingDraftRun::writesTheDraft()
{
    const BriefingDraftRun::Outcome outcome =
        BriefingDraftRun::run({u"last-week"_s, out(u"week.rtf"_s), false}, m_dir.path(), m_builtin);

    QCOMPARE(outcome.status, 0);
    QVERIFY2(outcome.message.contains(u"2024年5月13日至2024年5月19日"_s), qPrintable(outcome.message));
    QTextDocument read;
    QVERIFY(fromRtf(fileBytes(out(u"week.rtf"_s)), read));
    QVERIFY(read.toPlainText().contains(u"拆迁户强拆后上访"_s));
    // The seeded week yields exactly one image in the draft.
    QCOMPARE(imagesOf(read).size(), 1);
}

void TestBriefingDraftRun::refusesWrongInput_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("mail");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // Status 2 marks input run refuses before reading any store; the message is matched by
    // containment, so only a telling part is listed.
    QTest::newRow("a period it does not know")
        << u"fortnight"_s << u"a.rtf"_s << false << QString() << 2 << u"无法识别的简报时段“fortnight”"_s;
    QTest::newRow("dates the wrong way round")
        << u"2024-05-19..2024-05-13"_s << u"a.rtf"_s << false << QString() << 2 << u"起始日期晚于结束日期"_s;
    // An empty file column becomes an empty output path, and the message names the missing option.
    QTest::newRow("no file") << u"7d"_s << QString() << false << QString() << 2 << u"--out"_s;
    // Mailing needs push settings, which m_dir lacks, so the message names the missing key.
    QTest::newRow("mail without mail settings") << u"7d"_s << u"a.rtf"_s << true << QString() << 2 << u"push/mailTo"_s;
    // The one row with status 1: input is fine, but the data directory holds no results store.
    QTest::newRow("no store in the data directory")
        << u"7d"_s << u"a.rtf"_s << false << u"empty"_s << 1 << u"结果库不存在"_s;
}

void TestBriefingDraftRun::refusesWrongInput()
{
    QFETCH(QString, period);
    QFETCH(QString, file);
    QFETCH(bool, mail);
    QFETCH(QString, dataDir);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir outDir;
    const QString target = file.isEmpty() ? QString() : outDir.filePath(file);
    QTemporaryDir otherData;
    // Any non-empty dataDir switches to a fresh empty directory.
    const QString data = dataDir.isEmpty() ? m_dir.path() : otherData.path();

    const BriefingDraftRun::Outcome outcome = BriefingDraftRun::run({period, target, mail}, data, m_builtin);

    QCOMPARE(outcome.status, status);
    QVERIFY2(outcome.message.contains(message), qPrintable(outcome.message));
    // A refused run leaves no output file behind.
    QVERIFY(target.isEmpty() || !QFile::exists(target));
}

void TestBriefingDraftRun::mailsTheDraftAsAttachment()
{
    const SmtpServer server(SmtpServer::Security::StartTls, m_authority.serverIdentity());
    QTemporaryDir dataDir;
    // A copy of the seeded store, so the push settings saved below stay out of m_dir, which the
    // other tests share.
    QVERIFY(QFile::copy(ResultsDatabase::location(m_dir.path(), {}), ResultsDatabase::location(dataDir.path(), {})));
    PushSettings push;
    push.mailServer = server.url();
    push.mailFrom = u"watcher@example.com"_s;
    push.mailTo = {u"desk@example.com"_s};
    push.save(dataDir.path());
    BuiltinSettings builtin = BuiltinSettings::defaults(dataDir.path());
    // Without this CA file the server's test certificate would not be trusted during STARTTLS.
    builtin.caFile = m_authority.writeCaFile(dataDir.path());

    const BriefingDraftRun::Outcome outcome =
        BriefingDraftRun::run({u"last-week"_s, out(u"mailed.rtf"_s), true}, dataDir.path(), builtin);

    QVERIFY2(outcome.status == 0, qPrintable(outcome.message));
    const QList<ReceivedMail> mails = server.mails();
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails[0].recipients, QByteArrayList{"desk@example.com"});
    const QByteArray& data = mails[0].data;
    QVERIFY(data.contains("Content-Type: multipart/mixed; boundary="));
    // The attachment's file name uses the UTF-8 extended parameter form of RFC 2231.
    QVERIFY(data.contains("filename*=UTF-8''mailed.rtf"));
    // The attached bytes must equal the RTF file run wrote.
    QCOMPARE(partBody(data, "Content-Disposition: attachment"), fileBytes(out(u"mailed.rtf"_s)));
    // The plain-text part carries the same period as the message.
    QVERIFY(QString::fromUtf8(partBody(data, "Content-Type: text/plain")).contains(u"2024年5月13日至2024年5月19日"_s));
}

QTEST_MAIN(TestBriefingDraftRun)
#include "TestBriefingDraftRun.moc"
